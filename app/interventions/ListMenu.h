// The context menu of the interventions list, which the movements list shows too: "&Apri",
// "&Nuova", "&Elimina" and "&Stampa". Its commands go back to the list it is shown over.
#pragma once

#include <wx/gdicmn.h>

class wxListCtrl;
class wxMenu;

enum {
    IDCP_OPEN = 146,
    IDCP_NEW = 266,
    IDCP_DELETE = 148,
    IDCP_PRINT = 32007,
};

// Shows the menu over `list` at a point on the screen. "&Apri" and "&Elimina" are disabled
// without a row under the point, "&Apri" with more than one row selected. A request from the
// keyboard (both coordinates negative) shows nothing; with one coordinate negative the first
// selected row stands for the row under the point.
void ShowListMenu(wxListCtrl& list, const wxPoint& screen);
// The menu for a row of the list (-1 for none), with its items enabled as above; the caller
// owns it.
wxMenu* MakeListMenu(const wxListCtrl& list, long row);
