// What the library's list-view GUI tests share: the header's events as the user's clicks and
// typing raise them, and a layout of shown, unsorted descriptors.
#pragma once

#include "ui/HeaderCtrl.h"
#include "ui/ListCtrl.h"
#include "utl/ListObject.h"

#include <vector>

namespace testenv {

inline void SendHeaderEvent(CListCtrl& list, wxEventType type, int item)
{
    CHeaderCtrl* header = list.GetHeaderCtrl();
    CHeaderEvent e(type, header->GetId());
    e.SetEventObject(header);
    e.SetItem(item);
    header->GetEventHandler()->ProcessEvent(e);
}

// The text in a column's filter field, then its filter button.
inline void ApplyHeaderFilter(CListCtrl& list, int item, const wxString& text)
{
    list.GetHeaderCtrl()->SetFilterText(item, text);
    SendHeaderEvent(list, wxEVT_HDN_FILTERBTNCLICK, item);
}

// The text typed in a column's filter field.
inline void TypeHeaderFilter(CListCtrl& list, int item, const wxString& text)
{
    list.GetHeaderCtrl()->SetFilterText(item, text);
    SendHeaderEvent(list, wxEVT_HDN_FILTERCHANGE, item);
}

// A shown, unsorted descriptor a title, in order, each `width` pixels wide.
inline void AddShownColumns(CObArray& layout, const std::vector<wxString>& titles, UINT width)
{
    for (const wxString& title : titles) {
        auto* c = new CListObject(title);
        c->m_bVisible = true;
        c->m_nSort = 2;
        c->m_nOrder = static_cast<UINT>(layout.GetSize());
        c->m_nWidth = width;
        layout.Add(c);
    }
}

inline void DeleteColumns(CObArray& layout)
{
    for (INT_PTR i = 0; i < layout.GetSize(); ++i)
        delete layout[i];
    layout.RemoveAll();
}

} // namespace testenv
