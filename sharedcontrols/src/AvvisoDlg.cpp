#include "AvvisoDlg.h"

#include "win/msgbox.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

CAvvisoDlg::CAvvisoDlg(wxWindow* pParent) : m_pParent(pParent) {}

void CAvvisoDlg::Build()
{
    Create(m_pParent, IDD, wxTheApp ? wxTheApp->GetAppDisplayName() : wxString("Brivolta"), wxDefaultPosition,
           wxDefaultSize, wxDEFAULT_DIALOG_STYLE);

    const wxArtID icon = m_nKind == KIND_QUESTION      ? wxART_QUESTION
                         : m_nKind == KIND_INFORMATION ? wxART_INFORMATION
                                                       : wxART_WARNING;
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(icon, wxART_MESSAGE_BOX)), 0, wxALL, 10);
    auto* text = new wxStaticText(this, IDC_STATIC_TEXT, m_strMessage);
    text->Wrap(420);
    top->Add(text, 1, wxALL | wxALIGN_CENTER_VERTICAL, 10);

    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(top, 1, wxEXPAND);
    if (!m_strCheck.empty()) {
        auto* check = new wxCheckBox(this, IDC_CHECK_AVVISO, m_strCheck);
        check->SetValue(m_nCheck != 0);
        main->Add(check, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    }

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    if (m_nKind == KIND_QUESTION) {
        auto* yes = new wxButton(this, wxID_YES, "Si");
        auto* no = new wxButton(this, wxID_NO, "No");
        yes->SetDefault();
        buttons->Add(yes, 0, wxRIGHT, 8);
        buttons->Add(no, 0);
        Bind(wxEVT_BUTTON, &CAvvisoDlg::OnYes, this, wxID_YES);
        Bind(wxEVT_BUTTON, &CAvvisoDlg::OnNo, this, wxID_NO);
        SetEscapeId(wxID_NO);
    } else {
        auto* ok = new wxButton(this, wxID_OK, "OK");
        ok->SetDefault();
        buttons->Add(ok, 0);
    }
    main->Add(buttons, 0, wxALIGN_CENTER | wxALL, 10);
    SetSizerAndFit(main);
    CentreOnParent();
}

void CAvvisoDlg::OnYes(wxCommandEvent&)
{
    EndModal(wxID_YES);
}

void CAvvisoDlg::OnNo(wxCommandEvent&)
{
    EndModal(wxID_NO);
}

int CAvvisoDlg::DoModal()
{
    Build();
    wxBell();
    const int result = ShowModal();
    // Only the affirmative button reads the box back: Si for a question, OK otherwise.
    const bool affirmative = result == (m_nKind == KIND_QUESTION ? wxID_YES : wxID_OK);
    if (affirmative)
        if (auto* check = dynamic_cast<wxCheckBox*>(FindWindow(IDC_CHECK_AVVISO)))
            m_nCheck = check->GetValue() ? 1 : 0;
    if (m_nKind == KIND_QUESTION)
        return affirmative ? IDYES : IDNO;
    // Escape or the close box end the notice without OK.
    return affirmative ? IDOK : IDCANCEL;
}
