/*
 * Sorts and groups the rows of a list, working from the cell texts it holds. The row layout
 * decides how a column's texts are read and which columns identify or total a row. Sorting parses
 * each cell once into a key, sorts item indexes by those keys and hands the list the resulting
 * order; grouping compares raw texts, merges later items into earlier ones and renumbers what is
 * left. Both leave a virtual list, or one with fewer than two items, untouched.
 */
#include "docpages/ThirdMovSort.h"

#include "ui/ListRows.h"
#include "utl/Format.h"

#include <algorithm>
#include <numeric>

namespace docpages {

// Columns 0 to 4 read alike in every layout; beyond them the layout and `fatturare` decide. Column
// 7, for instance, is a Rate in the Standard layout but an Amount in the other two, and Text in
// all of them without `fatturare`. Column 6 of the Vehicle layout is settled before that flag is
// tested, so it stays a Number either way.
CellKind RowCellKind(const RowLayout& layout, int column)
{
    switch (column) {
    case 0: return CellKind::Whole;
    case 3: return CellKind::Number;
    case 1:
    case 2:
    case 4: return CellKind::Text;
    default: break;
    }
    if (layout.kind == RowLayoutKind::Standard) {
        if (!layout.fatturare)
            return CellKind::Text;
        switch (column) {
        case 7:
        case 8:
        case 9:
        case 12:
        case 14: return CellKind::Rate;
        default: return CellKind::Amount;
        }
    }
    // The vehicle and site layouts: their own two columns, then the short price set.
    if (column == 5 || column == 6)
        return layout.kind == RowLayoutKind::Vehicle && column == 6 ? CellKind::Number : CellKind::Text;
    if (!layout.fatturare)
        return CellKind::Text;
    return column == 9 ? CellKind::Rate : CellKind::Amount;
}

namespace {

// A stored cell without a copy (grouping compares every item with every later one).
const wxString& Cell(const CListRows& rows, int item, int column)
{
    // Static, so the reference returned for a row with too few sub-items stays valid after the
    // call.
    static const wxString empty;
    const CListRows::Row& row = rows.At(item);
    if (column == 0)
        return row.text;
    const size_t sub = static_cast<size_t>(column) - 1;
    return sub < row.subItems.size() ? row.subItems[sub] : empty;
}

// A cell read once for the sort; a text is compared where the list keeps it.
struct SortKey {
    double number = 0;
    COleCurrency amount;
    // Points into the list's own cell, so the rows must not change until the last comparison is
    // done.
    const wxString* text = nullptr;
    // False only for an Amount cell whose text gives no valid currency; SortRows uses such a key
    // as a barrier and never compares it.
    bool valid = true;
};

SortKey ReadKey(const wxString& text, CellKind kind)
{
    SortKey key;
    switch (kind) {
    case CellKind::Whole: key.number = static_cast<double>(ParseInteger(text, 1)); break;
    case CellKind::Number: key.number = ParseNumber(text, 0, 1); break;
    case CellKind::Rate: key.number = ParseNumber(text, 1, 1); break;
    case CellKind::Amount:
        key.amount = ParseCurrency(text, 1);
        key.valid = key.amount.GetStatus() == COleCurrency::valid;
        break;
    case CellKind::Text: key.text = &text; break;
    }
    return key;
}

int Compare(const SortKey& a, const SortKey& b, CellKind kind)
{
    switch (kind) {
    case CellKind::Text: return a.text->CmpNoCase(*b.text);
    case CellKind::Amount: return a.amount < b.amount ? -1 : (b.amount < a.amount ? 1 : 0);
    default: return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    }
}

} // namespace

void SortRows(CListRows& rows, int column, CellKind kind, bool ascending)
{
    const int count = rows.GetItemCount();
    if (count < 2 || rows.IsVirtual())
        return;
    std::vector<SortKey> keys;
    keys.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        keys.push_back(ReadKey(Cell(rows, i, column), kind));
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    const auto less = [&](int a, int b) {
        const int c = Compare(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)], kind);
        // Descending tests c > 0 instead of negating the ascending result: equal keys give false
        // both ways, as stable_sort needs to keep their order.
        return ascending ? c < 0 : c > 0;
    };
    for (auto first = order.begin(); first != order.end();) {
        // Amounts 5, 3, unreadable, 2, 1 sorted ascending give the order 1, 0, 2, 4, 3: items 0
        // and 1 swap, item 2 stays, items 3 and 4 swap. The next run starts just past the barrier.
        auto last = std::find_if(first, order.end(), [&](int i) { return !keys[static_cast<size_t>(i)].valid; });
        std::stable_sort(first, last, less);
        first = last == order.end() ? last : last + 1;
    }
    rows.Reorder(order);
}

// Rate columns are keys, since percentages cannot be added up; the Amount columns are divided
// between keys and sums. Column 0 is in neither list because NumberRows rewrites it.
GroupColumns RowGroupColumns(const RowLayout& layout)
{
    GroupColumns columns;
    const bool vehicle = layout.kind == RowLayoutKind::Vehicle;
    if (vehicle)
        columns.highest = 6;
    if (!layout.fatturare) {
        columns.keys = vehicle ? std::vector<int>{1, 2, 4, 5} : std::vector<int>{1, 2, 4};
        return columns;
    }
    switch (layout.kind) {
    case RowLayoutKind::Standard:
        columns.keys = {1, 2, 4, 5, 7, 8, 9, 12, 14};
        columns.sums = {6, 10, 11, 13, 15};
        break;
    case RowLayoutKind::Vehicle:
        columns.keys = {1, 2, 4, 5, 7, 9};
        columns.sums = {8, 10, 11};
        break;
    case RowLayoutKind::Site:
        columns.keys = {1, 2, 4, 5, 6, 7, 9};
        columns.sums = {8, 10, 11};
        break;
    }
    return columns;
}

namespace {

// A missing sub-item equals an empty text, and an empty key list makes any two items the same.
bool SameKeys(const CListRows& rows, int a, int b, const std::vector<int>& keys)
{
    return std::all_of(keys.begin(), keys.end(),
                       [&](int column) { return Cell(rows, a, column) == Cell(rows, b, column); });
}

// Item `from` added into item `into`.
void Merge(CListRows& rows, int into, int from, const GroupColumns& columns, const wxString& symbol)
{
    const auto number = [&](int item, int column) { return ParseNumber(rows.GetItemText(item, column), 0, 0); };
    rows.SetItemText(into, columns.quantity,
                     FormatNumber(number(into, columns.quantity) + number(from, columns.quantity), 0));
    if (columns.highest >= 0)
        rows.SetItemText(into, columns.highest,
                         FormatNumber(std::max(number(into, columns.highest), number(from, columns.highest)), 0));
    for (int column : columns.sums)
        rows.SetItemText(into, column,
                         FormatCurrency(ParseCurrency(rows.GetItemText(into, column), 0) +
                                            ParseCurrency(rows.GetItemText(from, column), 0),
                                        symbol));
}

} // namespace

bool GroupListRows(CListRows& rows, const GroupColumns& columns, const wxString& symbol)
{
    if (rows.GetItemCount() < 2 || rows.IsVirtual())
        return false;
    bool merged = false;
    for (int i = 0; i < rows.GetItemCount(); ++i) {
        std::vector<int> group{i};
        for (int j = i + 1; j < rows.GetItemCount(); ++j)
            if (SameKeys(rows, i, j, columns.keys))
                group.push_back(j);
        // From the last member back: each is added into the one before it, then removed.
        for (size_t m = group.size() - 1; m > 0; --m) {
            // With equal items 0, 2 and 5 holding quantities 1, 2 and 4, item 5 goes into 2 (6),
            // then 2 into 0 (7). Deleting the highest index first keeps the remaining indexes in
            // `group` valid.
            Merge(rows, group[m - 1], group[m], columns, symbol);
            rows.DeleteItem(group[m]);
            merged = true;
        }
    }
    if (merged)
        NumberRows(rows);
    return merged;
}

void NumberRows(CListRows& rows)
{
    for (int i = 0; i < rows.GetItemCount(); ++i)
        rows.SetItemText(i, 0, wxString::Format("%d", i + 1));
}

} // namespace docpages
