// A tree whose items each carry a pair of longs (CExpItemInfo) besides their item data, kept
// by item id. Deleting an item forgets the pairs of its children too, so that an item created
// later with a recycled id never reads a stale pair.
#pragma once

#include "ItemPairs.h"

#include <wx/treectrl.h>

using HTREEITEM = wxTreeItemId;

class CTreeCtrlEx : public wxTreeCtrl {
public:
    CTreeCtrlEx() = default;
    CTreeCtrlEx(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxTR_DEFAULT_STYLE)
        : wxTreeCtrl(parent, id, pos, size, style)
    {
    }

    void SetItemDataEx(const wxTreeItemId& item, long first, long second);
    void GetItemDataEx(const wxTreeItemId& item, long& first, long& second) const;
    // Only an item whose pair was recorded is deleted (with its children and their pairs).
    void DeleteItemEx(const wxTreeItemId& item);
    void DeleteAllItemsEx();

private:
    void ForgetSubtree(const wxTreeItemId& item);
    CItemPairs<void*> m_pairs;
};
