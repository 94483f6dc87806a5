// The warehouse view's load-document commands: the ribbon group "Movimenti" sends them to the
// movements list, which runs them; the view recomputes the stock after a document saved or
// deleted.
#include "warehouse/MagazzinoView.h"

#include "plants/MainMessages.h"
#include "res/resource.h"

#include <wx/listctrl.h>

// Each command gets both a handler and an enabling rule checked on every UI update: a new document
// needs exactly one article selected, opening needs exactly one movement, deleting takes one or
// more.
void CMagazzinoView::BindCarichiCommands()
{
    Bind(wxEVT_MENU, &CMagazzinoView::OnNewCarico, this, IDCMAG_NEW_CARICO);
    Bind(wxEVT_MENU, &CMagazzinoView::OnOpenCarico, this, IDCMAG_OPEN_CARICO);
    Bind(wxEVT_MENU, &CMagazzinoView::OnDelCarico, this, IDCMAG_DEL_CARICO);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) { event.Enable(HasListCtrl() && GetListCtrl().GetSelectedCount() == 1); },
        IDCMAG_NEW_CARICO);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) {
            // Without a movements list the command is greyed; the handlers test for it again, as
            // they dereference or message it.
            wxListCtrl* list = MovementsList();
            event.Enable(list && list->GetSelectedItemCount() == 1);
        },
        IDCMAG_OPEN_CARICO);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) {
            wxListCtrl* list = MovementsList();
            event.Enable(list && list->GetSelectedItemCount() >= 1);
        },
        IDCMAG_DEL_CARICO);
}

void CMagazzinoView::OnNewCarico(wxCommandEvent&)
{
    wxListCtrl* list = MovementsList();
    if (!list)
        return;
    const int row = SelectedRow();
    // The selected article's id goes along as the last argument, or 0 with no row selected. A
    // nonzero answer is what triggers the stock recomputation.
    if (SendMessage(list, WM_NEWCARICO, 0, row >= 0 ? GetIDArticolo(row) : 0) != 0)
        UpdateGiacenze(false);
}

void CMagazzinoView::OnOpenCarico(wxCommandEvent&)
{
    wxListCtrl* list = MovementsList();
    // The search starts before the first row and gives -1 when nothing is selected, the same value
    // used when there is no list, so one test covers both.
    const long movement = list ? list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
    if (movement < 0)
        return;
    const int row = SelectedRow();
    if (SendMessage(list, WM_OPENCARICO, static_cast<WPARAM>(list->GetItemData(movement)),
                    row >= 0 ? GetIDArticolo(row) : 0) != 0)
        UpdateGiacenze(false);
}

void CMagazzinoView::OnDelCarico(wxCommandEvent&)
{
    wxListCtrl* list = MovementsList();
    // No id travels with this message, unlike the open command, which passes the movement's item
    // data.
    if (list && SendMessage(list, WM_DELCARICO, 0, 0) != 0)
        UpdateGiacenze(false);
}
