/*
 * Builds the list's context menu for one row and pops it up at a screen point, enabling items by
 * that row and by how many rows are selected.
 */
#include "interventions/ListMenu.h"

#include <wx/listctrl.h>
#include <wx/menu.h>

#include <memory>

void ShowListMenu(wxListCtrl& list, const wxPoint& screen)
{
    if (screen.x < 0 && screen.y < 0)
        return;
    const wxPoint client = list.ScreenToClient(screen);
    long row = -1;
    if (screen.x < 0 || screen.y < 0) {
        row = list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    } else {
        int flags = 0;
        row = list.HitTest(client, flags);
    }
    // PopupMenu does not take ownership of the menu, so the smart pointer frees it once the call
    // has returned.
    std::unique_ptr<wxMenu> menu(MakeListMenu(list, row));
    list.PopupMenu(menu.get(), client);
}

wxMenu* MakeListMenu(const wxListCtrl& list, long row)
{
    auto* menu = new wxMenu;
    menu->Append(IDCP_OPEN, "&Apri");
    menu->Append(IDCP_NEW, "&Nuova");
    menu->Append(IDCP_DELETE, "&Elimina");
    menu->Append(IDCP_PRINT, "&Stampa");
    menu->Enable(IDCP_OPEN, row >= 0 && list.GetSelectedItemCount() <= 1);
    menu->Enable(IDCP_DELETE, row >= 0);
    return menu;
}
