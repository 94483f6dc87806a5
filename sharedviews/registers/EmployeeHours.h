// An employee's working time as the employees' register keeps it: a span in days, as
// Dipendenti.OreLav and SottoPiani.Ore hold it (8 hours is one third of a day), shown as a time
// of day on the card and split into ordinary and overtime hours in the side lists.
#pragma once

#include "win/oledate.h"

#include <optional>

namespace employees {

// The daily working time of an employee who has none: 8 hours.
constexpr double kDefaultDay = 1.0 / 3.0;

struct ClockTime {
    int hours = 0, minutes = 0, seconds = 0;
};

// A span as the card's time picker shows it, rounded to the nearest second (half a second
// away from zero), the hours taken within one day.
ClockTime ToClock(double days);
// The span of a time of day; zero or less means no working time at all.
double FromClock(const ClockTime& time);

// A new employee's daily working time from the company's times: end less start of work, less
// the pause when both its ends are known; 8 hours when either working time is missing.
double NewEmployeeDay(std::optional<DATE> startWork, std::optional<DATE> endWork, std::optional<DATE> startPause,
                      std::optional<DATE> endPause);

// The hours worked over several days against a daily working time: every day adds to the total,
// up to the daily time to the ordinary hours and the rest to the overtime.
struct HoursSplit {
    double total = 0, ordinary = 0, overtime = 0;
    void AddDay(double day, double daily);
};

} // namespace employees
