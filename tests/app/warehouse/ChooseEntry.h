// Chooses an entry of a drop-down list by its text, as the user does: the selection and its event.
#pragma once

#include <gtest/gtest.h>
#include <wx/choice.h>

inline void Choose(wxChoice* combo, const wxString& text)
{
    const int index = combo->FindString(text);
    ASSERT_NE(index, wxNOT_FOUND) << text;
    combo->SetSelection(index);
    wxCommandEvent e(wxEVT_CHOICE, combo->GetId());
    e.SetEventObject(combo);
    e.SetInt(index);
    combo->GetEventHandler()->ProcessEvent(e);
}
