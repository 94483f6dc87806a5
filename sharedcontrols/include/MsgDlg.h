// The progress window: one line of text and a bar from 0 to 10000, kept on top of the other
// windows while its creator works. Modeless and passive: the creator makes it with Create,
// shows it, writes the text (m_wndText->SetLabelText) and the position
// (m_wndProgress->SetValue) while it works, and hides and destroys it itself.
//
// "&Annulla", Escape and the close box change nothing: the window stays until its creator
// destroys it, so that the creator's later calls always find it.
//
// The program keeps a copy of its own on its own template; this one lives in the library's
// namespace so that the two never meet in one process.
#pragma once

#include <wx/dialog.h>

class wxGauge;
class wxStaticText;

namespace vmrctrl {

class CMsgDlg : public wxDialog {
public:
    enum { IDD = 132, IDC_STATIC_MSG = 1036, IDC_PROGRESS_MSG = 1041 };
    static constexpr int kRange = 10000;

    explicit CMsgDlg(wxWindow* pParent = nullptr);

    // Makes the window, hidden, over `pParent` (the constructor's parent when null). False when
    // it could not be made.
    bool Create(wxWindow* pParent = nullptr);

    wxStaticText* m_wndText = nullptr; // 1036
    wxGauge* m_wndProgress = nullptr;  // 1041

protected:
    virtual bool OnInitDialog();
    void OnCancel();

private:
    wxWindow* m_pParent;
};

} // namespace vmrctrl

using vmrctrl::CMsgDlg;
