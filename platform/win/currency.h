// The currency type: a 64-bit integer scaled by 10,000 (four decimal places), and the
// class library's value class over it with a valid/invalid/null status.
#pragma once

#include "win/types.h"

#include <cstdint>

struct CURRENCY {
    std::int64_t int64 = 0;
};

constexpr std::int64_t kCurrencyScale = 10000;

class COleCurrency {
public:
    enum CurrencyStatus { valid = 0, invalid = 1, null = 2 };

    COleCurrency() = default;
    COleCurrency(CURRENCY c) : m_cur(c) {}
    // Units and ten-thousandths, both taking the sign of the amount (-1, -5000 is -1.5).
    COleCurrency(long long units, long fractionalUnits) { SetCurrency(units, fractionalUnits); }

    static COleCurrency FromScaled(std::int64_t scaled)
    {
        COleCurrency c;
        c.m_cur.int64 = scaled;
        return c;
    }
    // Half away from zero on the ten-thousandths.
    static COleCurrency FromDouble(double value);
    double ToDouble() const { return static_cast<double>(m_cur.int64) / kCurrencyScale; }

    void SetCurrency(long long units, long fractionalUnits)
    {
        m_cur.int64 = units * kCurrencyScale + fractionalUnits;
        m_status = valid;
    }
    CurrencyStatus GetStatus() const { return m_status; }
    void SetStatus(CurrencyStatus s) { m_status = s; }

    operator CURRENCY() const { return m_cur; }

    COleCurrency operator+(const COleCurrency& o) const { return Combine(m_cur.int64 + o.m_cur.int64, o); }
    COleCurrency operator-(const COleCurrency& o) const { return Combine(m_cur.int64 - o.m_cur.int64, o); }
    COleCurrency operator-() const { return Combine(-m_cur.int64, *this); }
    COleCurrency& operator+=(const COleCurrency& o) { return *this = *this + o; }
    COleCurrency& operator-=(const COleCurrency& o) { return *this = *this - o; }
    // Multiplying and dividing by a plain number round half away from zero.
    COleCurrency operator*(long n) const { return Combine(m_cur.int64 * n, *this); }
    COleCurrency operator/(long n) const;

    bool operator==(const COleCurrency& o) const { return m_status == o.m_status && m_cur.int64 == o.m_cur.int64; }
    bool operator!=(const COleCurrency& o) const { return !(*this == o); }
    bool operator<(const COleCurrency& o) const { return m_cur.int64 < o.m_cur.int64; }
    bool operator>(const COleCurrency& o) const { return m_cur.int64 > o.m_cur.int64; }
    bool operator<=(const COleCurrency& o) const { return m_cur.int64 <= o.m_cur.int64; }
    bool operator>=(const COleCurrency& o) const { return m_cur.int64 >= o.m_cur.int64; }

    CURRENCY m_cur;
    CurrencyStatus m_status = valid;

private:
    COleCurrency Combine(std::int64_t v, const COleCurrency& other) const
    {
        COleCurrency r = FromScaled(v);
        r.m_status = (m_status != valid) ? m_status : other.m_status;
        return r;
    }
};
