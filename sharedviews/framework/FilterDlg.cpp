/*
 * A pop-up that edits the filter of one header column: one of six comparisons and one or two
 * values, whose controls depend on m_nType. The members hold the operator and the values; the
 * handlers update them and SetFilterText writes the resulting text to the header at each change,
 * so the filter is live while the pop-up is open. OK therefore only checks the order of the
 * bounds, and Cancel has to put back the text saved at opening. m_bReady keeps the handlers quiet
 * while the controls are being filled.
 */
#include "FilterDlg.h"

#include "ui/HeaderCtrl.h"
#include "utl/Filter.h"
#include "utl/Format.h"
#include "win/hostapp.h"
#include "win/msgbox.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>
#include <wx/valtext.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The operator buttons in FILTER_OP order.
const int kRadioIds[] = {CFilterDlg::IDC_RADIO1, CFilterDlg::IDC_RADIO2, CFilterDlg::IDC_RADIO3,
                         CFilterDlg::IDC_RADIO4, CFilterDlg::IDC_RADIO5, CFilterDlg::IDC_RADIO6};
// Same order as kRadioIds: the index of a button is also its operator.
const char* const kRadioLabels[] = {"&Minore", "M&inore o Uguale", "&Uguale", "M&aggiore", "Ma&ggiore o Uguale",
                                    "Com&preso"};

// Whole days and the time of day of a duration, to the second.
struct SpanParts {
    long days = 0;
    int hours = 0, minutes = 0, seconds = 0;
};

// Negative spans count as zero. Rounding to whole seconds first keeps a fraction of a day from
// losing a second: 1.5 days is 129600 seconds, hence 1 day and 12 hours.
SpanParts Split(const COleDateTimeSpan& span)
{
    const long long total = std::llround(std::max(span.GetTotalDays(), 0.0) * 86400.0);
    SpanParts p;
    p.days = static_cast<long>(total / 86400);
    p.hours = static_cast<int>(total % 86400 / 3600);
    p.minutes = static_cast<int>(total % 3600 / 60);
    p.seconds = static_cast<int>(total % 60);
    return p;
}

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CFilterDlg, wxDialog)
    EVT_INIT_DIALOG(CFilterDlg::OnInitDialog)
    EVT_BUTTON(wxID_OK, CFilterDlg::OnOK)
    EVT_BUTTON(wxID_CANCEL, CFilterDlg::OnCancel)
    EVT_CLOSE(CFilterDlg::OnClose)
    EVT_RADIOBUTTON(CFilterDlg::IDC_RADIO1, CFilterDlg::OnBnClickedRadio1)
    EVT_RADIOBUTTON(CFilterDlg::IDC_RADIO2, CFilterDlg::OnBnClickedRadio2)
    EVT_RADIOBUTTON(CFilterDlg::IDC_RADIO3, CFilterDlg::OnBnClickedRadio3)
    EVT_RADIOBUTTON(CFilterDlg::IDC_RADIO4, CFilterDlg::OnBnClickedRadio4)
    EVT_RADIOBUTTON(CFilterDlg::IDC_RADIO5, CFilterDlg::OnBnClickedRadio5)
    EVT_RADIOBUTTON(CFilterDlg::IDC_RADIO6, CFilterDlg::OnBnClickedRadio6)
    EVT_BUTTON(CFilterDlg::IDC_CLEAN, CFilterDlg::OnBnClickedClean)
    EVT_TEXT(CFilterDlg::IDC_EDIT_INIT, CFilterDlg::OnEnChangeEditInit)
    EVT_TEXT(CFilterDlg::IDC_EDIT_END, CFilterDlg::OnEnChangeEditEnd)
    EVT_TEXT(CFilterDlg::IDC_EDIT_DAYINIT, CFilterDlg::OnEnChangeEditDayinit)
    EVT_TEXT(CFilterDlg::IDC_EDIT_DAYEND, CFilterDlg::OnEnChangeEditDayend)
    EVT_DATE_CHANGED(CFilterDlg::IDC_DATETIMEPICKER_INIT, CFilterDlg::OnDtnDatetimechangeDatetimepickerInit)
    EVT_DATE_CHANGED(CFilterDlg::IDC_DATETIMEPICKER_END, CFilterDlg::OnDtnDatetimechangeDatetimepickerEnd)
    EVT_TIME_CHANGED(CFilterDlg::IDC_DATETIMEPICKER_TIMEINIT, CFilterDlg::OnDtnDatetimechangeDatetimepickerTimeinit)
    EVT_TIME_CHANGED(CFilterDlg::IDC_DATETIMEPICKER_TIMEEND, CFilterDlg::OnDtnDatetimechangeDatetimepickerTimeend)
wxEND_EVENT_TABLE()
// clang-format on

CFilterDlg::CFilterDlg(wxWindow* parent)
    : wxDialog(parent, IDD, wxString(), wxDefaultPosition, wxDefaultSize, wxFRAME_TOOL_WINDOW | wxBORDER_RAISED)
    , m_dtInit(COleDateTime::GetCurrentTime())
    , m_dtEnd(COleDateTime::GetCurrentTime())
{
    // Placed as the dialog's layout in dialog units; the value controls are moved at run time
    // by the column's type, so their places here only give their x and size.
    auto at = [this](int x, int y, int w, int h) {
        return std::make_pair(ConvertDialogToPixels(wxPoint(x, y)), ConvertDialogToPixels(wxSize(w, h)));
    };
    // Toolkit controls may need more height than the layout gives them; labels and buttons
    // also more width.
    auto place = [](wxWindow* control, std::pair<wxPoint, wxSize> r, bool widen = false) {
        // Sizes only grow from the layout's figures; without widen the width stays as given.
        r.second.y = std::max(r.second.y, control->GetBestSize().y);
        if (widen)
            r.second.x = std::max(r.second.x, control->GetBestSize().x);
        control->SetSize(wxRect(r.first, r.second));
        return control;
    };
    auto r = at(85, 7, 134, 13);
    m_dtcInit = new wxDatePickerCtrl(this, IDC_DATETIMEPICKER_INIT, wxDefaultDateTime, r.first, r.second,
                                     wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    place(m_dtcInit, r);
    r = at(85, 77, 134, 13);
    m_dtcEnd = new wxDatePickerCtrl(this, IDC_DATETIMEPICKER_END, wxDefaultDateTime, r.first, r.second,
                                    wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    place(m_dtcEnd, r);
    r = at(191, 20, 28, 13);
    // The number and duration controls start hidden, and LayoutValues shows those that the
    // column's type needs.
    place(new wxTextCtrl(this, IDC_EDIT_INIT, wxString(), r.first, r.second), r)->Hide();
    r = at(160, 20, 27, 13);
    place(new wxTextCtrl(this, IDC_EDIT_END, wxString(), r.first, r.second), r)->Hide();
    r = at(85, 62, 34, 13);
    place(new wxTextCtrl(this, IDC_EDIT_DAYINIT, wxString(), r.first, r.second, 0, wxTextValidator(wxFILTER_DIGITS)), r)
        ->Hide();
    r = at(125, 64, 20, 10);
    place(new wxStaticText(this, IDC_STATIC_DAYINIT, "Giorni", r.first, r.second), r, true)->Hide();
    r = at(151, 62, 68, 13);
    m_tmcInit = new wxTimePickerCtrl(this, IDC_DATETIMEPICKER_TIMEINIT, wxDefaultDateTime, r.first, r.second);
    place(m_tmcInit, r, true)->Hide();
    r = at(85, 35, 34, 13);
    place(new wxTextCtrl(this, IDC_EDIT_DAYEND, wxString(), r.first, r.second, 0, wxTextValidator(wxFILTER_DIGITS)), r)
        ->Hide();
    r = at(125, 37, 20, 10);
    place(new wxStaticText(this, IDC_STATIC_DAYEND, "Giorni", r.first, r.second), r, true)->Hide();
    r = at(151, 35, 68, 13);
    m_tmcEnd = new wxTimePickerCtrl(this, IDC_DATETIMEPICKER_TIMEEND, wxDefaultDateTime, r.first, r.second);
    place(m_tmcEnd, r, true)->Hide();
    // Rows are 14 units apart, from 7 to 77. Only the first button opens a group, so the six
    // exclude one another.
    for (int i = 0; i < 6; ++i) {
        r = at(7, 7 + 14 * i, 75, 10);
        place(new wxRadioButton(this, kRadioIds[i], kRadioLabels[i], r.first, r.second, i == 0 ? wxRB_GROUP : 0), r, true);
    }
    // The buttons end at the right margin, each at least as wide as its text needs; made in
    // the order Tab visits them.
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    auto* cancel = new wxButton(this, wxID_CANCEL, "Annulla");
    // Listed from right to left, which is not the order of creation.
    wxButton* buttons[] = {new wxButton(this, IDC_CLEAN, "&Pulisci"), cancel, ok};
    const wxPoint margin = ConvertDialogToPixels(wxPoint(7, 7));
    const int gap = ConvertDialogToPixels(wxPoint(4, 0)).x;
    int right = ConvertDialogToPixels(wxPoint(219, 0)).x;
    // Each button ends where the previous one began, less the gap. At the layout's width of 40
    // units they start at 179, 135 and 91; a wider text pushes the following ones further left.
    for (wxButton* button : buttons) {
        r = at(0, 97, 40, 14);
        r.second.x = std::max(r.second.x, button->GetBestSize().x);
        r.first.x = right - r.second.x;
        place(button, r);
        right = r.first.x - gap;
    }
    // Wide texts can push the row past the left margin; the whole row then moves right, and the
    // client size computed next grows to contain it.
    if (right < margin.x)
        for (wxButton* button : buttons)
            button->Move(button->GetPosition().x + margin.x - right, button->GetPosition().y);

    // Done after the last move, as it measures the final places. Hidden controls count too, so the
    // pop-up has room when they are shown.
    wxSize client = ConvertDialogToPixels(wxSize(226, 118));
    for (wxWindow* child : GetChildren()) {
        client.x = std::max(client.x, child->GetRect().GetRight() + margin.x);
        client.y = std::max(client.y, child->GetRect().GetBottom() + margin.y);
    }
    SetClientSize(client);
    // Slightly see-through, as the toolkit allows it only before the pop-up shows (no effect
    // without a compositor).
    SetTransparent(242);
}

// ---- data exchange ----------------------------------------------------------------------

bool CFilterDlg::TransferDataToWindow()
{
    // Setting a control may fire its change handler, which would read controls not yet filled and
    // overwrite the members. The handlers return while this is false.
    m_bReady = false;
    for (int i = 0; i < 6; ++i)
        static_cast<wxRadioButton*>(Control(kRadioIds[i]))->SetValue(i == m_nOperator);
    auto setText = [this](int id, const wxString& text) { static_cast<wxTextCtrl*>(Control(id))->ChangeValue(text); };
    switch (m_nType) {
    case FILTER_INTEGER:
        setText(IDC_EDIT_INIT, FormatInteger(m_lInit));
        setText(IDC_EDIT_END, FormatInteger(m_lEnd));
        break;
    case FILTER_REAL:
        setText(IDC_EDIT_INIT, FormatNumber(m_dblInit, 0));
        setText(IDC_EDIT_END, FormatNumber(m_dblEnd, 0));
        break;
    case FILTER_CURRENCY:
        setText(IDC_EDIT_INIT, FormatCurrency(m_cyInit, wxString()));
        setText(IDC_EDIT_END, FormatCurrency(m_cyEnd, wxString()));
        break;
    case FILTER_DATE:
        // An invalid date leaves the picker with the date it already shows.
        if (m_dtInit.IsValid())
            m_dtcInit->SetValue(m_dtInit.ToWxDateTime());
        if (m_dtEnd.IsValid())
            m_dtcEnd->SetValue(m_dtEnd.ToWxDateTime());
        break;
    case FILTER_DURATION: {
        // A duration is spread over two controls, whole days in the edit and the rest in the time
        // picker.
        const SpanParts first = Split(m_tsInit), second = Split(m_tsEnd);
        setText(IDC_EDIT_DAYINIT, FormatInteger(first.days));
        m_tmcInit->SetTime(first.hours, first.minutes, first.seconds);
        setText(IDC_EDIT_DAYEND, FormatInteger(second.days));
        m_tmcEnd->SetTime(second.hours, second.minutes, second.seconds);
        break;
    }
    default:
        break;
    }
    m_bReady = true;
    return true;
}

// Takes only the operator from the controls, since the change handlers have already stored the
// values. A range whose first bound exceeds the second returns false, which keeps the pop-up open;
// equal bounds pass.
bool CFilterDlg::TransferDataFromWindow()
{
    for (int i = 0; i < 6; ++i)
        if (static_cast<wxRadioButton*>(Control(kRadioIds[i]))->GetValue())
            m_nOperator = i;
    // The other operators use one value, so there is no order to check.
    if (m_nOperator != FILTER_BETWEEN)
        return true;
    bool reversed = false;
    int focus = IDC_EDIT_END;
    switch (m_nType) {
    case FILTER_INTEGER:
        reversed = m_lInit > m_lEnd;
        break;
    case FILTER_REAL:
        reversed = m_dblInit > m_dblEnd;
        break;
    case FILTER_CURRENCY:
        reversed = m_cyInit > m_cyEnd;
        break;
    case FILTER_DATE:
        // By calendar day, as the text carries them: equal days are equal bounds.
        reversed = m_dtInit.IsValid() && m_dtEnd.IsValid() && m_dtInit.DateOnly() > m_dtEnd.DateOnly();
        focus = IDC_DATETIMEPICKER_END;
        break;
    case FILTER_DURATION:
        reversed = m_tsInit.GetTotalDays() > m_tsEnd.GetTotalDays();
        focus = IDC_EDIT_DAYEND;
        break;
    default:
        break;
    }
    if (!reversed)
        return true;
    AfxMessageBox("Valore iniziale maggiore di quello finale!", MB_OK, this);
    // The focus goes to the second value, in the control that belongs to the column's type.
    if (wxWindow* control = Control(focus))
        control->SetFocus();
    return false;
}

// ---- opening ------------------------------------------------------------------------------

void CFilterDlg::OnInitDialog(wxInitDialogEvent&)
{
    // This handler does not skip the event, so the toolkit's own transfer does not run and has to
    // be made here.
    TransferDataToWindow();
    // Saved before SetFilterText below can replace the header's text, as Cancel writes this back.
    // It stays empty for a column without a filter.
    if (m_pHeader && m_pHeader->HasFilterValue(m_nItem))
        m_strOpen = m_pHeader->GetFilterText(m_nItem);
    // A negative coordinate leaves the pop-up where the toolkit placed it.
    if (m_x >= 0 && m_y >= 0) {
        // Kept inside the main window on the right; nothing else is clamped.
        int x = m_x;
        const int width = GetSize().x;
        if (wxWindow* main = HostMainWindow(); main && main != this) {
            // GetRight is the last pixel inside, hence the 1. With the edge at 1000, a width of
            // 300 and x at 800, only 200 pixels remain and x becomes 700.
            const int right = main->GetScreenRect().GetRight() + 1;
            if (right - x < width)
                x = right - width;
        }
        Move(x, m_y);
    }
    LayoutValues();
    // A column without a filter shows the default comparison as soon as the pop-up opens.
    if (m_strOpen.empty())
        SetFilterText();
}

// Puts the controls of the column's type where the two date pickers stand and shows the second
// value only for a range. It runs once at opening; later changes of operator go through
// ShowSecondValue, which only shows or hides.
void CFilterDlg::LayoutValues()
{
    const bool between = m_nOperator == FILTER_BETWEEN;
    // Hiding the pickers does not change their rectangles, so these remain the reference places
    // for the other types.
    const wxRect first = m_dtcInit->GetRect(), second = m_dtcEnd->GetRect();
    switch (m_nType) {
    case FILTER_INTEGER:
    case FILTER_REAL:
    case FILTER_CURRENCY: {
        m_dtcInit->Hide();
        m_dtcEnd->Hide();
        wxWindow* init = Control(IDC_EDIT_INIT);
        wxWindow* end = Control(IDC_EDIT_END);
        // Takes the picker's place and width, but never less than the height the edit itself
        // needs.
        init->SetSize(wxRect(first.GetPosition(), wxSize(first.width, std::max(first.height, init->GetBestSize().y))));
        end->SetSize(wxRect(second.GetPosition(), wxSize(second.width, std::max(second.height, end->GetBestSize().y))));
        init->Show();
        end->Show(between);
        break;
    }
    case FILTER_DATE:
        // The pickers already stand in their places, so only the second one's visibility changes.
        m_dtcEnd->Show(between);
        break;
    case FILTER_DURATION: {
        m_dtcInit->Hide();
        m_dtcEnd->Hide();
        for (int id : {IDC_EDIT_DAYINIT, IDC_STATIC_DAYINIT, IDC_DATETIMEPICKER_TIMEINIT}) {
            // Only the vertical place is taken from the picker; the three controls keep their x
            // and so stay side by side.
            Control(id)->Move(Control(id)->GetPosition().x, first.y);
            Control(id)->Show();
        }
        for (int id : {IDC_EDIT_DAYEND, IDC_STATIC_DAYEND, IDC_DATETIMEPICKER_TIMEEND}) {
            Control(id)->Move(Control(id)->GetPosition().x, second.y);
            Control(id)->Show(between);
        }
        break;
    }
    default:
        break;
    }
}

void CFilterDlg::ShowSecondValue(bool show)
{
    switch (m_nType) {
    case FILTER_INTEGER:
    case FILTER_REAL:
    case FILTER_CURRENCY:
        Control(IDC_EDIT_END)->Show(show);
        break;
    case FILTER_DATE:
        m_dtcEnd->Show(show);
        break;
    case FILTER_DURATION:
        for (int id : {IDC_EDIT_DAYEND, IDC_STATIC_DAYEND, IDC_DATETIMEPICKER_TIMEEND})
            Control(id)->Show(show);
        break;
    default:
        break;
    }
}

// ---- the text -------------------------------------------------------------------------------

void CFilterDlg::SetFilterText()
{
    if (!m_pHeader)
        return;
    FilterValue first, second;
    // Numbers and durations always carry a value, even zero; only an invalid date is marked empty
    // below. The second value is filled for each operator, and the operator goes along with it.
    first.empty = second.empty = false;
    switch (m_nType) {
    case FILTER_INTEGER:
        first.lVal = m_lInit;
        second.lVal = m_lEnd;
        break;
    case FILTER_REAL:
        first.dblVal = m_dblInit;
        second.dblVal = m_dblEnd;
        break;
    case FILTER_CURRENCY:
        first.cyVal = m_cyInit;
        second.cyVal = m_cyEnd;
        break;
    case FILTER_DATE:
        first.date = m_dtInit;
        first.empty = !m_dtInit.IsValid();
        second.date = m_dtEnd;
        second.empty = !m_dtEnd.IsValid();
        break;
    case FILTER_DURATION:
        // Durations travel as a number of days: 36 hours is 1.5.
        first.dblVal = m_tsInit.GetTotalDays();
        second.dblVal = m_tsEnd.GetTotalDays();
        break;
    default:
        // A type with no value controls gets an empty text, which removes the filter.
        WriteHeaderText(wxString());
        return;
    }
    WriteHeaderText(FormatFilterText(static_cast<FILTER_OP>(m_nOperator), m_nType, first, second));
}

void CFilterDlg::WriteHeaderText(const wxString& text)
{
    // The header keeps at most its 127 characters; an empty text is no filter.
    if (m_pHeader)
        m_pHeader->SetFilterText(m_nItem, text);
}

// ---- handlers -------------------------------------------------------------------------------

void CFilterDlg::ChooseOperator(int op, int id)
{
    // Also ignores an event from a button that is not the selected one, so only the chosen button
    // sets the operator.
    if (!m_bReady || !static_cast<wxRadioButton*>(Control(id))->GetValue())
        return;
    // Stored first, because SetFilterText reads it.
    m_nOperator = op;
    SetFilterText();
    ShowSecondValue(op == FILTER_BETWEEN);
}

void CFilterDlg::OnBnClickedRadio1(wxCommandEvent&)
{
    ChooseOperator(FILTER_LESS, IDC_RADIO1);
}

void CFilterDlg::OnBnClickedRadio2(wxCommandEvent&)
{
    ChooseOperator(FILTER_LESS_EQUAL, IDC_RADIO2);
}

void CFilterDlg::OnBnClickedRadio3(wxCommandEvent&)
{
    ChooseOperator(FILTER_EQUAL, IDC_RADIO3);
}

void CFilterDlg::OnBnClickedRadio4(wxCommandEvent&)
{
    ChooseOperator(FILTER_GREATER, IDC_RADIO4);
}

void CFilterDlg::OnBnClickedRadio5(wxCommandEvent&)
{
    ChooseOperator(FILTER_GREATER_EQUAL, IDC_RADIO5);
}

void CFilterDlg::OnBnClickedRadio6(wxCommandEvent&)
{
    ChooseOperator(FILTER_BETWEEN, IDC_RADIO6);
}

// Writes just the argument that matches the column's type and leaves the other two alone, so the
// callers can pass all three members of a bound. For a type that is not a number it returns
// without touching the header.
void CFilterDlg::ReadNumber(int id, long& integer, double& real, COleCurrency& amount)
{
    const wxString text = static_cast<wxTextCtrl*>(Control(id))->GetValue();
    switch (m_nType) {
    case FILTER_INTEGER:
        integer = ParseInteger(text, 0);
        break;
    case FILTER_REAL:
        real = ParseNumber(text, 0, 0);
        break;
    case FILTER_CURRENCY:
        amount = ParseCurrency(text, 0);
        // Blank or unreadable counts as zero, as it does for the other numbers.
        if (amount.GetStatus() != COleCurrency::valid)
            amount = COleCurrency();
        break;
    default:
        return;
    }
    SetFilterText();
}

void CFilterDlg::OnEnChangeEditInit(wxCommandEvent&)
{
    if (m_bReady)
        ReadNumber(IDC_EDIT_INIT, m_lInit, m_dblInit, m_cyInit);
}

void CFilterDlg::OnEnChangeEditEnd(wxCommandEvent&)
{
    if (m_bReady)
        ReadNumber(IDC_EDIT_END, m_lEnd, m_dblEnd, m_cyEnd);
}

void CFilterDlg::OnEnChangeEditDayinit(wxCommandEvent&)
{
    if (!m_bReady)
        return;
    // The edit holds only the days, so the time is taken from the old span: 1 day 12:00 with 3
    // typed becomes 3 days 12:00.
    const SpanParts p = Split(m_tsInit);
    m_tsInit = COleDateTimeSpan(ParseInteger(static_cast<wxTextCtrl*>(Control(IDC_EDIT_DAYINIT))->GetValue(), 0), p.hours,
                                p.minutes, p.seconds);
    SetFilterText();
}

void CFilterDlg::OnEnChangeEditDayend(wxCommandEvent&)
{
    if (!m_bReady)
        return;
    const SpanParts p = Split(m_tsEnd);
    m_tsEnd = COleDateTimeSpan(ParseInteger(static_cast<wxTextCtrl*>(Control(IDC_EDIT_DAYEND))->GetValue(), 0), p.hours,
                               p.minutes, p.seconds);
    SetFilterText();
}

void CFilterDlg::OnDtnDatetimechangeDatetimepickerInit(wxDateEvent&)
{
    // The pickers exist for each type, but their dates matter only in a date column.
    if (!m_bReady || m_nType != FILTER_DATE)
        return;
    m_dtInit = COleDateTime::FromWxDateTime(m_dtcInit->GetValue());
    SetFilterText();
}

void CFilterDlg::OnDtnDatetimechangeDatetimepickerEnd(wxDateEvent&)
{
    // The second date counts only in a range; with another operator its picker is hidden and the
    // event is ignored.
    if (!m_bReady || m_nType != FILTER_DATE || m_nOperator != FILTER_BETWEEN)
        return;
    m_dtEnd = COleDateTime::FromWxDateTime(m_dtcEnd->GetValue());
    SetFilterText();
}

void CFilterDlg::OnDtnDatetimechangeDatetimepickerTimeinit(wxDateEvent&)
{
    if (!m_bReady)
        return;
    int h = 0, m = 0, s = 0;
    m_tmcInit->GetTime(&h, &m, &s);
    // The reverse of the day edit: the days come from the old span and the time from the picker.
    m_tsInit = COleDateTimeSpan(Split(m_tsInit).days, h, m, s);
    SetFilterText();
}

void CFilterDlg::OnDtnDatetimechangeDatetimepickerTimeend(wxDateEvent&)
{
    if (!m_bReady)
        return;
    int h = 0, m = 0, s = 0;
    m_tmcEnd->GetTime(&h, &m, &s);
    m_tsEnd = COleDateTimeSpan(Split(m_tsEnd).days, h, m, s);
    SetFilterText();
}

// ---- closing --------------------------------------------------------------------------------

void CFilterDlg::OnOK(wxCommandEvent&)
{
    // A refused range leaves the pop-up open with the text already in the header.
    if (TransferDataFromWindow())
        EndModal(wxID_OK);
}

void CFilterDlg::OnCancel(wxCommandEvent&)
{
    // The edits have reached the header as they were made, so giving up means writing the opening
    // text back.
    WriteHeaderText(m_strOpen);
    EndModal(wxID_CANCEL);
}

void CFilterDlg::OnClose(wxCloseEvent&)
{
    WriteHeaderText(m_strOpen);
    // EndModal is valid only for a dialog shown modally.
    if (IsModal())
        EndModal(wxID_CANCEL);
}

void CFilterDlg::OnBnClickedClean(wxCommandEvent&)
{
    // Leaves the column without a filter and, unlike Cancel, does not bring back the opening text.
    // Both end with wxID_CANCEL, so the caller can tell them apart only by the header's text.
    WriteHeaderText(wxString());
    EndModal(wxID_CANCEL);
}
