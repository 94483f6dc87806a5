/*
 * Converts working time between a span in days and a clock time, works out a new employee's daily
 * time from the company's hours and sums worked days into ordinary and overtime.
 */
#include "registers/EmployeeHours.h"

#include <cmath>

namespace employees {

namespace {

constexpr double kHalfSecond = 0.5 / 86400.0;

} // namespace

ClockTime ToClock(double days)
{
    // A third of a day may come out just under 28800 seconds; with the half second added,
    // truncation still gives 8:00:00.
    const double v = days + (days < 0 ? -kHalfSecond : kHalfSecond);
    const auto part = [v](double units, int modulo) {
        return static_cast<int>(static_cast<long long>(std::trunc(v * units)) % modulo);
    };
    return {part(24.0, 24), part(1440.0, 60), part(86400.0, 60)};
}

double FromClock(const ClockTime& time)
{
    return time.hours / 24.0 + time.minutes / 1440.0 + time.seconds / 86400.0;
}

double NewEmployeeDay(std::optional<DATE> startWork, std::optional<DATE> endWork, std::optional<DATE> startPause,
                      std::optional<DATE> endPause)
{
    if (!startWork || !endWork)
        return kDefaultDay;
    double day = *endWork - *startWork;
    // 08:00 to 17:00 with a pause from 12:00 to 13:00 gives 9/24 - 1/24 = 8/24.
    if (startPause && endPause)
        day -= *endPause - *startPause;
    return day;
}

void HoursSplit::AddDay(double day, double daily)
{
    total += day;
    if (day > daily) {
        ordinary += daily;
        overtime += day - daily;
    } else {
        ordinary += day;
    }
}

} // namespace employees
