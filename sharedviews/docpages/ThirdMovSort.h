// The rows page's list sorted by a column and its equal items grouped, on the list's stored
// rows alone (the database is not read): what a column holds in each layout, how its texts
// compare, and which columns make two items the same and which are summed.
#pragma once

#include "docpages/ThirdMovLayout.h"

#include <wx/string.h>

#include <vector>

class CListRows;

namespace docpages {

// How the texts of a column compare: whole numbers, numbers, percentages, amounts or text
// ignoring case.
enum class CellKind { Whole, Number, Rate, Amount, Text };

CellKind RowCellKind(const RowLayout& layout, int column);

// The list's rows sorted by a column, equal keys keeping their order. Texts, item data and
// images travel with their rows; the states (selection, focus) stay where they are. A cell
// that does not read as an amount in an amount column never moves, and no row passes it:
// each run between such cells is sorted on its own.
void SortRows(CListRows& rows, int column, CellKind kind, bool ascending);

// What makes list items the same and what their merge adds up.
struct GroupColumns {
    std::vector<int> keys;  // texts that must be equal (exactly, case included)
    int quantity = 3;       // summed as a number
    int highest = -1;       // the higher number kept (the odometer), -1 for none
    std::vector<int> sums;  // summed as amounts
};

GroupColumns RowGroupColumns(const RowLayout& layout);

// Every item followed by the later items with its key texts merged into it: the first of
// each group keeps its item data and other texts and takes the sums (amounts written with
// `symbol`). True when some item was merged.
bool GroupListRows(CListRows& rows, const GroupColumns& columns, const wxString& symbol);

// Column 0 of every item "1", "2", … in list order.
void NumberRows(CListRows& rows);

} // namespace docpages
