/*
 * Computes on plain vectors and strings and keeps no state, so the order of calls is free. Shares
 * are added as fractions, then rounded to integer hundredths before being compared or subtracted,
 * which keeps single-precision error out of the limits.
 */
#include "accounting/CentriShares.h"

#include "utl/Format.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace centri {

float SumShares(const std::vector<float>& shares, int skip)
{
    float sum = 0;
    // The index is cast to int so that a skip of -1 matches no entry.
    for (std::size_t i = 0; i < shares.size(); ++i)
        if (static_cast<int>(i) != skip)
            sum += shares[i];
    return sum;
}

int ToHundredths(double fraction)
{
    return static_cast<int>(std::lround(fraction * kFull));
}

int FreeShare(const std::vector<float>& shares, std::size_t n)
{
    if (n >= shares.size())
        return kFull;
    // The sum includes entry n, so its own share is added back: with 0.30 and 0.50, entry 0 gets
    // 10000 + 3000 - 8000 = 5000. The result is negative when the others exceed 100 %.
    return kFull + ToHundredths(shares[n]) - ToHundredths(SumShares(shares));
}

ShareCheck CheckShare(float x, float others, int& total)
{
    total = 0;
    // The product is taken in double because in single precision 0.01 * 100 would round up to 1
    // and pass.
    if (std::trunc(static_cast<double>(x) * 100) <= 0)
        return ShareCheck::TooSmall;
    // The total in whole per cent from the shares' hundredths: their single-precision sum may lie
    // just under a whole per cent (0,51 + 0,50 under 1,01) and would let 101 % pass as 100.
    total = (ToHundredths(x) + ToHundredths(others)) / 100;
    return total > 100 ? ShareCheck::TooMuch : ShareCheck::Ok;
}

wxString FullCode(const wxString& shown, const wxString& code)
{
    const int dot = shown.Find('.', true);
    if (shown.empty() || dot == wxNOT_FOUND)
        return code;
    // A trailing dot is kept: "1.02." with code "7" gives "1.02.7".
    return shown.Left(static_cast<std::size_t>(dot) + 1) + code;
}

std::vector<std::size_t> SortOrder(const std::vector<wxString>& texts, bool shares, bool ascending)
{
    std::vector<std::size_t> order(texts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::vector<float> values;
    if (shares)
        for (const wxString& text : texts)
            values.push_back(static_cast<float>(ParseNumber(text, 1, 1)));
    const auto before = [&](std::size_t a, std::size_t b) {
        if (shares)
            return ascending ? values[a] < values[b] : values[a] > values[b];
        const int compared = texts[a].CmpNoCase(texts[b]);
        // Descending order reverses the comparison, not the finished result, so equal rows stay in
        // place.
        return ascending ? compared < 0 : compared > 0;
    };
    std::stable_sort(order.begin(), order.end(), before);
    return order;
}

} // namespace centri
