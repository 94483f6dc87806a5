/*
 * Hosts the month calendar, passes a chosen day to the agenda view and bolds the days that have
 * marks. A selection travels as a WM_AGENDASETDATE message with the day at midnight. The marks are
 * read again on each page change, and once at the first paint through a pending flag. Reading
 * turns the shown month into a page of days, gets one bit mask for each month on it and applies
 * only the shown month's mask.
 */
#include "agenda/CalAppBar.h"

#include "agenda/AppuntamentiView.h"
#include "agenda/CalendarMarks.h"
#include "core/MainApp.h"
#include "plants/MainMessages.h"
#include "res/resource.h"

#include <wx/utils.h>

namespace {

COleDateTime DayOf(const wxDateTime& date)
{
    // wxDateTime counts months from 0 and COleDateTime from 1.
    return COleDateTime(date.GetYear(), date.GetMonth() + 1, date.GetDay(), 0, 0, 0);
}

} // namespace

int CCalAppBar::OnCreate(const wxSize& size)
{
    // Month arrows drawn in the control's own header (no separate month and year fields
    // beside it in the pane), and the neighbouring months' days around the month.
    auto* calendar = new wxGenericCalendarCtrl;
    if (!calendar->Create(this, IDC_MONTHCAL, wxDefaultDateTime, wxPoint(0, 0), size,
                          wxCAL_MONDAY_FIRST | wxCAL_SEQUENTIAL_MONTH_SELECTION | wxCAL_SHOW_SURROUNDING_WEEKS)) {
        // A control whose creation failed has no parent to destroy it.
        delete calendar;
        return -1;
    }
    m_pMonthCal = calendar;
    SetHostedControl(calendar);
    calendar->Bind(wxEVT_CALENDAR_SEL_CHANGED, &CCalAppBar::OnMcnSelchange, this);
    calendar->Bind(wxEVT_CALENDAR_PAGE_CHANGED, &CCalAppBar::OnMcnGetdaystate, this);
    // The marks scan the register's visits: read when the calendar first paints, not while
    // the program starts with the pane hidden.
    m_bDayStatesPending = true;
    calendar->Bind(wxEVT_PAINT, &CCalAppBar::OnCalendarPaint, this);
    return 0;
}

void CCalAppBar::OnCalendarPaint(wxPaintEvent& event)
{
    event.Skip();
    if (m_bDayStatesPending)
        UpdateDayStates();
}

void CCalAppBar::OnMcnSelchange(wxCalendarEvent& event)
{
    event.Skip();
    if (!m_pView || !m_pView->GetWindow())
        return;
    SYSTEMTIME start;
    if (!DayOf(event.GetDate()).GetAsSystemTime(start))
        return;
    // The message carries the address of a local variable, which is valid only until this handler
    // returns.
    SendMessage(m_pView, WM_AGENDASETDATE, 0, reinterpret_cast<LPARAM>(&start));
}

void CCalAppBar::OnMcnGetdaystate(wxCalendarEvent& event)
{
    event.Skip();
    UpdateDayStates();
}

void CCalAppBar::UpdateDayStates()
{
    if (!m_pMonthCal)
        return;
    // Cleared before the read, because applying the marks repaints the calendar and a flag still
    // set would start another scan at that paint.
    m_bDayStatesPending = false;
    // Every plant's visits are scanned.
    wxBusyCursor wait;
    const wxDateTime shown = m_pMonthCal->GetDate();
    const agenda::CalendarPage page = agenda::PageOf(shown.GetYear(), shown.GetMonth() + 1);
    static const db::CSession none;
    const CMainApp* app = CMainApp::Current();
    const std::vector<std::uint32_t> masks =
        agenda::DayStateMasks(app ? app->m_session : none, agenda::VisitSettings::FromProfile(), page.firstYear,
                              page.firstMonth, page.count, page.first, page.last);
    const auto index = static_cast<std::size_t>(page.shownIndex);
    // An invalid page yields no masks; 0 then removes the marks of the previous month.
    ApplyDayStates(index < masks.size() ? masks[index] : 0u);
}

void CCalAppBar::ApplyDayStates(std::uint32_t mask)
{
    const wxFont bold = m_pMonthCal->GetFont().Bold();
    for (std::size_t day = 1; day <= 31; ++day) {
        if (mask & (1u << (day - 1))) {
            auto* attr = new wxCalendarDateAttr;
            attr->SetFont(bold);
            // The calendar takes ownership of the attribute.
            m_pMonthCal->SetAttr(day, attr);
        } else {
            m_pMonthCal->ResetAttr(day);
        }
    }
    m_pMonthCal->Refresh();
}
