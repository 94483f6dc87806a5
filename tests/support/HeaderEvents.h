// A user's clicks on a list's header and typing in its filter cells, as the header sends them:
// a column click, the filter cell's text being typed (type-ahead), its filter button (apply).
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
