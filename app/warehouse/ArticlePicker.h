// The pieces shared by the dialogs that pick warehouse articles for a list of rows (the load
// document and the spare parts of an intervention): the article and unit combos, the article
// code completion and the row list's look.
#pragma once

#include "db/Session.h"
#include "win/types.h"

#include <string>

class CListCtrl;
class wxBitmap;
class wxChoice;
class wxKeyEvent;
class wxString;

namespace articlepicker {

// The row toolbar's own 16 x 16 images: 0 a plus, 1 a cross, 2 a disk.
wxBitmap ToolImage(int which);

// The typed code as the start of a LIKE pattern: its wildcards and the escape taken literally,
// so that completion is by exact prefix and no typed character changes the query.
std::string LikePrefix(const wxString& typed);

// Fills the article combo (by description) and the unit combo (by symbol), each item carrying its key.
void FillCombos(db::CSession& session, wxChoice* articolo, wxChoice* unMis);

// The key of the combo's selected item, 0 without a selection.
LONG SelectedData(const wxChoice* combo);
// Selects the first item carrying the key; leaves the selection alone when none does.
void SelectByData(wxChoice* combo, LONG data);
// The text of the first item carrying the key, empty when none does.
wxString TextByData(const wxChoice* combo, LONG data);

// Keeps the flag set while Backspace or Delete is held down, so that completion does not
// put back what the user is deleting.
void TrackDeleteKey(wxKeyEvent& event, bool& deleting);

// The first article (by description) whose code starts with the typed text.
struct CodeMatch {
    bool found = false; // a row with a code
    bool hasId = false;
    LONG id = 0;
};
CodeMatch FindByCodePrefix(db::CSession& session, const wxString& typed);

// Alternate row colours from the highlight colour.
void StripeRows(CListCtrl* list);

} // namespace articlepicker
