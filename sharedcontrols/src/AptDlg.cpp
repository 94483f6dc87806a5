/*
 * Runs the modal form in which the user enters an appointment or a payment deadline: subject,
 * description, start, end, type and notes. DoModal builds the window once, loads the members into
 * the controls and waits for a button. OK runs DoDataExchange in the saving direction, which reads
 * the controls back and passes the result to ValidateAppointment, and a refusal leaves the form
 * open. Cancel and the close box end the form without any exchange. The flag m_bHint tells whether
 * the notes box shows the grey prompt instead of the user's text, and loading, saving and the
 * focus handlers all depend on it.
 */
#include "AptDlg.h"

#include "ComboApt.h"
#include "MakerSite.h"

#include "ui/LongDatePicker.h"
#include "ui/TimePicker.h"
#include "utl/DdxSupport.h"
#include "utl/Link.h"
#include "win/profile.h"

#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <cmath>
#include <tuple>

namespace {

const char* const kRequired = "Il campo non può avere valore nullo!";
const char* const kBadDates = "Problema nelle date o orari, impossibile salvare!";
const char* const kTooShort = "La durata della scadenza è minore di 15 minuti, verrà quindi adattata per avere la "
                              "durata di almeno un quarto d'ora!";
const char* const kDefaultVideoPath = "/video/appuntamenti.html";

} // namespace

namespace apt {

// Joins the day of one picker and the time of the other. A missing control or an unset date gives
// a value with invalid status, which ValidateAppointment later refuses, so callers need no check
// of their own.
COleDateTime FromPickers(wxWindow* datePicker, wxWindow* timePicker)
{
    COleDateTime result;
    auto* date = dynamic_cast<wxDatePickerCtrlBase*>(datePicker);
    auto* time = dynamic_cast<wxTimePickerCtrl*>(timePicker);
    const wxDateTime day = date ? date->GetValue() : wxDateTime();
    int hour = 0, minute = 0, second = 0;
    if (!day.IsValid() || !time || !time->GetTime(&hour, &minute, &second)) {
        result.SetStatus(COleDateTime::invalid);
        return result;
    }
    // wxDateTime counts months from 0 and COleDateTime from 1: March comes out of the picker as 2
    // and is stored as 3. ToPickers does the reverse.
    result.SetDateTime(day.GetYear(), day.GetMonth() + 1, day.GetDay(), hour, minute, second);
    return result;
}

void ToPickers(const COleDateTime& value, wxWindow* datePicker, wxWindow* timePicker)
{
    // An invalid value leaves both pickers showing what they already had.
    if (!value.IsValid())
        return;
    if (auto* date = dynamic_cast<wxDatePickerCtrlBase*>(datePicker))
        date->SetValue(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(value.GetDay()),
                                  static_cast<wxDateTime::Month>(value.GetMonth() - 1), value.GetYear()));
    if (auto* time = dynamic_cast<wxTimePickerCtrl*>(timePicker))
        time->SetTime(value.GetHour(), value.GetMinute(), value.GetSecond());
}

// Moves one text field in the direction pDX asks for. The limit is checked again on saving, and a
// text of exactly maxChars characters still passes.
void ExchangeText(CDataExchange* pDX, int id, wxString& value, int maxChars)
{
    wxWindow* ctrl = pDX->PrepareEditCtrl(id);
    if (!ctrl)
        return;
    if (!pDX->m_bSaveAndValidate) {
        ddx::ShowText(ctrl, value, maxChars);
        return;
    }
    wxString text;
    ddx::ReadText(ctrl, text);
    if (static_cast<int>(text.length()) > maxChars)
        pDX->Fail(ddx::MsgTooLong(maxChars));
    value = text;
}

} // namespace apt

// Checks in a fixed order (subject, description, dates) and returns at the first failure, so the
// user hears of one problem at a time. A result with nFailId set is a refusal. A message without
// it is only a notice, and dtEnd then holds the end to use.
AptValidation ValidateAppointment(const wxString& subject, const wxString& description,
                                  const COleDateTime& start, const COleDateTime& end)
{
    AptValidation result;
    result.dtEnd = end;
    if (subject.empty()) {
        result.nFailId = CAptDlg::IDC_EDIT_OGGETTO;
        result.strMessage = wxString::FromUTF8(kRequired);
        return result;
    }
    if (description.empty()) {
        result.nFailId = CAptDlg::IDC_EDIT_DESCRIZIONE;
        result.strMessage = wxString::FromUTF8(kRequired);
        return result;
    }
    // Whole seconds: the pickers give no less, and a double difference of exactly fifteen
    // minutes must not come out as 14.999... minutes.
    const long long seconds =
        start.IsValid() && end.IsValid() ? std::llround((end - start).GetTotalSeconds()) : 0;
    // An end equal to the start is refused like an earlier one; only a positive duration goes on
    // to the length check.
    if (!start.IsValid() || !end.IsValid() || seconds <= 0) {
        result.nFailId = CAptDlg::IDC_DATA_INIZIO;
        result.strMessage = wxString::FromUTF8(kBadDates);
        return result;
    }
    // The division drops the odd seconds: 10:00:00 to 10:14:59 is 899 seconds, giving 14, so the
    // end becomes 10:30:00. At 900 seconds the result is 15 and the end stays as typed.
    if (seconds / 60 < 15) {
        result.strMessage = wxString::FromUTF8(kTooShort);
        result.dtEnd = start + COleDateTimeSpan(0, 0, 30, 0);
    }
    return result;
}

// Only members are set here; the window itself is made by Build at the first DoModal. Both times
// start at the present, so the pickers have a valid value even if the caller sets none.
CAptDlg::CAptDlg(wxWindow* pParent)
    : m_dtStart(COleDateTime::GetCurrentTime()), m_dtEnd(COleDateTime::GetCurrentTime()), m_pParent(pParent)
{
}

CAptDlg::~CAptDlg() = default;

const wxString& CAptDlg::HintText()
{
    static const wxString hint = "Inserire le note qui!";
    return hint;
}

void CAptDlg::Build()
{
    // A second DoModal on the same object reuses the window; building again would create it and
    // its controls twice.
    if (m_bBuilt)
        return;
    m_bBuilt = true;
    Create(m_pParent, IDD, "Appuntamenti e Scadenze", wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    // Sizes are given in dialog units, so they follow the dialog's font. This needs the window
    // created above. A height of -1 passes through unchanged and leaves the control its default
    // height.
    auto du = [this](int x, int y) { return ConvertDialogToPixels(wxSize(x, y)); };

    auto* grid = new wxFlexGridSizer(2, wxSize(6, 4));
    grid->AddGrowableCol(1);
    auto label = [&](const char* text) {
        grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    };
    label("&Oggetto:");
    grid->Add(new wxTextCtrl(this, IDC_EDIT_OGGETTO, wxString(), wxDefaultPosition, du(149, -1)));
    label("&Descrizione:");
    grid->Add(new wxTextCtrl(this, IDC_EDIT_DESCRIZIONE, wxString(), wxDefaultPosition, du(196, -1)), 0, wxEXPAND);
    // Both date rows have the same layout and differ only in label and ids. The pickers are not
    // kept in members; the exchange finds them again by these ids.
    for (const auto& [text, dateId, timeId] : {std::tuple{"&Inizio:", IDC_DATA_INIZIO, IDC_ORA_INIZIO},
                                               std::tuple{"&Fine:", IDC_DATA_FINE, IDC_ORA_FINE}}) {
        label(text);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new CLongDatePicker(this, dateId), 1, wxALIGN_CENTER_VERTICAL);
        row->Add(new CTimePicker(this, timeId, wxDefaultDateTime), 0,
                 wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
        grid->Add(row, 0, wxEXPAND);
    }
    label("&Tipo:");
    // The list stays empty here, because OnInitDialog fills it at each run. The dialog owns the
    // control as its parent, so m_cbType is never deleted by hand.
    m_cbType = new CComboApt(this, IDC_COMBO_TIPO, wxDefaultPosition, du(142, -1));
    grid->Add(m_cbType);

    auto* notes = new wxTextCtrl(this, IDC_EDIT_NOTE, wxString(), wxDefaultPosition, du(244, 93),
                                 wxTE_MULTILINE | wxVSCROLL);
    notes->Bind(wxEVT_SET_FOCUS, &CAptDlg::OnEnSetfocusEditNote, this);
    notes->Bind(wxEVT_KILL_FOCUS, &CAptDlg::OnEnKillfocusEditNote, this);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"));
    buttons->Add(new wxButton(this, wxID_CANCEL, "Annulla"), 0, wxLEFT, 6);
    buttons->Add(new wxButton(this, IDC_BUTTON_AIUTO, "&Aiuto"), 0, wxLEFT, 6);

    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(grid, 0, wxEXPAND | wxALL, 10);
    main->Add(notes, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    main->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(main);

    // These handlers do not skip their events, so the standard dialog handling of OK does not run
    // and cannot exchange the data a second time.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(IDCANCEL); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(IDCANCEL); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHelp(); }, IDC_BUTTON_AIUTO);
    Bind(wxEVT_HELP, [this](wxHelpEvent&) { OnHelp(); });
    // OnInitDialog runs before the window shows (DoModal); the toolkit's own start must not
    // exchange a second time.
    Bind(wxEVT_INIT_DIALOG, [](wxInitDialogEvent&) {});
}

// Loads or saves every field, depending on m_bSaveAndValidate. When saving, all the controls are
// read first and the values are then checked together, since the dates only make sense as a pair.
void CAptDlg::DoDataExchange(CDataExchange* pDX)
{
    apt::ExchangeText(pDX, IDC_EDIT_OGGETTO, m_strSubject, kMaxSubject);
    apt::ExchangeText(pDX, IDC_EDIT_DESCRIZIONE, m_strDescription, kMaxDescription);
    if (m_cbType) {
        pDX->PrepareCtrl(IDC_COMBO_TIPO);
        // m_nType is the position in the list, -1 when nothing is selected. On loading, a position
        // outside the list selects nothing and leaves m_nType alone, which matters in
        // OnInitDialog, whose first transfer can meet an empty list.
        if (pDX->m_bSaveAndValidate)
            m_nType = m_cbType->GetSelection();
        else
            m_cbType->SetSelection(m_nType >= 0 && m_nType < static_cast<int>(m_cbType->GetCount()) ? m_nType
                                                                                                : wxNOT_FOUND);
    }
    auto* notes = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_NOTE));

    if (!pDX->m_bSaveAndValidate) {
        apt::ToPickers(m_dtStart, FindWindow(IDC_DATA_INIZIO), FindWindow(IDC_ORA_INIZIO));
        apt::ToPickers(m_dtEnd, FindWindow(IDC_DATA_FINE), FindWindow(IDC_ORA_FINE));
        if (notes)
            notes->ChangeValue(m_bHint ? HintText() : m_strNotes);
        OnCtlColor();
        return;
    }

    m_dtStart = apt::FromPickers(FindWindow(IDC_DATA_INIZIO), FindWindow(IDC_ORA_INIZIO));
    m_dtEnd = apt::FromPickers(FindWindow(IDC_DATA_FINE), FindWindow(IDC_ORA_FINE));
    // The flag decides, not the text: the prompt is never saved as a note, while a user who types
    // the same words keeps them.
    m_strNotes = m_bHint || !notes ? wxString() : notes->GetValue();

    const AptValidation check = ValidateAppointment(m_strSubject, m_strDescription, m_dtStart, m_dtEnd);
    if (check.nFailId != 0) {
        // The control at fault is prepared just before Fail, so that the refusal refers to it and
        // not to the last one exchanged. The date picker is no edit control and takes the plain
        // call.
        if (check.nFailId == IDC_DATA_INIZIO)
            pDX->PrepareCtrl(check.nFailId);
        else
            pDX->PrepareEditCtrl(check.nFailId);
        pDX->Fail(check.strMessage);
    }
    if (!check.strMessage.empty())
        AfxMessageBox(check.strMessage, MB_OK | MB_ICONINFORMATION, this);
    // Taken over after the notice, so m_dtEnd holds the lengthened end when the duration was too
    // short and the typed one otherwise.
    m_dtEnd = check.dtEnd;
}

BOOL CAptDlg::OnInitDialog()
{
    // The notes as given first; the hint only where there are none.
    m_bHint = false;
    TransferDataToWindow();
    auto* notes = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_NOTE));
    m_bHint = !notes || notes->GetValue().empty();

    // Emptied first because an earlier DoModal may have filled it, and the entries would otherwise
    // appear twice.
    m_cbType->Clear();
    m_cbType->AddType("Appuntamento", 0);
    m_cbType->AddType("Pagamento", 1);
    // The second transfer can select the type, now that the list has its entries, and shows the
    // prompt if the notes were empty.
    TransferDataToWindow();
    return TRUE;
}

// Removes the prompt before the user types. The event is skipped so that the text control still
// does its own focus work, such as showing the caret.
void CAptDlg::OnEnSetfocusEditNote(wxFocusEvent& event)
{
    if (m_bHint) {
        if (auto* notes = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_NOTE)))
            notes->ChangeValue(wxString());
        m_bHint = false;
        OnCtlColor();
    }
    event.Skip();
}

// Decides anew from the text left behind: an empty box gets the prompt back, anything else stays
// as a note.
void CAptDlg::OnEnKillfocusEditNote(wxFocusEvent& event)
{
    if (auto* notes = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_NOTE))) {
        m_bHint = notes->GetValue().empty();
        if (m_bHint)
            notes->ChangeValue(HintText());
        OnCtlColor();
    }
    event.Skip();
}

// Called after each change of m_bHint to match the colour: grey for the prompt, the normal text
// colour for notes.
void CAptDlg::OnCtlColor()
{
    if (wxWindow* notes = FindWindow(IDC_EDIT_NOTE))
        notes->SetForegroundColour(
            wxSystemSettings::GetColour(m_bHint ? wxSYS_COLOUR_GRAYTEXT : wxSYS_COLOUR_WINDOWTEXT));
}

void CAptDlg::OnHelp()
{
    // The setting replaces only the path; MakeMakerAddress turns it into the full address. Without
    // a setting the built-in path is used.
    const wxString path = GetAppProfile().GetProfileString("Help", "AptVideo", kDefaultVideoPath);
    const wxString address = MakeMakerAddress(path);
    // Only a web page: the setting must not make the help start anything else.
    if (!IsWebAddress(address) || !LaunchAddress(address))
        AfxMessageBox("Impossibile aprire la pagina del video di aiuto.", MB_OK | MB_ICONEXCLAMATION, this);
}

void CAptDlg::OnOK()
{
    if (TransferDataFromWindow())
        EndModal(IDOK);
}

// The order matters: OnInitDialog needs the controls from Build, and the focus goes to the subject
// so that the notes box keeps its prompt until the user enters it.
int CAptDlg::DoModal()
{
    Build();
    OnInitDialog();
    CentreOnParent();
    FindWindow(IDC_EDIT_OGGETTO)->SetFocus();
    const int result = ShowModal();
    return result == IDOK ? IDOK : IDCANCEL;
}
