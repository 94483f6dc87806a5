// A list header's filter bar as its user works it in the GUI suites: text typed into a
// column's filter box (the type-ahead search) or applied with the bar's button, and a click on
// a column's title.
#pragma once

#include "ui/HeaderCtrl.h"
#include "ui/ListCtrl.h"

namespace testenv {

inline void HeaderEvent(CListCtrl& list, wxEventType type, int item)
{
    CHeaderCtrl* header = list.GetHeaderCtrl();
    CHeaderEvent e(type, header->GetId());
    e.SetEventObject(header);
    e.SetItem(item);
    header->GetEventHandler()->ProcessEvent(e);
}

inline void TypeFilter(CListCtrl& list, int item, const wxString& text)
{
    list.GetHeaderCtrl()->SetFilterText(item, text);
    HeaderEvent(list, wxEVT_HDN_FILTERCHANGE, item);
}

inline void ApplyFilter(CListCtrl& list, int item, const wxString& text)
{
    list.GetHeaderCtrl()->SetFilterText(item, text);
    HeaderEvent(list, wxEVT_HDN_FILTERBTNCLICK, item);
}

} // namespace testenv
