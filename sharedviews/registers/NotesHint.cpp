/*
 * Keeps a hint in an empty edit by switching its text and colour as focus, typing, loads and saves
 * come in. BeforeSave and AfterLoad must enclose the page's exchange. ChangeValue is used
 * throughout because it raises no text event, so the hint is not taken for typing.
 */
#include "registers/NotesHint.h"

#include <wx/settings.h>
#include <wx/textctrl.h>

void CNotesHint::Attach(wxTextCtrl* edit, const wxString& hint)
{
    m_pEdit = edit;
    m_hint = hint;
    edit->Bind(wxEVT_SET_FOCUS, &CNotesHint::OnSetFocus, this);
    edit->Bind(wxEVT_KILL_FOCUS, &CNotesHint::OnKillFocus, this);
    edit->Bind(wxEVT_TEXT, &CNotesHint::OnText, this);
}

void CNotesHint::BeforeSave()
{
    if (!m_pEdit || !m_bHint)
        return;
    m_pEdit->ChangeValue(wxString());
    m_bHint = false;
}

void CNotesHint::AfterLoad(bool notesNull)
{
    if (!m_pEdit)
        return;
    // Read before the flag is cleared: an edit showing the hint holds text, so IsEmpty alone would
    // call it filled.
    const bool empty = m_bHint || m_pEdit->IsEmpty();
    m_bHint = false;
    if (notesNull && empty && !m_bFocus)
        ShowHint();
    Colour();
}

void CNotesHint::ShowHint()
{
    m_pEdit->ChangeValue(m_hint);
    // Set after the change, so that a text event the change might raise cannot clear it.
    m_bHint = true;
}

void CNotesHint::Colour()
{
    m_pEdit->SetForegroundColour(
        wxSystemSettings::GetColour(m_bHint ? wxSYS_COLOUR_GRAYTEXT : wxSYS_COLOUR_WINDOWTEXT));
    m_pEdit->Refresh();
}

void CNotesHint::OnSetFocus(wxFocusEvent& event)
{
    event.Skip();
    m_bFocus = true;
    if (m_bHint) {
        m_pEdit->ChangeValue(wxString());
        m_bHint = false;
    }
    Colour();
}

void CNotesHint::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    m_bFocus = false;
    // An edit left with only spaces is not empty and gets no hint.
    if (!m_bHint && m_pEdit->IsEmpty())
        ShowHint();
    Colour();
}

void CNotesHint::OnText(wxCommandEvent& event)
{
    event.Skip();
    // Text set from elsewhere replaced the hint: it is the field's value now.
    if (m_bHint) {
        m_bHint = false;
        Colour();
    }
}
