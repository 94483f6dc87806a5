/*
 * Hosts the notes editor and holds its text to kMaxNote characters through three handlers. OnChar
 * swallows a key that would add to a full text, OnPaste trims the clipboard's text to the room
 * left, and OnText catches whatever got past them and cuts the end off afterwards.
 */
#include "plants/NoteBar.h"

#include "res/resource.h"

#include <wx/clipbrd.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

int CNoteBar::OnCreate(const wxSize& size)
{
    auto* edit = new wxTextCtrl;
    if (!edit->Create(this, IDC_NOTE_EDIT, wxString(), wxPoint(0, 0), size, wxTE_MULTILINE | wxHSCROLL)) {
        delete edit;
        return -1;
    }
    m_pEdit = edit;
    SetHostedControl(edit);
    edit->Bind(wxEVT_CHAR, &CNoteBar::OnChar, this);
    edit->Bind(wxEVT_TEXT_PASTE, &CNoteBar::OnPaste, this);
    edit->Bind(wxEVT_TEXT, &CNoteBar::OnText, this);
    return 0;
}

void CNoteBar::OnChar(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const wxChar typed = event.GetUnicodeKey();
    // Only keys that add a character count; cursor keys, deletions and shortcuts pass even when
    // the text is full.
    const bool adds = (key == WXK_RETURN || key == WXK_TAB || (typed >= WXK_SPACE && typed != WXK_DELETE)) &&
                      !event.ControlDown() && !event.AltDown();
    long from = 0, to = 0;
    m_pEdit->GetSelection(&from, &to);
    // With a selection the typed character replaces text, so the length cannot grow.
    if (adds && from == to && m_pEdit->GetLastPosition() >= kMaxNote) {
        wxBell();
        return;
    }
    event.Skip();
}

void CNoteBar::OnPaste(wxClipboardTextEvent& event)
{
    wxString text;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
            text = data.GetText();
        wxTheClipboard->Close();
    }
    long from = 0, to = 0;
    m_pEdit->GetSelection(&from, &to);
    // The selection is about to be replaced, so it counts as room: 49990 characters with 5
    // selected leave 14.
    const long room = kMaxNote - (m_pEdit->GetLastPosition() - (to - from));
    if (static_cast<long>(text.length()) <= room) {
        event.Skip(); // fits: the editor pastes it itself
        return;
    }
    // Room is negative if the text is already over the limit.
    const wxString fits = text.Left(std::max(room, 0L));
    m_pEdit->Replace(from, to, fits);
    m_pEdit->SetInsertionPoint(from + static_cast<long>(fits.length()));
    wxBell();
}

void CNoteBar::OnText(wxCommandEvent& event)
{
    event.Skip();
    if (m_pEdit->GetLastPosition() <= kMaxNote)
        return;
    // Cut once the editor has finished its own change, not from inside it.
    CallAfter([this] {
        // Tested again, as the text may have changed before this deferred call.
        if (m_pEdit->GetLastPosition() <= kMaxNote)
            return;
        const long insertion = m_pEdit->GetInsertionPoint();
        // ChangeValue sends no text event, so the cut does not call OnText again.
        m_pEdit->ChangeValue(m_pEdit->GetValue().Left(kMaxNote));
        m_pEdit->SetInsertionPoint(std::min(insertion, kMaxNote));
        wxBell();
    });
}
