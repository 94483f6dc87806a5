// The calendar pane's marked days on both engines: appointments by their start day, deadlines
// by the agenda's rule with the weekend move, months counted across a year end.
#include "AgendaDb.h"

#include "agenda/CalendarMarks.h"

#include <gtest/gtest.h>

namespace {

using agendatest::AgendaDb;

DATE Day(int y, int m, int d)
{
    return COleDateTime(y, m, d, 0, 0, 0).m_dt;
}

std::uint32_t Bit(int day)
{
    return 1u << (day - 1);
}

class AgendaMarksTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(db.Open(GetParam(), error)) << error;
        settings.typeConnection = db.IsServer() ? 1 : 0;
    }

    std::vector<std::uint32_t> Masks(int year, int month, int count, DATE first, DATE last)
    {
        return agenda::DayStateMasks(db.Session(), settings, year, month, count, first, last);
    }

    AgendaDb db;
    agenda::VisitSettings settings;
};

TEST_P(AgendaMarksTest, MonthsAcrossAYearEnd)
{
    db.AddPlant({.id = 1, .anniVer = "1", .ragSocOcc = "Cliente"});
    db.AddVisit(1, "2024-01-16"); // due Wednesday 15 January 2025
    db.AddVisit(1, "2024-03-03"); // due Monday 3 March 2025: after the shown months
    db.AddVisit(1, "2023-11-20"); // due Wednesday 20 November 2024: before them
    const auto masks = Masks(2024, 12, 3, Day(2024, 11, 25), Day(2025, 3, 9));
    EXPECT_EQ(masks, (std::vector<std::uint32_t>{0, Bit(15), 0}));
}

TEST_P(AgendaMarksTest, AppointmentsByTheirStartDayAndDeadlinesOffTheWeekend)
{
    db.AddAppointment(1, "2025-05-31 09:00:00", "2025-06-02 10:00:00", "Tre giorni");
    db.AddPlant({.id = 1, .anniVer = "NULL", .ragSocOcc = "Cliente"});
    db.AddVisit(1, "2024-05-31"); // due Saturday 31 May 2025, shown on Monday 2 June
    const auto masks = Masks(2025, 5, 2, Day(2025, 4, 27), Day(2025, 7, 6));
    EXPECT_EQ(masks, (std::vector<std::uint32_t>{Bit(31), Bit(2)}));
}

TEST_P(AgendaMarksTest, NothingWhenTheAppointmentsCannotBeRead)
{
    db.AddPlant({.id = 1, .anniVer = "1", .ragSocOcc = "Cliente"});
    db.AddVisit(1, "2024-06-10");
    db.Exec("DROP TABLE Appuntamenti");
    EXPECT_EQ(Masks(2025, 6, 1, Day(2025, 6, 1), Day(2025, 6, 30)), (std::vector<std::uint32_t>{0}));
}

TEST(AgendaMarks, MonthIndex)
{
    EXPECT_EQ(agenda::MonthIndex(2024, 12, COleDateTime(2025, 1, 15, 0, 0, 0)), 1);
    EXPECT_EQ(agenda::MonthIndex(2024, 12, COleDateTime(2024, 11, 30, 0, 0, 0)), -1);
    EXPECT_EQ(agenda::MonthIndex(2024, 1, COleDateTime(2025, 1, 1, 0, 0, 0)), 12);
}

// The page of a month: six weeks from a Monday, the month's 1st never in the first column, so
// the neighbouring months always have days on it.
TEST(AgendaMarks, PageOfAMonth)
{
    struct Case {
        int year, month;
        DATE first, last;
        int firstYear, firstMonth;
    };
    const Case cases[] = {
        {2025, 6, Day(2025, 5, 26), Day(2025, 7, 6), 2025, 5},    // the 1st a Sunday
        {2024, 12, Day(2024, 11, 25), Day(2025, 1, 5), 2024, 11}, // across the year end
        {2025, 9, Day(2025, 8, 25), Day(2025, 10, 5), 2025, 8},   // the 1st a Monday: a week before
        {2021, 2, Day(2021, 1, 25), Day(2021, 3, 7), 2021, 1},    // four whole weeks of February
        {2025, 1, Day(2024, 12, 30), Day(2025, 2, 9), 2024, 12},
    };
    for (const Case& c : cases) {
        const agenda::CalendarPage page = agenda::PageOf(c.year, c.month);
        EXPECT_EQ(page.first, c.first) << c.year << "/" << c.month;
        EXPECT_EQ(page.last, c.last) << c.year << "/" << c.month;
        EXPECT_EQ(page.firstYear, c.firstYear) << c.year << "/" << c.month;
        EXPECT_EQ(page.firstMonth, c.firstMonth) << c.year << "/" << c.month;
        EXPECT_EQ(page.count, 3) << c.year << "/" << c.month;
        EXPECT_EQ(page.shownIndex, 1) << c.year << "/" << c.month;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, AgendaMarksTest, testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const testing::TestParamInfo<db::Engine>& info) {
                             return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
                         });

} // namespace
