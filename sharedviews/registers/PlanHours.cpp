/*
 * Turns a fraction of days into signed hours, minutes and seconds.
 */
#include "registers/PlanHours.h"

#include <cmath>
#include <cstdlib>

wxString FormatPlanHours(double days)
{
    const long long seconds = std::llround(days * 86400.0); // halves away from zero
    const long long whole = std::llabs(seconds);
    const int hours = static_cast<int>(whole / 3600);
    const int minutes = static_cast<int>(whole / 60 % 60);
    const int secs = static_cast<int>(whole % 60);
    // The sign follows the rounded seconds: -0.000001 days prints "0.00.00", without a minus.
    return wxString::Format("%s%d.%.2d.%.2d", seconds < 0 ? "-" : "", hours, minutes, secs);
}
