// The columns of the rows page's list in each of its layouts, and where their widths and
// order are kept in the profile (section "Lists"), apart from the window that shows them.
#pragma once

#include "win/types.h"

#include <wx/string.h>

#include <optional>
#include <vector>

namespace docpages {

enum class RowLayoutKind { Standard, Vehicle, Site };

// A layout of the rows: the document kind, the causal's layout, whether it is invoiceable and,
// for the site layout, what the sites are (0 sites, 1 reports, 2 contracts).
struct RowLayout {
    bool invoice = false;
    RowLayoutKind kind = RowLayoutKind::Standard;
    bool fatturare = false;
    int tipoDest = -1;
    bool operator==(const RowLayout&) const = default;
};

struct RowColumn {
    wxString caption;
    int defaultWidth = 100;
    bool numeric = false;
};

// A column is never saved or read narrower than this.
constexpr int kMinColumnWidth = 20;

std::vector<RowColumn> RowColumns(const RowLayout& layout);
// The width entry of column n: the vehicle and site columns from 5 on have entries of their
// own ("ColMARow5", invoices "ColMAFRow5"), the others the standard ones ("ColMovRow5",
// "ColMovFRow5").
wxString WidthEntry(const RowLayout& layout, int n);
// The binary entry of the column order ("AutoFABolle" … "NormNFFatt").
wxString OrderEntry(const RowLayout& layout);

// A stored order as n little-endian 32-bit integers; empty when its length is not that of
// the columns or it does not name each column once (a damaged or edited profile value).
std::optional<std::vector<int>> DecodeOrder(const std::vector<BYTE>& data, int columns);
std::vector<BYTE> EncodeOrder(const std::vector<int>& order);

} // namespace docpages
