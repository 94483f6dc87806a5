/*
 * Modal password prompt that builds its window in code at first use and hands the typed text over
 * in m_strPassword. DoModal builds, loads the field from that member, runs the modal loop and
 * reduces the outcome to IDOK or IDCANCEL. OK ends the loop after the exchange in DoDataExchange
 * has succeeded, while Annulla and the close box end it without an exchange. The text is compared
 * with nothing here, so IDOK means that a text was entered, not that it is right.
 */
#include "PwsDlg.h"

#include "utl/DdxSupport.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CPwsDlg::CPwsDlg(wxWindow* pParent) : m_pParent(pParent) {}

CPwsDlg::~CPwsDlg() = default;

void CPwsDlg::Build()
{
    if (m_bBuilt)
        return;
    // A second DoModal reuses the window; building again would add another set of controls and
    // handlers to the same dialog.
    m_bBuilt = true;
    Create(m_pParent, IDD, "Password Amministratore", wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);

    auto* warning = new wxStaticText(
        this, wxID_ANY,
        "Attenzione! L'operazione richiesta può essere effettuata solo con i privilegi di amministratore. "
        "Se non si conosce la password contattare il responsabile interno per effettuare l'operazione! "
        "Inserire la password valida.");
    warning->Wrap(ConvertDialogToPixels(wxSize(178, 0)).x);
    auto* label = new wxStaticText(this, wxID_ANY, "&Password:");
    auto* edit = new wxTextCtrl(this, IDC_EDIT_PASSWORD, wxString(), wxDefaultPosition,
                                ConvertDialogToPixels(wxSize(96, -1)), wxTE_PASSWORD);
    // This limits typing but not text set by the program, so DoDataExchange checks the length
    // again.
    edit->SetMaxLength(kMaxChars);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    auto* cancel = new wxButton(this, wxID_CANCEL, "Annulla");
    new wxButton(this, IDC_BUTTON_AIUTO, "&Aiuto");
    ok->SetDefault();

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok);
    buttons->Add(cancel, 0, wxLEFT, 6);
    buttons->Add(FindWindow(IDC_BUTTON_AIUTO), 0, wxLEFT, 6);
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(warning, 0, wxALL, 10);
    main->Add(row, 0, wxLEFT | wxRIGHT, 10);
    main->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(main);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(IDCANCEL); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(IDCANCEL); });
    // "&Aiuto" has no action; handled here so that the click goes no further.
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, IDC_BUTTON_AIUTO);
    // The controls are loaded in DoModal; the toolkit's own start must not exchange again.
    Bind(wxEVT_INIT_DIALOG, [](wxInitDialogEvent&) {});
}

void CPwsDlg::DoDataExchange(CDataExchange* pDX)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(pDX->PrepareEditCtrl(IDC_EDIT_PASSWORD));
    if (!edit)
        return;
    if (!pDX->m_bSaveAndValidate) {
        // ChangeValue sends no wxEVT_TEXT, unlike SetValue.
        edit->ChangeValue(m_strPassword);
        return;
    }
    const wxString typed = edit->GetValue();
    if (static_cast<int>(typed.length()) > kMaxChars)
        pDX->Fail(ddx::MsgTooLong(kMaxChars));
    m_strPassword = typed;
}

void CPwsDlg::OnOK()
{
    // A failed exchange leaves the dialog open, with the typed text still in the field.
    if (TransferDataFromWindow())
        EndModal(IDOK);
}

int CPwsDlg::DoModal()
{
    Build();
    TransferDataToWindow();
    CentreOnParent();
    FindWindow(IDC_EDIT_PASSWORD)->SetFocus();
    const int result = ShowModal();
    return result == IDOK ? IDOK : IDCANCEL;
}
