// A combo box whose edit part completes what is typed with the first list entry that begins
// with it.
#pragma once

#include <wx/combobox.h>

class CComboText : public wxComboBox {
public:
    CComboText(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, int n = 0,
               const wxString choices[] = nullptr, long style = wxCB_DROPDOWN);

    // Off after Backspace or Delete, on again with any other key: deleting must not complete
    // the text again.
    bool m_bAutoComplete = true;

    // Completes the current text (what each change of the text does).
    void Complete();

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnEditUpdate(wxCommandEvent& event);

    bool m_bWriting = false; // the completion itself is changing the text
};
