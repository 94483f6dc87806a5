// The arithmetic of the cost-centre card's associations: shares held as single-precision
// fractions (1 for 100 %), moved by the slider and the spin button in hundredths of a per cent,
// and checked in whole per cent; the full code kept in step with the code; the order of the
// rows when a column is sorted.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <vector>

namespace centri {

// 100 % in hundredths of a per cent: the slider's and the spin button's whole range.
constexpr int kFull = 10000;

// The single-precision sum of the shares in their order, entry `skip` left out (none for -1).
float SumShares(const std::vector<float>& shares, int skip = -1);

// A fraction in hundredths of a per cent, to the nearest: a share of 29 % held in single
// precision lies just below 0,29, and cutting it would show and store 28,99 %.
int ToHundredths(double fraction);

// What the other shares leave free for entry n, in hundredths; kFull with no entry n.
int FreeShare(const std::vector<float>& shares, std::size_t n);

// A new share x beside the others' sum: under one whole per cent, cut from the single-precision
// product, it is ignored (exactly 1,00 % too, since 0,01 in single precision lies just below it);
// a total above 100 in whole per cent is refused (100,90 % counts as 100, 101 % does not).
enum class ShareCheck { TooSmall, TooMuch, Ok };
ShareCheck CheckShare(float x, float others, int& total);

// The full code after a change of the account's own code: everything after the last "." of the
// full code shown becomes the code; without a "." (a top-level account) the code alone.
wxString FullCode(const wxString& shown, const wxString& code);

// The order of the rows sorted by the texts of one column: the shares column by the values
// read back from its texts, the others by their texts without regard to case. A stable order:
// equal rows keep theirs. Entry k of the result is the row that goes to place k.
std::vector<std::size_t> SortOrder(const std::vector<wxString>& texts, bool shares, bool ascending);

} // namespace centri
