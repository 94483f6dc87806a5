/*
 * Shows and stores a company's working hours, working days, fixed holidays, notes and logo.
 * Loading fills the day boxes and the holiday list through LoadCalendar, then shows the four times
 * from copies, so that default hours do not alter the record. Saving goes through SaveCalendar,
 * which checks the hours before it writes the first field. Each pause picker is paired with a
 * check box whose id is the picker's plus kPauseCheckOffset, and on saving that box decides
 * between a time and a null.
 */
#include "company/ThirdDitta.h"

#include "DdxRecord.h"
#include "FotoWnd.h"
#include "company/DittaCalendar.h"
#include "ui/TimePicker.h"
#include "utl/DdxOleDB.h"
#include "win/msgbox.h"

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// The fixed hour a missing working time shows: today at that hour.
void ShowDefaultTime(DATE& value, DBSTATUS& status, int hour)
{
    if (status == DBSTATUS_S_OK)
        return;
    const wxDateTime today = wxDateTime::Today();
    // wxDateTime counts months from 0 and COleDateTime from 1, hence the added 1: January is 0
    // there and 1 here.
    value = COleDateTime(today.GetYear(), today.GetMonth() + 1, today.GetDay(), hour, 0, 0).m_dt;
    // The value now counts as present, so the exchange that follows shows the hour instead of an
    // empty time.
    status = DBSTATUS_S_OK;
}

// Puts the picker's time on today's date, so that the four working times differ only by the clock
// and can be compared. The window passed must be a CTimePicker, as the cast is not checked.
wxDateTime TimeOf(wxWindow* picker)
{
    int h = 0, m = 0, s = 0;
    static_cast<CTimePicker*>(picker)->GetTime(&h, &m, &s);
    return wxDateTime::Today().SetHour(static_cast<wxDateTime::wxDateTime_t>(h)).SetMinute(
        static_cast<wxDateTime::wxDateTime_t>(m)).SetSecond(static_cast<wxDateTime::wxDateTime_t>(s));
}

} // namespace

CThirdDitta::CThirdDitta() : CDittaPage(IDD, "Orari, Logo e Note") {}

void CThirdDitta::BuildControls()
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);

    auto* giornata = new wxStaticBoxSizer(wxVERTICAL, this, " Giornata Lavorativa ");
    auto* times = new wxFlexGridSizer(3, wxSize(6, 4));
    // Adds one row of three cells. A row without a check box gets a spacer in the third, since the
    // grid fills cell by cell and a missing one would shift all the rows after it.
    auto addTime = [&](const char* label, int id, bool pause) {
        times->Add(Label(label), 0, wxALIGN_CENTER_VERTICAL);
        auto* picker = new CTimePicker(this, id);
        times->Add(picker, 0);
        if (pause) {
            // The offset lets the other methods find the box from the picker's id: 3720 for the
            // start of the pause gives 13720.
            auto* check = new wxCheckBox(this, id + kPauseCheckOffset, wxString());
            check->Bind(wxEVT_CHECKBOX, [picker](wxCommandEvent& e) { picker->Enable(e.IsChecked()); });
            times->Add(check, 0, wxALIGN_CENTER_VERTICAL);
        } else {
            times->AddSpacer(0);
        }
    };
    addTime("I&nizio:", IDC_ORA_INIZIO, false);
    addTime("Ini&zio Pausa:", IDC_PAUSA_INIZIO, true);
    addTime("&Fine Pausa:", IDC_PAUSA_FINE, true);
    addTime("F&ine:", IDC_ORA_FINE, false);
    giornata->Add(times, 0, wxALL, 4);
    top->Add(giornata, 0, wxRIGHT, 10);

    auto* days = new wxGridSizer(2, wxSize(12, 6));
    // The labels run parallel to kDayIds, so a change of order in one needs the same change in the
    // other.
    const char* const dayLabels[8] = {"&Lunedì", "&Martedì", "M&ercoledì", "&Giovedì",
                                      "&Venerdì", "&Sabato", "&Domenica", "&Pasquetta"};
    for (size_t i = 0; i < kDayIds.size(); ++i)
        days->Add(new wxCheckBox(this, kDayIds[i], dayLabels[i]));
    top->Add(days, 0, wxALIGN_CENTER_VERTICAL);
    main->Add(top, 0, wxEXPAND | wxBOTTOM, 8);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(Label("Gio&rni Fissi di Festività:"), 0, wxBOTTOM, 2);
    m_pFixDays = new wxCheckListBox(this, IDC_FIX_DAYS, wxDefaultPosition, FromDIP(wxSize(240, 200)));
    left->Add(m_pFixDays, 1, wxEXPAND);
    bottom->Add(left, 1, wxEXPAND | wxRIGHT, 10);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(Label("No&te:"), 0, wxBOTTOM, 2);
    right->Add(new wxTextCtrl(this, IDC_NOTES, wxString(), wxDefaultPosition, FromDIP(wxSize(200, 60)),
                              wxTE_MULTILINE | wxTE_PROCESS_ENTER),
               1, wxEXPAND | wxBOTTOM, 6);
    right->Add(Label("L&ogo:"), 0, wxBOTTOM, 2);
    m_pLogo = new CFotoWnd(this, IDC_LOGO, wxDefaultPosition, FromDIP(wxSize(200, 110)));
    m_pLogo->SetMinSize(FromDIP(wxSize(200, 110))); // the page is sized to hold the whole box
    right->Add(m_pLogo, 0, wxEXPAND);
    bottom->Add(right, 1, wxEXPAND);
    main->Add(bottom, 1, wxEXPAND);
    EndLayout(main);
}

void CThirdDitta::FillFixDays(bool existing)
{
    // The items are added once only; a later load finds them there and does not append them again.
    if (!m_pFixDays->IsEmpty())
        return;
    for (int n = 0; n < ditta::kFixDays; ++n) {
        // An item's position in the list is its holiday number, which loading and saving both rely
        // on, so the list must stay unsorted.
        m_pFixDays->Append(ditta::FixDayText(n));
        if (!existing && ditta::IsNationalHoliday(n))
            m_pFixDays->Check(static_cast<unsigned>(n));
    }
}

// On loading, the status sets the check box, and the box enables the picker. On saving, a cleared
// box makes the status null and leaves the old value in place, so the status has to be read before
// the value.
void CThirdDitta::ExchangePause(CDataExchange* pDX, int id, DATE& value, DBSTATUS& status)
{
    auto* check = static_cast<wxCheckBox*>(FindWindow(id + kPauseCheckOffset));
    if (!pDX->m_bSaveAndValidate) {
        DDX_OleDBDate(pDX, id, value, status, TRUE);
        check->SetValue(status == DBSTATUS_S_OK);
        FindWindow(id)->Enable(check->GetValue());
    } else if (check->GetValue()) {
        DDX_OleDBDate(pDX, id, value, status, FALSE);
    } else {
        status = DBSTATUS_S_ISNULL;
    }
}

void CThirdDitta::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pDitta)
        return;
    auto& d = *m_pDitta;
    if (!pDX->m_bSaveAndValidate) {
        LoadCalendar();
        // Older companies without working hours show the usual day; the record keeps its
        // nulls until the page stores what it shows.
        struct Time {
            int id;
            DATE value;
            DBSTATUS status;
            int hour;
        } shown[4] = {{IDC_ORA_INIZIO, d.m_OraInizioLavoro, d.m_OraInizioLavoroStatus, 8},
                      {IDC_ORA_FINE, d.m_OraFineLavoro, d.m_OraFineLavoroStatus, 17},
                      {IDC_PAUSA_INIZIO, d.m_OraInizioPausa, d.m_OraInizioPausaStatus, 13},
                      {IDC_PAUSA_FINE, d.m_OraFinePausa, d.m_OraFinePausaStatus, 14}};
        // Works on the copies in shown: a missing start appears as 8:00 while the record's own
        // status stays null.
        for (Time& t : shown) {
            ShowDefaultTime(t.value, t.status, t.hour);
            if (t.id == IDC_PAUSA_INIZIO || t.id == IDC_PAUSA_FINE)
                ExchangePause(pDX, t.id, t.value, t.status);
            else
                DDX_OleDBDate(pDX, t.id, t.value, t.status, FALSE);
        }
    } else {
        SaveCalendar(pDX);
    }
    // Notes and logo serve both directions here, as pDX tells each call which way to go. On saving
    // they come after the check of the hours.
    DDX_OleDBMemo(pDX, IDC_NOTES, d.m_Notes, d.m_NotesLength, d.m_NotesStatus, 150000);
    DDX_OleDBFoto(pDX, IDC_LOGO, d.m_Logo, d.m_LogoLength, d.m_LogoStatus);
}

void CThirdDitta::LoadCalendar()
{
    auto& d = *m_pDitta;
    std::array<bool, ditta::kGiorniLav> days = ditta::DefaultGiorniLav();
    if (d.m_GiorniLavStatus == DBSTATUS_S_OK) {
        days.fill(false); // the boxes a short text does not reach stay clear
        // The length is bounded by kGiorniLav, so a text that fills its field without a terminator
        // is not read past the end.
        ditta::DecodeGiorniLav(d.m_GiorniLav, wcsnlen(d.m_GiorniLav, ditta::kGiorniLav), days);
    }
    for (size_t i = 0; i < kDayIds.size(); ++i)
        static_cast<wxCheckBox*>(FindWindow(kDayIds[i]))->SetValue(days[i]);

    const bool existing = d.m_FixDaysStatus == DBSTATUS_S_OK;
    // The list must have its items before the checks are set: with none, the loop below would do
    // nothing.
    FillFixDays(existing);
    if (existing) {
        // The stored length is capped at the size of the buffer before decoding.
        const std::vector<bool> holidays =
            ditta::DecodeFixDays(d.m_FixDays, std::min<size_t>(d.m_FixDaysLength, sizeof d.m_FixDays));
        for (unsigned n = 0; n < m_pFixDays->GetCount() && n < holidays.size(); ++n)
            m_pFixDays->Check(n, holidays[n]);
    }
}

void CThirdDitta::SaveCalendar(CDataExchange* pDX)
{
    auto& d = *m_pDitta;
    // A cleared pause is passed on as no value at all, so its disabled picker's time does not
    // enter the check.
    const auto pause = [this](int id) -> std::optional<wxDateTime> {
        if (!static_cast<wxCheckBox*>(FindWindow(id + kPauseCheckOffset))->GetValue())
            return std::nullopt;
        return TimeOf(FindWindow(id));
    };
    const ditta::WorkTimes times{TimeOf(FindWindow(IDC_ORA_INIZIO)), TimeOf(FindWindow(IDC_ORA_FINE)),
                                 pause(IDC_PAUSA_INIZIO), pause(IDC_PAUSA_FINE)};
    if (const auto fault = ditta::CheckWorkTimes(times)) {
        // A cleared pause takes the focus on its check box: its picker is disabled.
        const bool cleared = !FindWindow(fault->focusId)->IsEnabled();
        // PrepareCtrl names the control to return to, and must come before Fail. For a cleared
        // pause start that is 13720, the check box, not 3720.
        pDX->PrepareCtrl(cleared ? fault->focusId + kPauseCheckOffset : fault->focusId);
        AfxMessageBox(fault->message, fault->information ? MB_OK | MB_ICONINFORMATION : MB_OK);
        // Fail has to leave this method, as it does in MFC by throwing: the writes below follow
        // with no further test.
        pDX->Fail();
    }
    DDX_OleDBDate(pDX, IDC_ORA_INIZIO, d.m_OraInizioLavoro, d.m_OraInizioLavoroStatus, FALSE);
    DDX_OleDBDate(pDX, IDC_ORA_FINE, d.m_OraFineLavoro, d.m_OraFineLavoroStatus, FALSE);
    ExchangePause(pDX, IDC_PAUSA_INIZIO, d.m_OraInizioPausa, d.m_OraInizioPausaStatus);
    ExchangePause(pDX, IDC_PAUSA_FINE, d.m_OraFinePausa, d.m_OraFinePausaStatus);

    std::array<bool, ditta::kGiorniLav> days{};
    for (size_t i = 0; i < kDayIds.size(); ++i)
        days[i] = static_cast<wxCheckBox*>(FindWindow(kDayIds[i]))->GetValue();
    const std::wstring text = ditta::EncodeGiorniLav(days);
    // The extra character is the terminator, for which the field needs room beyond the text
    // itself.
    std::wmemcpy(d.m_GiorniLav, text.c_str(), text.size() + 1);
    // The factor is a fixed 2 bytes per character, not sizeof(wchar_t), which is 4 on some
    // platforms: 8 characters give 16.
    d.m_GiorniLavLength = static_cast<DBLENGTH>(text.size() * 2); // bytes of the 8 characters
    d.m_GiorniLavStatus = DBSTATUS_S_OK;

    std::vector<bool> holidays(m_pFixDays->GetCount());
    for (unsigned n = 0; n < holidays.size(); ++n)
        holidays[n] = m_pFixDays->IsChecked(n);
    const std::vector<BYTE> bytes = ditta::EncodeFixDays(holidays);
    std::memcpy(d.m_FixDays, bytes.data(), std::min(bytes.size(), sizeof d.m_FixDays));
    d.m_FixDaysLength = static_cast<DBLENGTH>(bytes.size());
    d.m_FixDaysStatus = DBSTATUS_S_OK;

    CheckHoursAndMonths(pDX, false, true);
}
