#include "plants/ListCombo.h"

#include "plants/MainMessages.h"
#include "win/message.h"

void CListCombo::BindCombo() { Bind(wxEVT_COMBOBOX, &CListCombo::OnComboChosen, this, kComboId); }

void CListCombo::OnComboChosen(wxCommandEvent& event)
{
    // Posted: the dialog reads the choice once the combo box has finished with it.
    if (wxWindow* parent = GetParent())
        PostMessage(parent, WM_LISTCOMBOSELECT, 0, 0);
    event.Skip(false);
}
