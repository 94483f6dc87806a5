// Quantities (document, order and kit rows, links, placements, stock figures) are double
// precision in the tables and in memory, so that a quantity keeps every digit typed. They are
// shown with at most four decimals, and sums and differences of typed decimals carry the
// rounding of binary fractions (0.1 + 0.2 is not 0.3): quantities are compared to the shown
// precision, so that a row the user sees taken in full is taken in full, and a rest that shows
// as 0 is none.
#pragma once

#include <cmath>

namespace quantity {

// Half the last decimal shown: quantities closer than this count as the same.
constexpr double kTolerance = 0.00005;

inline bool Same(double a, double b)
{
    return std::fabs(a - b) < kTolerance;
}

// Above zero by at least what can be shown: an open or remaining quantity below it is none.
inline bool Positive(double q)
{
    return q >= kTolerance;
}

} // namespace quantity
