/*
 * Works out which days the calendar page covers and collects the marked ones as one 32-bit mask
 * per month. PageOf supplies the first month, the month count and the day range that DayStateMasks
 * takes. Appointments and visit deadlines both go through MarkDay, which drops invalid dates and
 * months outside the masks, so neither source has to check its dates.
 */
#include "agenda/CalendarMarks.h"

#include "core/records/AppuntamentiList.h"

namespace agenda {

CalendarPage PageOf(int year, int month)
{
    constexpr int kDaysShown = 6 * 7;
    const COleDateTime firstOfMonth(year, month, 1, 0, 0, 0);
    CalendarPage page;
    if (!firstOfMonth.IsValid())
        return page;
    // Days since Monday: Monday (2) gives 0, Sunday (1) gives 6.
    const int fromMonday = (firstOfMonth.GetDayOfWeek() + 5) % 7; // GetDayOfWeek: 1 Sunday .. 7 Saturday
    const double start = OleDateToLinear(firstOfMonth.m_dt) - (fromMonday == 0 ? 7 : fromMonday);
    const COleDateTime first(LinearToOleDate(start));
    const COleDateTime last(LinearToOleDate(start + kDaysShown - 1));
    if (!first.IsValid() || !last.IsValid())
        return page;
    page.firstYear = first.GetYear();
    page.firstMonth = first.GetMonth();
    // January 2024 starts on a Monday, so its page runs from 25 December to 4 February: count is
    // 12 + (2 - 12) + 1 = 3 and shownIndex is 1.
    page.count = MonthIndex(page.firstYear, page.firstMonth, last) + 1;
    page.first = first.m_dt;
    page.last = last.m_dt;
    page.shownIndex = MonthIndex(page.firstYear, page.firstMonth, firstOfMonth);
    return page;
}

int MonthIndex(int firstYear, int firstMonth, const COleDateTime& date)
{
    return (date.GetYear() - firstYear) * 12 + (date.GetMonth() - firstMonth);
}

void MarkDay(std::vector<std::uint32_t>& masks, int firstYear, int firstMonth, const COleDateTime& date)
{
    if (!date.IsValid())
        return;
    const int index = MonthIndex(firstYear, firstMonth, date);
    if (index >= 0 && index < static_cast<int>(masks.size()))
        masks[static_cast<std::size_t>(index)] |= 1u << (date.GetDay() - 1);
}

std::vector<std::uint32_t> DayStateMasks(const db::CSession& session, const VisitSettings& settings, int firstYear,
                                         int firstMonth, int count, DATE rangeFirst, DATE rangeLast)
{
    std::vector<std::uint32_t> masks(static_cast<std::size_t>(std::max(count, 0)), 0u);
    CAppuntamentiList list;
    list.m_DataInitParam = rangeFirst;
    list.m_DataEndParam = rangeLast;
    if (list.OpenRowset(session) != S_OK)
        return masks;
    // Rows whose start date is null or could not be read are passed over.
    while (list.MoveNext() == S_OK)
        if (list.m_DataInitStatus == DBSTATUS_S_OK)
            MarkDay(masks, firstYear, firstMonth, COleDateTime(list.m_DataInit));
    list.Close();
    if (count <= 0)
        return masks;
    // Only the deadlines of the months the masks cover: the first day of the first month to the
    // day before the month after the last.
    const int after = firstMonth - 1 + count;
    const COleDateTime from(firstYear, firstMonth, 1, 0, 0, 0);
    // From December 2023 with count 3, after is 14, which gives 1 March 2024.
    const COleDateTime next(firstYear + after / 12, after % 12 + 1, 1, 0, 0, 0);
    const auto mark = [&](LONG, DATE due) { MarkDay(masks, firstYear, firstMonth, COleDateTime(due)); };
    if (from.IsValid() && next.IsValid())
        ForEachDeadline(session, settings, from.m_dt, (next - COleDateTimeSpan(1.0)).m_dt, mark);
    else
        ForEachDeadline(session, settings, mark);
    return masks;
}

} // namespace agenda
