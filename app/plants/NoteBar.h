// The "Note" pane: the notes of the selected plant, in a multi-line editor that holds no more
// than the notes column does.
#pragma once

#include "plants/DockPane.h"

class wxTextCtrl;
class wxClipboardTextEvent;
class wxCommandEvent;
class wxKeyEvent;

class CNoteBar : public CDockPane {
public:
    // Characters the notes column Impianti.Note holds.
    static constexpr long kMaxNote = 49999;

    CNoteBar() = default;

    const char* GetVisibleKey() const override { return "NoteVisible"; }
    wxTextCtrl* GetEdit() const { return m_pEdit; }

protected:
    int OnCreate(const wxSize& size) override;

private:
    // The GTK multi-line editor knows no length limit: typing stops at the limit, a paste
    // takes what fits, and any other way in (drag and drop, the primary selection) is cut
    // back to the limit.
    void OnChar(wxKeyEvent& event);
    void OnPaste(wxClipboardTextEvent& event);
    void OnText(wxCommandEvent& event);

    wxTextCtrl* m_pEdit = nullptr;
};
