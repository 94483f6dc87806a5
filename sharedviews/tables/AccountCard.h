// The account card that the dialogs with an account chooser ask the host frame for (VIEW_KIND 70):
// a new account under the chosen one, or the chosen one opened.
#pragma once

#include "win/types.h"

class wxWindow;

// The frame that serves the cards: the nearest frame among the dialog's parents (a dialog opened
// from another dialog too), else the program's main window.
wxWindow* CardFrame(const wxWindow* dialog);
// The id of the account created or opened, 0 or less when the card was cancelled or no frame
// answers.
LONG AskAccountCard(const wxWindow* dialog, bool open, LONG conto);
