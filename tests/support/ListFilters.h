// A list's header as its user drives it in the register views' suites: a header notification
// sent as the header sends it, a filter typed and applied with the filter button, a filter
// typed (the type-to-find search).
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

inline void ApplyFilter(CListCtrl& list, int item, const wxString& text)
{
    list.GetHeaderCtrl()->SetFilterText(item, text);
    HeaderEvent(list, wxEVT_HDN_FILTERBTNCLICK, item);
}

inline void TypeFilter(CListCtrl& list, int item, const wxString& text)
{
    list.GetHeaderCtrl()->SetFilterText(item, text);
    HeaderEvent(list, wxEVT_HDN_FILTERCHANGE, item);
}

} // namespace testenv
