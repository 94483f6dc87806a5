// Select all and invert the selection of a list view's rows: the one pair of handlers the plants
// register and the warehouse share.
//
// The view's own selection handler must not answer each row's change (it would report a record
// selected or left for every row), so the view's notify flag is cleared for the whole change and
// set again afterwards, whatever happens in between.
#pragma once

class CListCtrl;

namespace listsel {

// Selects every row.
void SelectAll(CListCtrl& list, bool& notify);
// Toggles the selected state of every row.
void InvertSelection(CListCtrl& list, bool& notify);

} // namespace listsel
