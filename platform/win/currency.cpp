/*
 * Rounds doubles to ten-thousandths and divides amounts; unusable input yields status invalid, not
 * an exception.
 */
#include "win/currency.h"

#include <cmath>

COleCurrency COleCurrency::FromDouble(double value)
{
    COleCurrency c;
    const double scaled = value * kCurrencyScale;
    // Stays below the 64-bit limit, about 9.22e18, so llround cannot overflow.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9.2e18) {
        c.m_status = invalid;
        return c;
    }
    c.m_cur.int64 = std::llround(scaled);
    return c;
}

COleCurrency COleCurrency::operator/(long n) const
{
    if (n == 0) {
        COleCurrency r = *this;
        r.m_status = invalid;
        return r;
    }
    std::int64_t q = m_cur.int64 / n;
    // Division truncates: -7 / 2 gives q -3, rem -1; 2 * 1 >= 2 then moves q to -4.
    const std::int64_t rem = m_cur.int64 % n;
    // Half away from zero.
    if (rem != 0 && 2 * std::llabs(rem) >= std::llabs(static_cast<long long>(n)))
        q += ((m_cur.int64 < 0) != (n < 0)) ? -1 : 1;
    return Combine(q, *this);
}
