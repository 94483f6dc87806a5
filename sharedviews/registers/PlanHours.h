// The hours of the work plans (a sum of SottoPiani.Ore, in days) as the side lists of the
// registers show them: whole hours, minutes and seconds, "36.00.00" for a day and a half.
#pragma once

#include <wx/string.h>

// Rounded to the nearest second, half a second away from zero; hours beyond a day are kept
// ("%d.%.2d.%.2d").
wxString FormatPlanHours(double days);
