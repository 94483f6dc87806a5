/*
 * Builds a progress dialog in two steps and turns the ways of dismissing it into a flag. The
 * constructor stores only the parent, so Create has to succeed before the window can be shown. The
 * button and close handlers set m_bCancelRequested, and the creator collects it through
 * TakeCancelRequest; nothing here ends the window.
 */
#include "core/MsgDlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>

CMsgDlg::CMsgDlg(wxWindow* pParent) : m_pParent(pParent) {}

bool CMsgDlg::Create(wxWindow* pOwner)
{
    if (!wxDialog::Create(pOwner ? pOwner : m_pParent, IDD, "Aggiornamento Brivolta", wxDefaultPosition,
                          wxDefaultSize, wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxSTAY_ON_TOP))
        return false;

    auto* head = new wxBoxSizer(wxHORIZONTAL);
    head->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)), 0,
              wxALL, 8);
    auto* lines = new wxBoxSizer(wxVERTICAL);
    lines->Add(new wxStaticText(this, wxID_STATIC, "Scaricamento file di setup:"), 0, wxBOTTOM, 4);
    // The fixed width and wxST_NO_AUTORESIZE keep the layout still as the text changes; a longer
    // line ends in an ellipsis.
    m_staticText = new wxStaticText(this, IDC_STATIC_MSG, "100,00%", wxDefaultPosition, wxSize(380, -1),
                                    wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    lines->Add(m_staticText, 0, wxEXPAND | wxBOTTOM, 4);
    lines->Add(new wxStaticText(this, wxID_STATIC, "completato"), 0);
    head->Add(lines, 1, wxALL | wxEXPAND, 8);

    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(head, 0, wxEXPAND);
    m_progress = new wxGauge(this, IDC_PROGRESS_MSG, kRange, wxDefaultPosition, wxSize(380, -1));
    m_progress->SetValue(0);
    main->Add(m_progress, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    main->Add(new wxButton(this, wxID_CANCEL, "Annulla"), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(main);
    CentreOnParent();

    Bind(wxEVT_BUTTON, &CMsgDlg::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CMsgDlg::OnClose, this);
    return true;
}

void CMsgDlg::SetText(const wxString& text)
{
    // Null until Create has built the controls, so an early call does nothing.
    if (m_staticText)
        m_staticText->SetLabel(text);
}

void CMsgDlg::SetPos(int position)
{
    if (m_progress)
        m_progress->SetValue(std::clamp(position, 0, kRange));
}

bool CMsgDlg::TakeCancelRequest()
{
    // Reading clears the flag, so one press is reported once.
    const bool requested = m_bCancelRequested;
    m_bCancelRequested = false;
    return requested;
}

void CMsgDlg::OnCancel(wxCommandEvent&)
{
    // Without Skip the dialog's own handling of wxID_CANCEL, which would hide it, does not run.
    m_bCancelRequested = true;
}

void CMsgDlg::OnClose(wxCloseEvent& event)
{
    m_bCancelRequested = true;
    if (event.CanVeto())
        event.Veto();
}
