/*
 * Counts plain calendar days on from the visit and touches the output only once the result has
 * proved valid.
 */
#include "agenda/MaintenanceIntervalStandIn.h"

bool MaintenanceDueDate(DATE visit, int anniVer, DATE& due)
{
    if (anniVer < 0)
        return false;
    // 2 gives 730 days, with no leap day added; 0 gives the visit's own date.
    const double days = anniVer == 60 ? 183.0 : 365.0 * anniVer;
    const DATE result = LinearToOleDate(OleDateToLinear(visit) + days);
    if (!COleDateTime(result).IsValid())
        return false;
    due = result;
    return true;
}
