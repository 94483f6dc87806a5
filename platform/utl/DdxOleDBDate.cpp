// The date exchanges: date pickers, time pickers and date edits to an OLE date, a database
// date, or one date and time shown by a date picker and a time picker.
#include "utl/DdxOleDB.h"

#include "utl/DdxSupport.h"
#include "utl/Format.h"

#include <wx/datectrl.h>
#include <wx/log.h>
#include <wx/textentry.h>
#include <wx/timectrl.h>

#include <optional>
#include <tuple>

namespace {

// A calendar day without a time. The default is the day that an OLE date of 0 stands for, so a
// time composed with it gives a pure fraction: 06:00 becomes 0.25.
struct Day {
    int year = 1899, month = 12, day = 30; // the OLE epoch: the day of a time-only value

    // Compares year first, then month, then day. The tuple holds references to the members, so it
    // must not outlive the Day.
    auto Key() const { return std::tie(year, month, day); }
};

struct TimeOfDay {
    int hour = 0, minute = 0, second = 0;
};

// A date that cannot be split into parts gives the same result as null, so callers have a single
// empty case to handle.
std::optional<OleDateParts> PartsOf(const std::optional<DATE>& date)
{
    OleDateParts parts;
    if (!date || !OleDateToParts(*date, parts))
        return std::nullopt;
    return parts;
}

Day DayOf(const OleDateParts& p)
{
    return {p.year, p.month, p.day};
}

// Midnight when there is no date, which is the time of day a new value gets.
TimeOfDay TimeOf(const std::optional<OleDateParts>& p)
{
    return p ? TimeOfDay{p->hour, p->minute, p->second} : TimeOfDay{};
}

// Empty when the parts do not form a date that OLE can hold; Make turns that into a refusal.
std::optional<DATE> Compose(const Day& d, const TimeOfDay& t)
{
    DATE out = 0;
    if (!OleDateFromParts(d.year, d.month, d.day, t.hour, t.minute, t.second, out))
        return std::nullopt;
    return out;
}

// A date outside the OLE range (before the year 100) cannot be stored.
DATE Make(CDataExchange* pDX, const Day& d, const TimeOfDay& t)
{
    const auto date = Compose(d, t);
    if (!date)
        pDX->Fail(ddx::MsgNotDate());
    return *date;
}

// wxDateTime counts months from 0, so month 3 becomes 2 (March) here, and FromWx adds the 1 back.
wxDateTime ToWx(const Day& d)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d.day), static_cast<wxDateTime::Month>(d.month - 1), d.year);
}

Day FromWx(const wxDateTime& dt)
{
    return {dt.GetYear(), static_cast<int>(dt.GetMonth()) + 1, static_cast<int>(dt.GetDay())};
}

// What the pickers show, as text such as "2024-03-05 14:30:00"; a null pointer leaves its part
// out. Loading and storing must pass the same combination of pickers, or a remembered null would
// never match its state again.
wxString PickerState(wxDatePickerCtrl* date, wxTimePickerCtrl* time)
{
    wxString state = date ? date->GetValue().FormatISODate() : wxString();
    if (time) {
        int h = 0, m = 0, s = 0;
        time->GetTime(&h, &m, &s);
        state << wxString::Format(" %02d:%02d:%02d", h, m, s);
    }
    return state;
}

// A bound given as "%d/%m/%Y" text; none when empty (or, a caller's slip, unreadable).
std::optional<Day> Bound(const wxString& text)
{
    if (text.empty())
        return std::nullopt;
    DATE date = 0;
    const auto parts = ParseDate(text, date) ? PartsOf(date) : std::nullopt;
    if (!parts) {
        wxLogDebug("Data exchange: unreadable date bound \"%s\"", text);
        return std::nullopt;
    }
    return DayOf(*parts);
}

// Both bounds are inclusive and only the day counts: with a maxDate of "31/12/2024" that day
// passes at any hour, while 01/01/2025 is refused because its year is already greater. An empty
// bound is skipped.
void CheckBounds(CDataExchange* pDX, const Day& day, const wxString& minDate, const wxString& maxDate)
{
    if (const auto lo = Bound(minDate); lo && day.Key() < lo->Key())
        pDX->Fail(ddx::MsgDateBefore(FormatDate(*Compose(*lo, {}))));
    if (const auto hi = Bound(maxDate); hi && day.Key() > hi->Key())
        pDX->Fail(ddx::MsgDateAfter(FormatDate(*Compose(*hi, {}))));
}

// Shows a date in a date picker; null shows "none" when the picker has it, today otherwise
// (remembered as null when null is allowed).
void ShowDay(wxDatePickerCtrl* picker, const std::optional<OleDateParts>& parts, bool allowNull, wxTimePickerCtrl* time)
{
    // A real date must drop an older remembered null, since the picker may show the very day that
    // was remembered.
    if (parts) {
        ddx::ForgetNull(picker);
        picker->SetValue(ToWx(DayOf(*parts)));
    } else if (picker->HasFlag(wxDP_ALLOWNONE)) {
        picker->SetValue(wxInvalidDateTime);
    } else {
        picker->SetValue(wxDateTime::Today());
        // Where null is not allowed nothing is remembered, so the day shown counts as the user's
        // answer when stored.
        if (allowNull)
            ddx::MarkNullShown(picker, PickerState(picker, time), {picker, time});
    }
}

void ShowTime(wxTimePickerCtrl* picker, const std::optional<OleDateParts>& parts)
{
    const TimeOfDay t = TimeOf(parts);
    picker->SetTime(t.hour, t.minute, t.second);
}

// Loads or stores one date column held as an optional OLE date. The control is a date
// picker, a time picker or a date edit.
void ExchangeDate(CDataExchange* pDX, int nIDC, std::optional<DATE>& column, bool allowNull,
                  const wxString& minDate, const wxString& maxDate)
{
    wxWindow* ctrl = pDX->PrepareCtrl(nIDC);
    auto* datePicker = dynamic_cast<wxDatePickerCtrl*>(ctrl);
    auto* timePicker = dynamic_cast<wxTimePickerCtrl*>(ctrl);
    auto* edit = dynamic_cast<wxTextEntry*>(ctrl);
    if (!datePicker && !timePicker && !edit)
        return;
    // Needed when storing too: the control shows only the day or only the time, and the other half
    // comes from the column. A column of 45000.75 (15/03/2023 18:00) with the day changed to
    // 20/03/2023 becomes 45005.75.
    const auto parts = PartsOf(column);

    if (!pDX->m_bSaveAndValidate) {
        if (datePicker) {
            ShowDay(datePicker, parts, allowNull, nullptr);
        } else if (timePicker) {
            ShowTime(timePicker, parts);
            if (parts)
                ddx::ForgetNull(timePicker);
            else if (allowNull)
                ddx::MarkNullShown(timePicker, PickerState(nullptr, timePicker), {timePicker});
        } else {
            // ChangeValue, unlike SetValue, sends no text event, so loading does not look like
            // typing to the dialog's handlers.
            edit->ChangeValue(parts ? FormatDate(*column) : wxString());
        }
        return;
    }

    // Collected apart from the column, which is assigned only at the end, after every check that
    // can throw.
    std::optional<DATE> result;
    if (datePicker) {
        const wxDateTime shown = datePicker->GetValue();
        // Validity is tested first, because PickerState formats the date and a picker showing
        // "none" has no date to format.
        if (shown.IsValid() && !(allowNull && ddx::IsNullKept(datePicker, PickerState(datePicker, nullptr)))) {
            const Day day = FromWx(shown);
            CheckBounds(pDX, day, minDate, maxDate);
            result = Make(pDX, day, TimeOf(parts));
        }
    } else if (timePicker) {
        // A time picker has no empty state, so only a remembered null that is still untouched
        // leaves the result empty. Otherwise the time joins the column's day, or the OLE epoch day
        // when the column was null.
        if (!(allowNull && ddx::IsNullKept(timePicker, PickerState(nullptr, timePicker)))) {
            TimeOfDay t;
            timePicker->GetTime(&t.hour, &t.minute, &t.second);
            result = Make(pDX, parts ? DayOf(*parts) : Day{}, t);
        }
    } else {
        wxString text = edit->GetValue();
        text.Trim(true).Trim(false);
        if (!text.empty()) {
            // Prepared again as an edit, so that a refusal below also selects the typed text.
            pDX->PrepareEditCtrl(nIDC);
            DATE typed = 0;
            const auto typedParts = ParseDate(text, typed) ? PartsOf(typed) : std::nullopt;
            if (!typedParts)
                pDX->Fail(ddx::MsgNotDate());
            CheckBounds(pDX, DayOf(*typedParts), minDate, maxDate);
            result = Make(pDX, DayOf(*typedParts), TimeOf(parts));
        }
    }
    // Reached with no result by a picker showing "none" or by a blank edit; a null that was
    // remembered but is not allowed has already been stored as a value above.
    if (!result && !allowNull)
        pDX->Fail(ddx::MsgRequired());
    column = result;
}

std::optional<DATE> FromColumn(DATE value, DBSTATUS status)
{
    return ddx::IsNull(status) ? std::nullopt : std::optional<DATE>(value);
}

// Null writes 0.0, which is also a valid date (30/12/1899 at midnight), so only the status tells
// the two apart.
void ToColumn(const std::optional<DATE>& column, DATE& value, DBSTATUS& status)
{
    value = column.value_or(0.0);
    status = column ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
}

} // namespace

void DDX_OleDBDate(CDataExchange* pDX, int nIDC, DATE& value, DBSTATUS& status, BOOL bAllowNull,
                   const wxString& minDate, const wxString& maxDate)
{
    std::optional<DATE> column = FromColumn(value, status);
    ExchangeDate(pDX, nIDC, column, bAllowNull, minDate, maxDate);
    // Loading never writes the column back. When storing, a failed exchange throws before this
    // point and leaves value and status alone.
    if (pDX->m_bSaveAndValidate)
        ToColumn(column, value, status);
}

void DDX_OleDBDBDate(CDataExchange* pDX, int nIDC, DBDATE& value, DBSTATUS& status, BOOL bAllowNull,
                     const wxString& minDate, const wxString& maxDate)
{
    // A DBDATE holds no time of day, so the column enters the exchange at midnight; one that does
    // not convert to a valid date is loaded as null.
    std::optional<DATE> column;
    if (!ddx::IsNull(status)) {
        const COleDateTime date = DBDateToOleDate(value);
        if (date.GetStatus() == COleDateTime::valid)
            column = date.m_dt;
    }
    ExchangeDate(pDX, nIDC, column, bAllowNull, minDate, maxDate);
    if (!pDX->m_bSaveAndValidate)
        return;
    DBDATE stored;
    if (column && OleDateToDBDate(COleDateTime(*column), stored)) {
        value = stored;
        status = DBSTATUS_S_OK;
    } else {
        value = DBDATE{};
        status = DBSTATUS_S_ISNULL;
    }
}

void DDX_OleDBDateTime(CDataExchange* pDX, int nIDCDate, int nIDCTime, DATE& value, DBSTATUS& status,
                       BOOL bAllowNull, const wxString& minDate, const wxString& maxDate)
{
    // Looked up without PrepareCtrl, so the date picker stays the control that gets the focus when
    // a value is refused.
    auto* timePicker = pDX->m_pDlgWnd ? dynamic_cast<wxTimePickerCtrl*>(pDX->m_pDlgWnd->FindWindow(nIDCTime)) : nullptr;
    auto* datePicker = dynamic_cast<wxDatePickerCtrl*>(pDX->PrepareCtrl(nIDCDate));
    if (!datePicker || !timePicker)
        return;
    const auto parts = PartsOf(FromColumn(value, status));

    if (!pDX->m_bSaveAndValidate) {
        // The time first: a null remembered by the date picker includes what the time shows.
        ShowTime(timePicker, parts);
        ShowDay(datePicker, parts, bAllowNull, timePicker);
        return;
    }
    std::optional<DATE> result;
    const wxDateTime shown = datePicker->GetValue();
    // The remembered state covers both pickers, so changing either one makes the value real: after
    // a null shown as today at 00:00, setting only the time to 08:30 stores today at 08:30. A date
    // picker showing "none" gives null whatever the time says.
    if (shown.IsValid() && !(bAllowNull && ddx::IsNullKept(datePicker, PickerState(datePicker, timePicker)))) {
        const Day day = FromWx(shown);
        CheckBounds(pDX, day, minDate, maxDate);
        TimeOfDay t;
        timePicker->GetTime(&t.hour, &t.minute, &t.second);
        // Both halves come from the controls here, so nothing of the column's earlier date or time
        // is kept.
        result = Make(pDX, day, t);
    }
    if (!result && !bAllowNull)
        pDX->Fail(ddx::MsgRequired());
    ToColumn(result, value, status);
}
