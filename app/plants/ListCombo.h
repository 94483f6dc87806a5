// A report list in whose cells its dialog lets the user pick a value from a small combo box laid
// over the cell. The dialog creates the combo box as a child of the list with the id
// kComboId, places and fills it, and writes the choice into the cell; the list only tells the
// dialog, with WM_LISTCOMBOSELECT posted to its parent, that the user made a choice.
#pragma once

#include "ui/ListCtrl.h"

class CListCombo : public CListCtrl {
public:
    static constexpr int kComboId = 450;

    CListCombo() { BindCombo(); }
    CListCombo(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, DWORD listStyle = LVS_REPORT, long style = wxBORDER_THEME)
        : CListCtrl(parent, id, pos, size, listStyle, style)
    {
        BindCombo();
    }

private:
    void BindCombo();
    // A choice made in the combo box (a drop-down closed with Escape or by clicking away
    // makes none); other children's notices go on unhandled.
    void OnComboChosen(wxCommandEvent& event);
};
