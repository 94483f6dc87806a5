#include "AvvisoDlg.h"

#include "win/hostapp.h"
#include "win/msgbox.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

namespace {
// The gap between "Si" and "No".
constexpr int kButtonGap = 5;
} // namespace

CAvvisoDlg::CAvvisoDlg(wxWindow* pParent) : m_pParent(pParent) {}

void CAvvisoDlg::Build()
{
    if (m_bBuilt)
        return;
    m_bBuilt = true;
    Create(m_pParent, IDD, wxString(), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);

    const wxSize iconSize = wxArtProvider::GetSizeHint(wxART_MESSAGE_BOX);
    m_wndIcon = new wxStaticBitmap(this, IDC_ICON_AVVISO, wxNullBitmap, wxDefaultPosition,
                                   iconSize.IsFullySpecified() ? iconSize : wxSize(32, 32));
    auto* text = new wxStaticText(this, IDC_STATIC_TEXT, wxString());
    auto* check = new wxCheckBox(this, IDC_CHECK_AVVISO, "&Non ripetere questo avviso in futuro");
    check->Hide();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    auto* no = new wxButton(this, wxID_CANCEL, "No");
    no->Hide();
    ok->SetDefault();

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(text, 1, wxEXPAND);
    right->Add(check, 0, wxTOP, 10);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_wndIcon, 0, wxRIGHT, 14);
    top->Add(right, 1, wxEXPAND);
    top->SetMinSize(wxSize(380, -1));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok);
    if (m_nKind == AVVISO_QUESTION) {
        buttons->AddSpacer(kButtonGap);
        buttons->Add(no);
    }
    buttons->AddStretchSpacer();

    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(top, 1, wxEXPAND | wxALL, 10);
    main->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(main);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
    Bind(wxEVT_CHAR_HOOK, &CAvvisoDlg::OnCharHook, this);
    // OnInitDialog runs before the window shows (DoModal); the toolkit's own start must not
    // exchange a second time.
    Bind(wxEVT_INIT_DIALOG, [](wxInitDialogEvent&) {});
}

void CAvvisoDlg::DoDataExchange(CDataExchange* pDX)
{
    // The text only shows: wrapped, it would not read back as it was given.
    if (auto* text = dynamic_cast<wxStaticText*>(pDX->PrepareCtrl(IDC_STATIC_TEXT)); text && !pDX->m_bSaveAndValidate)
        text->SetLabelText(m_strMessage); // a firm's "&" is no access key
    if (auto* check = dynamic_cast<wxCheckBox*>(pDX->PrepareCtrl(IDC_CHECK_AVVISO))) {
        if (pDX->m_bSaveAndValidate)
            m_bNoRepeat = check->GetValue() ? 1 : 0;
        else
            check->SetValue(m_bNoRepeat != 0);
    }
}

BOOL CAvvisoDlg::OnInitDialog()
{
    TransferDataToWindow();
    if (!m_strCheckText.empty()) {
        auto* check = FindWindow(IDC_CHECK_AVVISO);
        // The callers' labels carry their access key, as the template's own does.
        check->SetLabel(m_strCheckText);
        check->Show();
    }
    SetTitle(HostAppName());

    wxArtID icon;
    switch (m_nKind) {
    case AVVISO_WARNING:
        icon = wxART_WARNING;
        break;
    case AVVISO_INFORMATION:
        icon = wxART_INFORMATION;
        break;
    case AVVISO_QUESTION: {
        icon = wxART_QUESTION;
        auto* yes = FindWindow(wxID_OK);
        auto* no = FindWindow(wxID_CANCEL);
        yes->SetLabel("Si");
        // Both buttons take the width of "No", as the template has them.
        const wxSize size(std::max(yes->GetBestSize().x, no->GetBestSize().x), no->GetBestSize().y);
        yes->SetMinSize(size);
        no->SetMinSize(size);
        no->Show();
        break;
    }
    default:
        break;
    }
    if (!icon.empty()) {
        m_wndIcon->SetBitmap(wxArtProvider::GetBitmap(icon, wxART_MESSAGE_BOX));
        wxBell();
    }
    // The text may be long: wrap it to the dialog's width before the size is taken.
    if (auto* text = dynamic_cast<wxStaticText*>(FindWindow(IDC_STATIC_TEXT))) {
        text->SetLabelText(m_strMessage);
        text->Wrap(420);
    }
    GetSizer()->SetSizeHints(this);
    CentreOnParent();
    FindWindow(wxID_OK)->SetFocus();
    return TRUE;
}

void CAvvisoDlg::OnOK()
{
    if (!TransferDataFromWindow())
        return;
    EndModal(m_nKind == AVVISO_QUESTION ? IDYES : IDOK);
}

void CAvvisoDlg::OnCancel()
{
    EndModal(m_nKind == AVVISO_QUESTION ? IDNO : IDCANCEL);
}

void CAvvisoDlg::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE)
        OnCancel();
    else
        event.Skip();
}

int CAvvisoDlg::DoModal()
{
    Build();
    OnInitDialog();
    const int result = ShowModal();
    const bool question = m_nKind == AVVISO_QUESTION;
    switch (result) {
    case IDOK:
    case IDCANCEL:
    case IDYES:
    case IDNO:
        return result;
    case wxID_OK:
    case wxID_YES:
        // Ended by the toolkit's affirmative answer rather than the button: the same exchange.
        if (!TransferDataFromWindow())
            return question ? IDNO : IDCANCEL;
        return question ? IDYES : IDOK;
    default:
        return question ? IDNO : IDCANCEL;
    }
}
