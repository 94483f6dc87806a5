// The employees' working time headless: the card's time of day both ways, a new employee's
// daily time from the company's hours, and the split of worked days into ordinary and overtime.
#include "registers/EmployeeHours.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace employees;

constexpr double kHour = 1.0 / 24;

TEST(EmployeeHours, TheWorkingTimeAsATimeOfDayAndBack)
{
    const struct {
        double days;
        int h, m, s;
    } rows[] = {
        {kDefaultDay, 8, 0, 0},                  // 0.3333… shows 08:00:00, not 07:59:59
        {7.5 * kHour, 7, 30, 0},
        {kHour / 60 * 61.5, 1, 1, 30},
        {0.4999 / 86400, 0, 0, 0},               // under half a second
        {25 * kHour, 1, 0, 0},                   // a span over a day keeps its hours within one
    };
    for (const auto& r : rows) {
        const ClockTime t = ToClock(r.days);
        EXPECT_EQ(t.hours, r.h) << r.days;
        EXPECT_EQ(t.minutes, r.m) << r.days;
        EXPECT_EQ(t.seconds, r.s) << r.days;
    }
    EXPECT_DOUBLE_EQ(FromClock({8, 0, 0}), kDefaultDay);
    EXPECT_DOUBLE_EQ(FromClock({7, 30, 15}), 7 * kHour + 30.0 / 1440 + 15.0 / 86400);
    EXPECT_EQ(FromClock({0, 0, 0}), 0.0);
    // Round trip over every minute of a day.
    for (int minute = 0; minute < 1440; ++minute) {
        const ClockTime t = ToClock(FromClock({minute / 60, minute % 60, 0}));
        ASSERT_EQ(t.hours * 60 + t.minutes, minute);
        ASSERT_EQ(t.seconds, 0);
    }
}

TEST(EmployeeHours, ANewEmployeesDayFromTheCompanysHours)
{
    const auto at = [](double hours) { return std::optional<DATE>(hours * kHour); };
    const std::optional<DATE> none;
    const struct {
        std::optional<DATE> start, end, pauseStart, pauseEnd;
        double expected;
    } rows[] = {
        {at(8), at(17), at(12), at(13), 8 * kHour},
        {at(7.5), at(17), at(12), at(13), 8.5 * kHour},
        {at(8), at(17), at(12), none, 9 * kHour},     // half a pause is no pause
        {at(8), at(17), none, none, 9 * kHour},
        {none, at(17), at(12), at(13), kDefaultDay},  // no working day: 8 hours
        {at(8), none, none, none, kDefaultDay},
    };
    for (const auto& r : rows)
        EXPECT_NEAR(NewEmployeeDay(r.start, r.end, r.pauseStart, r.pauseEnd), r.expected, 1e-12);
}

TEST(EmployeeHours, DaysSplitIntoOrdinaryAndOvertime)
{
    HoursSplit split;
    split.AddDay(10 * kHour, 8 * kHour);
    EXPECT_NEAR(split.total, 10 * kHour, 1e-12);
    EXPECT_NEAR(split.ordinary, 8 * kHour, 1e-12);
    EXPECT_NEAR(split.overtime, 2 * kHour, 1e-12);
    split.AddDay(6 * kHour, 8 * kHour); // a short day adds no overtime
    split.AddDay(8 * kHour, 8 * kHour);
    EXPECT_NEAR(split.total, 24 * kHour, 1e-12);
    EXPECT_NEAR(split.ordinary, 22 * kHour, 1e-12);
    EXPECT_NEAR(split.overtime, 2 * kHour, 1e-12);
    // Without a daily time every hour is overtime.
    HoursSplit none;
    none.AddDay(3 * kHour, 0);
    EXPECT_EQ(none.ordinary, 0);
    EXPECT_NEAR(none.overtime, 3 * kHour, 1e-12);
}

} // namespace
