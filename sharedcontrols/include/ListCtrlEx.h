// A report list whose rows each carry a pair of longs (CExpItemInfo) besides their item data.
// The pairs are kept by row index: inserting rows never moves them (a caller that inserts
// anywhere but at the end sets the pairs after the insertion point again); DeleteItemEx
// moves the pairs after the deleted row down one.
#pragma once

#include "ItemPairs.h"
#include "ui/ListCtrl.h"

class CListCtrlEx : public CListCtrl {
public:
    CListCtrlEx() = default;
    CListCtrlEx(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                DWORD listStyle = LVS_REPORT, long style = wxBORDER_THEME)
        : CListCtrl(parent, id, pos, size, listStyle, style)
    {
    }

    void SetItemDataEx(int nItem, long first, long second);
    void GetItemDataEx(int nItem, long& first, long& second) const;
    // Only a row whose pair was recorded is deleted; any other call leaves the list as it is.
    void DeleteItemEx(int nItem);
    void DeleteAllItemsEx();

private:
    CItemPairs<int> m_pairs;
};
