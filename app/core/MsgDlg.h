// The program's progress window: one line of text, a bar from 0 to 10000 and "Annulla".
// Modeless and kept on top: its creator shows it, sets the text and the position, and watches for the
// user's stop while it keeps handling the window's events between steps of its work.
#pragma once

#include "res/resource.h"

#include <wx/dialog.h>

class wxGauge;
class wxStaticText;

class CMsgDlg : public wxDialog {
public:
    enum { IDD = IDD_MSGDLG };
    static constexpr int kRange = 10000;

    explicit CMsgDlg(wxWindow* pParent = nullptr);

    // Creates the window hidden over the owner; false when it could not be made.
    bool Create(wxWindow* pOwner);

    void SetText(const wxString& text);
    void SetPos(int position); // 0 .. kRange

    // True once after the user pressed "Annulla", Escape or the close box. The window stays:
    // what to do is its creator's choice.
    bool TakeCancelRequest();

    wxStaticText* m_staticText = nullptr; // 409
    wxGauge* m_progress = nullptr;        // 416

private:
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxWindow* m_pParent;
    bool m_bCancelRequested = false;
};
