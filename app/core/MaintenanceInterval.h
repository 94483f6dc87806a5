// The interval between a plant's ordinary maintenances and the day a visit makes the next one
// due. Every place that judges maintenance (the forgotten-maintenance check, the due list, the
// agenda) takes both from here; the agenda moves a weekend due date on top of this.
#pragma once

#include "win/oledate.h"
#include "win/types.h"

#include <optional>

namespace maint {

// Impianti.AnniVer is the number of years between maintenances; this value stands for six months.
constexpr LONG kAnniVerSixMonths = 60;

// Days between maintenances: 183 for six months, otherwise 365 per year (no leap days);
// 365 for a plant without a value.
int IntervalDays(std::optional<LONG> anniVer);

// The day the next maintenance falls due after a visit: the visit's day at midnight plus the
// interval. Invalid when the visit's date is not valid.
COleDateTime DueDate(const COleDateTime& visit, std::optional<LONG> anniVer);

} // namespace maint
