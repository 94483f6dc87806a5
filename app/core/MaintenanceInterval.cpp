/*
 * Turns a stored number of years into days and adds them to a visit's day.
 */
#include "core/MaintenanceInterval.h"

namespace maint {

int IntervalDays(std::optional<LONG> anniVer)
{
    if (!anniVer)
        return 365;
    if (*anniVer == kAnniVerSixMonths)
        return 183;
    // A value of 2 gives 730 days.
    return 365 * static_cast<int>(*anniVer);
}

COleDateTime DueDate(const COleDateTime& visit, std::optional<LONG> anniVer)
{
    if (!visit.IsValid())
        return visit;
    return visit.DateOnly() + COleDateTimeSpan(static_cast<double>(IntervalDays(anniVer)));
}

} // namespace maint
