/*
 * Runs the modal editor for one appointment. DoModal builds the window once, OnInitDialog fills
 * the kinds and copies the members into the controls, and OnOK copies them back through
 * DoDataExchange and closes the dialog if that succeeds. CheckAppDialog gives the verdict during
 * the copy back, taken from ValidateAppointment with the control ids translated.
 */
#include "agenda/AppDialog.h"

#include "agenda/ComboApp.h"
#include "plants/MainMessages.h"

#include "AptDlg.h"
#include "ui/LongDatePicker.h"
#include "ui/TimePicker.h"
#include "utl/DdxSupport.h"
#include "win/message.h"
#include "win/msgbox.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <tuple>


// nFailId 0 means passed, and a message may still come with it as a notice. A shared id other than
// 0 and the two text fields is mapped to the start date, so a failure on a further control would
// be reported there.
AppDialogCheck CheckAppDialog(const wxString& subject, const wxString& description, const COleDateTime& start,
                              const COleDateTime& end)
{
    // The shared appointment dialog has the same checks and messages; only its controls differ.
    const AptValidation shared = ValidateAppointment(subject, description, start, end);
    AppDialogCheck result;
    result.strMessage = shared.strMessage;
    result.dtEnd = shared.dtEnd;
    switch (shared.nFailId) {
    case CAptDlg::IDC_EDIT_OGGETTO:
        result.nFailId = CAppDialog::IDC_EDIT_OGGETTO;
        break;
    case CAptDlg::IDC_EDIT_DESCRIZIONE:
        result.nFailId = CAppDialog::IDC_EDIT_DESCRIZIONE;
        break;
    case 0:
        break;
    default:
        result.nFailId = CAppDialog::IDC_DATA_INIZIO;
        break;
    }
    return result;
}

CAppDialog::CAppDialog(wxWindow* pParent)
    : m_dtInit(COleDateTime::GetCurrentTime()), m_dtEnd(COleDateTime::GetCurrentTime()), m_pParent(pParent)
{
}

CAppDialog::~CAppDialog() = default;

void CAppDialog::Build()
{
    // The window outlives a modal run; without the flag a second DoModal would create it and bind
    // its handlers again.
    if (m_bBuilt)
        return;
    m_bBuilt = true;
    Create(m_pParent, IDD, "Manutenzione , appuntamento o scadenza", wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    auto du = [this](int x, int y) { return ConvertDialogToPixels(wxSize(x, y)); };

    auto* grid = new wxFlexGridSizer(2, wxSize(6, 4));
    grid->AddGrowableCol(1);
    auto label = [&](const char* text) {
        grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    };
    label("&Oggetto");
    grid->Add(new wxTextCtrl(this, IDC_EDIT_OGGETTO, wxString(), wxDefaultPosition, du(200, -1)), 0, wxEXPAND);
    label("D&escrizione");
    grid->Add(new wxTextCtrl(this, IDC_EDIT_DESCRIZIONE, wxString(), wxDefaultPosition, du(200, -1)), 0, wxEXPAND);
    for (const auto& [text, dateId, timeId] : {std::tuple{"&Inizio", IDC_DATA_INIZIO, IDC_ORA_INIZIO},
                                               std::tuple{"&Fine", IDC_DATA_FINE, IDC_ORA_FINE}}) {
        label(text);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new CLongDatePicker(this, dateId), 1, wxALIGN_CENTER_VERTICAL);
        // A size that holds the whole time: a fixed width cut the minutes ("15:0").
        row->Add(new CTimePicker(this, timeId, wxDefaultDateTime), 0,
                 wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
        grid->Add(row, 0, wxEXPAND);
    }
    label("&Tipo");
    m_cbTipo = new CComboApp(this, IDC_COMBO_TIPO, wxDefaultPosition, du(120, -1));
    grid->Add(m_cbTipo);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Annulla"), 0, wxLEFT, 6);
    buttons->Add(new wxButton(this, IDC_BUTTON_AIUTO, "&Aiuto"), 0, wxLEFT, 6);

    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(grid, 0, wxEXPAND | wxALL, 10);
    main->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(main);

    // These handlers do not call Skip, so the toolkit's own handling of the buttons does not run
    // after them, and OnOK decides whether OK ends the dialog.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(IDCANCEL); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(IDCANCEL); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHelp(); }, IDC_BUTTON_AIUTO);
    // OnInitDialog runs before the window shows (DoModal); the toolkit's own start must not
    // exchange a second time.
    Bind(wxEVT_INIT_DIALOG, [](wxInitDialogEvent&) {});
}

void CAppDialog::DoDataExchange(CDataExchange* pDX)
{
    apt::ExchangeText(pDX, IDC_EDIT_OGGETTO, m_strOggetto, kMaxSubject);
    apt::ExchangeText(pDX, IDC_EDIT_DESCRIZIONE, m_strDescrizione, kMaxDescription);
    if (m_cbTipo) {
        pDX->PrepareCtrl(IDC_COMBO_TIPO);
        // The entries are not sorted: the index is the kind.
        if (pDX->m_bSaveAndValidate)
            m_nTipo = m_cbTipo->GetSelection();
        else
            m_cbTipo->SetSelection(m_nTipo >= 0 && m_nTipo < static_cast<int>(m_cbTipo->GetCount()) ? m_nTipo
                                                                                                : wxNOT_FOUND);
    }
    // Towards the window the two dates finish the exchange; the checks below belong to the way
    // back.
    if (!pDX->m_bSaveAndValidate) {
        apt::ToPickers(m_dtInit, FindWindow(IDC_DATA_INIZIO), FindWindow(IDC_ORA_INIZIO));
        apt::ToPickers(m_dtEnd, FindWindow(IDC_DATA_FINE), FindWindow(IDC_ORA_FINE));
        return;
    }

    // The members are overwritten before the check runs, so a refused entry leaves them changed. A
    // caller may rely on them after IDOK only.
    m_dtInit = apt::FromPickers(FindWindow(IDC_DATA_INIZIO), FindWindow(IDC_ORA_INIZIO));
    m_dtEnd = apt::FromPickers(FindWindow(IDC_DATA_FINE), FindWindow(IDC_ORA_FINE));
    const AppDialogCheck check = CheckAppDialog(m_strOggetto, m_strDescrizione, m_dtInit, m_dtEnd);
    if (check.nFailId != 0) {
        // The control is prepared before Fail so that the failure applies to it; a date picker is
        // no edit control, hence the two calls.
        if (check.nFailId == IDC_DATA_INIZIO)
            pDX->PrepareCtrl(check.nFailId);
        else
            pDX->PrepareEditCtrl(check.nFailId);
        pDX->Fail(check.strMessage);
    }
    // With nFailId 0 the message is a notice and the entry stands; the end date from the check
    // then replaces the one read from the pickers.
    if (!check.strMessage.empty())
        AfxMessageBox(check.strMessage, MB_OK | MB_ICONINFORMATION, this);
    m_dtEnd = check.dtEnd;
}

BOOL CAppDialog::OnInitDialog()
{
    // A computed deadline is shown, never stored.
    if (m_nTipo < 0) {
        FindWindow(wxID_OK)->Enable(false);
        // The negative kind becomes 0 so that the list shows an entry; with -1 the exchange would
        // select none.
        m_nTipo = 0;
    }
    // Emptied first because a later DoModal reuses the window. The order of the three entries must
    // match the kinds 0, 1 and 2, as the exchange uses the index.
    m_cbTipo->Clear();
    m_cbTipo->AddKind("Manutenzione", 0);
    m_cbTipo->AddKind("Appuntamento", 1);
    m_cbTipo->AddKind("Scadenza", 2);
    // Comes after the entries: with an empty list the exchange would find no valid index for
    // m_nTipo.
    TransferDataToWindow();
    return TRUE;
}

void CAppDialog::OnHelp()
{
    // Looks for the frame from the parent up, then takes the application's top window, and sends
    // nothing when that is this dialog itself.
    wxWindow* frame = m_pParent ? wxGetTopLevelParent(m_pParent) : nullptr;
    if (!frame && wxTheApp)
        frame = wxTheApp->GetTopWindow();
    if (frame && frame != this)
        SendMessage(frame, WM_ONLINEHELP, static_cast<WPARAM>(kHelpTopic), 0);
}

void CAppDialog::OnOK()
{
    if (TransferDataFromWindow())
        EndModal(IDOK);
}

int CAppDialog::DoModal()
{
    // Build comes first, since OnInitDialog and the SetFocus below look the controls up by id.
    Build();
    OnInitDialog();
    CentreOnParent();
    FindWindow(IDC_EDIT_OGGETTO)->SetFocus();
    const int result = ShowModal();
    // A result other than IDOK is reported as IDCANCEL, so callers have two cases to handle.
    return result == IDOK ? IDOK : IDCANCEL;
}
