// The days the calendar pane shows in bold: the start day of every appointment of the shown
// range and the agenda deadline of every counted visit row, as month masks.
#pragma once

#include "agenda/AgendaDeadline.h"

#include <cstdint>
#include <vector>

namespace agenda {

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
