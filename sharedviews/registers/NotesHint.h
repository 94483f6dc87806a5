// An edit of a card or document page that shows a grey hint while it is empty: GTK's
// multi-line edit has no hint of its own, so the hint is written into the edit and greyed. A
// flag, never the edit's text, says whether the edit shows the hint, and the hint is written
// only into an edit that does not have the focus: in a focused edit it would be taken for what
// the user typed. The hint is never stored.
#pragma once

#include "utl/DataExchange.h"
#include "win/types.h"

#include <wx/string.h>

class wxTextCtrl;
class wxFocusEvent;
class wxCommandEvent;

class CNotesHint {
public:
    // Watches the edit's focus and text; the hint is the page's text for the field.
    void Attach(wxTextCtrl* edit, const wxString& hint);

    // Before the save exchange: an edit that shows the hint is emptied, so it stores null.
    void BeforeSave();
    // After the load exchange, or a save the page refused: a null column shows the hint in an
    // empty edit without the focus (a focused one gets it when the focus leaves it empty).
    void AfterLoad(bool notesNull);

    // True unless the edit shows its hint.
    bool HasNotes() const { return !m_bHint; }
    const wxString& Hint() const { return m_hint; }

private:
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnText(wxCommandEvent& event);
    void ShowHint();
    void Colour();

    wxTextCtrl* m_pEdit = nullptr;
    wxString m_hint;
    bool m_bHint = false;  // the edit shows the hint, not the user's text
    bool m_bFocus = false; // the edit has the focus, as its focus events tell
};
