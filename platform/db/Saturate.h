// Numbers read from either engine into the records' 64-bit integers: whole numbers, and
// amounts as the records' currency (ten-thousandths of a unit). Both providers convert
// through these functions, so a value beyond the range reads the same on both: the nearest
// end of the range, never a wrapped or undefined number.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace db {

// 2^63, the first whole number past the range.
constexpr long double kInt64Top = 9223372036854775808.0L;

// A number towards zero as a whole number; beyond the range its nearest end; not a number
// gives 0.
inline std::int64_t IntegerFromNumber(long double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= kInt64Top)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -kInt64Top)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// `units` as ten-thousandths, half away from zero; beyond the range its nearest end; not a
// number gives 0.
inline std::int64_t CurrencyFromUnits(long double units)
{
    return IntegerFromNumber(std::round(units * 10000.0L));
}

} // namespace db
