// Pieces shared by the DDX_OleDB... functions: reading and writing the text of the various
// controls, the refusal messages, and the memory of a null that a control could not show.
#pragma once

#include "win/types.h"

#include <wx/string.h>
#include <wx/window.h>

#include <initializer_list>

namespace ddx {

// The messages of refused values.
wxString MsgRequired();
wxString MsgTooLong(int maxChars);
wxString MsgNotNumber();
wxString MsgNotWholeNumber(long long lo, long long hi);
wxString MsgNotAmount();
wxString MsgNotDate();
wxString MsgDateBefore(const wxString& bound);
wxString MsgDateAfter(const wxString& bound);
wxString MsgComboRequired();

inline bool IsNull(DBSTATUS status)
{
    return status != DBSTATUS_S_OK;
}

// The text a control shows: an edit's text, or a drop list's selected entry. False for a
// control that shows no text.
bool ReadText(wxWindow* ctrl, wxString& out);
// Shows the text (without raising change notifications); a drop list selects the entry
// with that text, or none. A one-line edit is then limited to maxChars characters (0: no
// limit; multi-line edits cannot be limited on GTK), but never below the text it shows: GTK
// would cut it, and the cut text would be stored back.
void ShowText(wxWindow* ctrl, const wxString& text, int maxChars = 0);

// A control that cannot show null (a radio pair, a time picker) shows some value instead; the
// exchange remembers that the column was null, together with what the control showed, until
// the user acts on one of the input windows. IsNullKept tells on storing whether the column
// should stay null: nobody answered and the control still shows the same.
void MarkNullShown(wxWindow* key, const wxString& shownState, std::initializer_list<wxWindow*> inputs);
bool IsNullKept(wxWindow* key, const wxString& currentState);
void ForgetNull(wxWindow* key);

} // namespace ddx
