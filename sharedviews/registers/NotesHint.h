// The notes edit of a card page that shows a grey hint while the notes are empty: GTK's
// multi-line edit has no hint of its own, so the page writes the hint into the edit and greys
// it, takes it away when the user enters the notes and puts it back when they leave them empty.
// The hint is never stored.
#pragma once

#include "utl/DataExchange.h"
#include "win/types.h"

#include <wx/string.h>

class wxTextCtrl;
class wxFocusEvent;

class CNotesHint {
public:
    // Watches the edit's focus; the hint is the page's text for its kind of party.
    void Attach(wxTextCtrl* edit, const wxString& hint);

    // Before the save exchange: an edit that shows the hint is emptied, so it stores null.
    void BeforeSave();
    // After the load exchange: null notes show the hint, any others are the user's.
    void AfterLoad(bool notesNull);

    // True while the edit holds the user's own text (m_bNotes).
    bool HasNotes() const { return m_bNotes; }
    const wxString& Hint() const { return m_hint; }

private:
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void ShowHint();
    void Colour();

    wxTextCtrl* m_pEdit = nullptr;
    wxString m_hint;
    bool m_bNotes = false;
};
