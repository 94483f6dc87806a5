/*
 * A progress window with a line of text, a gauge and a cancel button. Create builds it and then
 * calls OnInitDialog, which resets the gauge and sets the title. The button, Escape and any close
 * that can be refused all lead to OnCancel, which leaves the window open.
 */
#include "MsgDlg.h"

#include "win/hostapp.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace vmrctrl {

CMsgDlg::CMsgDlg(wxWindow* pParent) : m_pParent(pParent) {}

bool CMsgDlg::Create(wxWindow* pParent)
{
    // The parent given here wins; the constructor's is used when it is null.
    if (!wxDialog::Create(pParent ? pParent : m_pParent, IDD, "Applicazione", wxDefaultPosition, wxDefaultSize,
                          wxCAPTION | wxSTAY_ON_TOP))
        return false;
    // The width is fixed, so a long message is cut with an ellipsis and does not widen the window.
    m_wndText = new wxStaticText(this, IDC_STATIC_MSG, wxString(), wxDefaultPosition, wxSize(380, -1),
                                 wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    m_wndProgress = new wxGauge(this, IDC_PROGRESS_MSG, kRange, wxDefaultPosition, wxSize(380, -1));
    auto* cancel = new wxButton(this, wxID_CANCEL, "&Annulla");

    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(m_wndText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    main->Add(m_wndProgress, 0, wxEXPAND | wxALL, 12);
    main->Add(cancel, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(main);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        // A close the window cannot refuse (the toolkit's end) goes through.
        if (event.CanVeto())
            OnCancel();
        else
            event.Skip();
    });
    // Escape is taken here, before the dialog's own key handling; other keys are passed on.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE)
            OnCancel();
        else
            event.Skip();
    });
    // Needs m_wndProgress, so it follows the creation of the controls.
    OnInitDialog();
    CentreOnParent();
    return true;
}

bool CMsgDlg::OnInitDialog()
{
    m_wndProgress->SetRange(kRange);
    m_wndProgress->SetValue(0);
    SetTitle(HostAppName());
    return true;
}

void CMsgDlg::OnCancel()
{
    // Nothing: no caller reads a stop request, and the window must outlive the press.
}

} // namespace vmrctrl
