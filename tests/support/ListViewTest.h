// What the library's list-view GUI tests share: the header's events (ListFilters.h) and a layout
// of shown, unsorted descriptors.
#pragma once

#include "ListFilters.h"
#include "utl/ListObject.h"

#include <vector>

namespace testenv {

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
