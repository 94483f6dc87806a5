// The days the calendar pane shows in bold: the start day of every appointment of the shown
// range and the agenda deadline of every counted visit row, as month masks.
#pragma once

#include "agenda/AgendaDeadline.h"

#include <cstdint>
#include <vector>

namespace agenda {

// The days a month page of the calendar shows, Monday first: six whole weeks, beginning with
// the Monday before the 1st (a whole week before when the 1st is a Monday), so that every page
// holds the end of the previous month and the start of the next. The months that have days
// on the page are firstYear/firstMonth and the `count` - 1 after it.
struct CalendarPage {
    int firstYear = 0;
    int firstMonth = 0;
    int count = 0;
    DATE first = 0; // the first day shown, at midnight
    DATE last = 0;  // the last day shown, at midnight
    int shownIndex = 0; // the mask of the page's own month
};
CalendarPage PageOf(int year, int month);

// Index of the date's month counted from (firstYear, firstMonth) across year ends.
int MonthIndex(int firstYear, int firstMonth, const COleDateTime& date);

// Sets bit (day - 1) of the date's mask when its month lies among the masks.
void MarkDay(std::vector<std::uint32_t>& masks, int firstYear, int firstMonth, const COleDateTime& date);

// `count` masks from (firstYear, firstMonth); the appointments are those from rangeFirst to
// rangeLast (the calendar's range of days). Nothing is marked when the appointments cannot be
// read; a failed visit query marks the appointments only.
std::vector<std::uint32_t> DayStateMasks(const db::CSession& session, const VisitSettings& settings, int firstYear,
                                         int firstMonth, int count, DATE rangeFirst, DATE rangeLast);

} // namespace agenda
