#include "registers/NotesHint.h"

#include <wx/settings.h>
#include <wx/textctrl.h>

void CNotesHint::Attach(wxTextCtrl* edit, const wxString& hint)
{
    m_pEdit = edit;
    m_hint = hint;
    edit->Bind(wxEVT_SET_FOCUS, &CNotesHint::OnSetFocus, this);
    edit->Bind(wxEVT_KILL_FOCUS, &CNotesHint::OnKillFocus, this);
}

void CNotesHint::BeforeSave()
{
    if (m_pEdit && !m_bNotes)
        m_pEdit->ChangeValue(wxString());
}

void CNotesHint::AfterLoad(bool notesNull)
{
    if (!m_pEdit)
        return;
    m_bNotes = !notesNull;
    if (notesNull)
        ShowHint();
    Colour();
}

void CNotesHint::ShowHint()
{
    m_pEdit->ChangeValue(m_hint);
}

void CNotesHint::Colour()
{
    m_pEdit->SetForegroundColour(
        wxSystemSettings::GetColour(m_bNotes ? wxSYS_COLOUR_WINDOWTEXT : wxSYS_COLOUR_GRAYTEXT));
    m_pEdit->Refresh();
}

void CNotesHint::OnSetFocus(wxFocusEvent& event)
{
    event.Skip();
    if (m_bNotes)
        return;
    m_pEdit->ChangeValue(wxString());
    m_bNotes = true;
    Colour();
}

void CNotesHint::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    m_bNotes = !m_pEdit->GetValue().empty();
    if (!m_bNotes)
        ShowHint();
    Colour();
}
