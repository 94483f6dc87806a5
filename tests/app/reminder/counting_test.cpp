// The forgotten-maintenance rule on rows, and the check's reading of a real register.
#include "plants/ForgottenMaintenance.h"

#include "ReminderDb.h"
#include "db/ConnectionString.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using forgotten::Options;
using forgotten::Row;
using remindertest::Day;
using remindertest::ReminderDb;

namespace {

DBDATE D(int y, int m, int d)
{
    DBDATE r;
    r.year = static_cast<std::int16_t>(y);
    r.month = static_cast<std::uint16_t>(m);
    r.day = static_cast<std::uint16_t>(d);
    return r;
}

// A visit of a plant: a check unless told otherwise.
Row Visit(LONG plant, std::optional<LONG> anniVer, std::optional<DBDATE> day, bool pulizia = false,
          bool controllo = true, std::optional<DBDATE> dataFumi = std::nullopt)
{
    Row r;
    r.idImpianto = plant;
    r.anniVer = anniVer;
    r.dataFumi = dataFumi;
    r.dataIntervento = day;
    // The flags are set only together with a day, whatever was passed, so a row without a visit
    // carries neither.
    if (day) {
        r.pulizia = pulizia ? 1 : 0;
        r.controllo = controllo ? 1 : 0;
    }
    return r;
}

// A plant without visits: its visit columns are null.
Row NoVisit(LONG plant, std::optional<LONG> anniVer, std::optional<DBDATE> dataFumi = std::nullopt)
{
    return Visit(plant, anniVer, std::nullopt, false, false, dataFumi);
}

// The week runs from eight days before now to one day before, both at now's time of day: 15 June
// 10:30 gives 7 June 10:30 to 14 June 10:30.
TEST(ForgottenMaintenance, TheWeekEndsYesterdayAtNowsTime)
{
    const auto week = forgotten::WeekBefore(COleDateTime(2025, 6, 15, 10, 30, 0));
    EXPECT_EQ(week.start.Format("%d/%m/%Y %H:%M"), "07/06/2025 10:30");
    EXPECT_EQ(week.end.Format("%d/%m/%Y %H:%M"), "14/06/2025 10:30");
}

// Runs the rule on rows built in memory, with no database. Within a plant the rows stand newest
// first, the order in which the register is read.
TEST(ForgottenMaintenance, CountingRule)
{
    const COleDateTime june15(2025, 6, 15, 10, 0, 0); // the week: 7 June 10:00 to 14 June 10:00
    const COleDateTime march3(2025, 3, 3, 10, 0, 0);  // 23 February to 2 March 2025
    // The week is 24 February to 2 March 2024 and contains a 29 February, which the same week of
    // 2025 does not have.
    const COleDateTime march3leap(2024, 3, 3, 10, 0, 0);
    // At midnight the week starts on 7 June 00:00, so a due date of 7 June lies inside it. With
    // june15 the start is 10:00 and the same due date falls before it.
    const COleDateTime june15midnight(2025, 6, 15, 0, 0, 0);
    const Options both;
    // The first flag turns cleanings on or off, the second checks. A visit of a kind that is off
    // is passed over and the next older one is judged.
    const Options noCleanings{false, true};
    const Options noChecks{true, false};
    struct Case {
        const char* what;
        COleDateTime now;
        Options options;
        std::vector<Row> rows;
        // Can exceed the number of plants. A flue test of 10 June 2019 has its anniversary on 10
        // June 2025, inside the week, so plant 1's visits of 2023, 2022 and 2021 count one each
        // and give 3.
        int expected;
    };
    // A due date is the visit's day plus the interval. For june15, 12 June 2024 plus 365 days is
    // 12 June 2025, inside the week; 15 June 2024 gives 15 June 2025, after its end. With AnniVer
    // 60, 11 December 2024 plus 183 days is 12 June 2025. With AnniVer 2, 13 June 2023 plus 730
    // days is also 12 June 2025, one day short of the calendar date because 2024 is a leap year.
    const std::vector<Case> cases = {
        {"yearly, visited 368 days ago: due three days ago", june15, both, {Visit(1, 1, D(2024, 6, 12))}, 1},
        {"yearly, visited 365 days ago: due today", june15, both, {Visit(1, 1, D(2024, 6, 15))}, 0},
        {"yearly, visited 373 days ago: due eight days ago", june15, both, {Visit(1, 1, D(2024, 6, 7))}, 0},
        {"due eight days ago counts when the check runs at midnight", june15midnight, both,
         {Visit(1, 1, D(2024, 6, 7))}, 1},
        {"six months are 183 days", june15, both, {Visit(1, 60, D(2024, 12, 11))}, 1},
        {"yearly from the same day is not due", june15, both, {Visit(1, 1, D(2024, 12, 11))}, 0},
        {"two years are 730 days", june15, both, {Visit(1, 2, D(2023, 6, 13))}, 1},
        {"without AnniVer nothing is due", june15, both, {Visit(1, std::nullopt, D(2024, 6, 12))}, 0},
        {"never visited, no flue test: nothing", june15, both, {NoVisit(1, 1)}, 0},
        {"only the newest visit of a plant is judged", june15, both,
         {Visit(1, 1, D(2025, 1, 10)), Visit(1, 1, D(2024, 6, 12))}, 0},
        {"cleanings off: the newest cleaning is passed over", june15, noCleanings,
         {Visit(1, 1, D(2025, 1, 10), true, false), Visit(1, 1, D(2024, 6, 12))}, 1},
        {"cleanings on: the newest cleaning covers it", june15, both,
         {Visit(1, 1, D(2025, 1, 10), true, false), Visit(1, 1, D(2024, 6, 12))}, 0},
        {"checks off: the newest check is passed over", june15, noChecks,
         {Visit(1, 1, D(2025, 1, 10)), Visit(1, 1, D(2024, 6, 12), true, false)}, 1},
        {"one per plant, plants apart", june15, both,
         {Visit(1, 1, D(2024, 6, 12)), Visit(2, 60, D(2024, 12, 11)), Visit(3, 1, D(2024, 6, 15))}, 2},
        {"flue-test anniversary in the week: every old visit counts", june15, both,
         {Visit(1, 1, D(2023, 5, 1), false, true, D(2019, 6, 10)),
          Visit(1, 1, D(2022, 5, 1), false, true, D(2019, 6, 10)),
          Visit(1, 1, D(2021, 5, 1), false, true, D(2019, 6, 10))},
         3},
        {"flue-test anniversary in the week, never visited", june15, both, {NoVisit(1, 1, D(2019, 6, 10))}, 1},
        {"flue-test anniversary on or before the due date counts once", june15, both,
         {Visit(1, 1, D(2024, 6, 11), false, true, D(2019, 6, 10))}, 1},
        {"flue-test anniversary after the due date: the due date counts", june15, both,
         {Visit(1, 1, D(2024, 6, 11), false, true, D(2019, 6, 13)),
          Visit(1, 1, D(2023, 6, 11), false, true, D(2019, 6, 13))},
         2},
        {"flue-test anniversary after a due cleaning that does not count", june15, noCleanings,
         {Visit(1, 1, D(2024, 6, 11), true, false, D(2019, 6, 13))}, 1},
        {"flue-test anniversary outside the week: the due date alone", june15, both,
         {Visit(1, 1, D(2024, 6, 12), false, true, D(2019, 9, 1))}, 1},
        {"29 February in a common year: no anniversary", march3, both, {NoVisit(1, 1, D(2020, 2, 29))}, 0},
        {"29 February in a leap year", march3leap, both, {NoVisit(1, 1, D(2020, 2, 29))}, 1},
    };
    for (const Case& c : cases) {
        // EXPECT lets the remaining cases run after a failure, and the description tells which one
        // failed.
        EXPECT_EQ(forgotten::CountForgotten(c.rows, forgotten::WeekBefore(c.now), c.options), c.expected) << c.what;
    }
}

// Runs each test on a new database of its own: the parameter is true for PostgreSQL and false for
// SQLite.
class RegisterTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam()) {
            // Has to come before the scratch database is made, since that needs a server.
            REQUIRE_PG();
            m_db = ReminderDb::Postgres();
        } else {
            m_db = ReminderDb::Sqlite();
        }
    }
    std::unique_ptr<ReminderDb> m_db;
};

TEST_P(RegisterTest, TheCheckReadsOnlyTheRegisterOnAConnectionOfItsOwn)
{
    ReminderDb& d = *m_db;
    const COleDateTime now(2025, 6, 15, 10, 0, 0);
    const Options both;
    // No plants: not read.
    EXPECT_FALSE(forgotten::CheckDatabase(d.connection, now, both).bRead);

    // Due on 12 June 2025, a year of 365 days after the newer visit, and so the one plant to be
    // counted. The older visit must not add to it.
    const long due = d.AddPlant(1);
    d.AddVisit(due, {2024, 6, 12}, false, true, false, 16); // a visit with its time of day
    d.AddVisit(due, {2023, 6, 1});
    // Its next visit is due on 1 January 2026, long after the week.
    const long fine = d.AddPlant(1);
    d.AddVisit(fine, {2025, 1, 1});
    d.AddPlant(std::nullopt); // never visited
    // Has the same interval and visit as the first plant, so the count would be 2 if the kind were
    // not looked at.
    const long fridge = d.AddPlant(1, std::nullopt, 1);      // another kind, due as well
    d.AddVisit(fridge, {2024, 6, 12});

    // The check gets only the connection string and opens the database itself, while the test's
    // session stays open.
    const forgotten::Result r = forgotten::CheckDatabase(d.connection, now, both);
    EXPECT_TRUE(r.bRead);
    EXPECT_EQ(r.nCount, 1);
    EXPECT_EQ(r.week.start.Format("%d/%m/%Y"), "07/06/2025");
    EXPECT_EQ(r.week.end.Format("%d/%m/%Y"), "14/06/2025");

    // A database that cannot be opened: not read.
    EXPECT_FALSE(forgotten::CheckDatabase(db::JetConnectionString(L"/nonexistent/Brivolta.mdb"), now, both).bRead);
}

TEST_P(RegisterTest, TheCheckReadsWhilePlantsAreWritten)
{
    ReminderDb& d = *m_db;
    const COleDateTime now(2025, 6, 15, 10, 0, 0);
    const long due = d.AddPlant(1);
    d.AddVisit(due, {2024, 6, 12});

    // The worker reads on its own connection while this thread goes on writing plants, each
    // visited recently (so none is due), until the worker has ended and a few more were written.
    std::atomic<bool> bDone{false};
    // Written by the worker and read only after join, so it needs no lock; bDone is read while the
    // worker runs and is therefore atomic.
    forgotten::Result r;
    std::thread worker([&] {
        r = forgotten::CheckDatabase(d.connection, now, Options{});
        bDone = true;
    });
    int written = 0;
    // Waiting for the worker keeps the writes going for as long as it reads. The minimum of ten
    // gives some writes even when it ends at once.
    while (!bDone || written < 10) {
        // Between this line and the next the plant has no visit, and with no flue test it counts
        // for nothing. Afterwards it is due on 1 June 2026. So the count is 1 at whatever moment
        // the worker reads.
        const long plant = d.AddPlant(1, std::nullopt, 0, "Nuovo");
        d.AddVisit(plant, {2025, 6, 1});
        ++written;
    }
    worker.join();
    EXPECT_TRUE(r.bRead);
    EXPECT_EQ(r.nCount, 1);
}

// A visit recorded without a date is never a plant's newest: both engines read the plant by its
// dated visit and count it alike.
TEST_P(RegisterTest, AVisitWithoutADateIsNeverTheNewest)
{
    ReminderDb& d = *m_db;
    const COleDateTime now(2025, 6, 15, 10, 0, 0);
    const long due = d.AddPlant(1);
    d.AddVisit(due, {2024, 6, 12});
    // The date column is left out and so becomes null. AddVisit cannot write such a row, because
    // it requires a day.
    ASSERT_TRUE(d.Exec("INSERT INTO Interventi (IDImpianto, Pulizia, Controllo, Pagato) VALUES (" +
                       std::to_string(due) + ", 0, 1, 0)"));

    std::vector<Row> rows;
    ASSERT_TRUE(forgotten::ReadRegister(d.session, rows));
    ASSERT_EQ(rows.size(), 2u);
    // By default PostgreSQL sorts nulls first in descending order and SQLite sorts them last, so a
    // plain newest-first order would differ between the engines. The dated visit must lead on
    // both.
    EXPECT_TRUE(rows.front().dataIntervento.has_value());
    EXPECT_FALSE(rows.back().dataIntervento.has_value());
    // Judged by the visit of 12 June 2024, the plant is due on 12 June 2025, inside the week.
    EXPECT_EQ(forgotten::CheckDatabase(d.connection, now, Options{}).nCount, 1);
}

// The generator names each run after its engine, where the default would be an index.
INSTANTIATE_TEST_SUITE_P(Engines, RegisterTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PostgreSQL" : "SQLite"; });

} // namespace
