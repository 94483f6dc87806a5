// The maintenance interval and due date, and the plants-with-visits record class the
// maintenance rules read, on both engines.
#include "core/MaintenanceInterval.h"
#include "core/records/ImpiantiScadSet.h"

#include "ReminderDb.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using remindertest::Day;
using remindertest::ReminderDb;

namespace {

COleDateTime At(int y, int m, int d, int h = 0, int mi = 0)
{
    return COleDateTime(y, m, d, h, mi, 0);
}

TEST(MaintenanceInterval, DaysAndDueDates)
{
    struct Case {
        std::optional<LONG> anniVer;
        COleDateTime visit;
        int days;
        COleDateTime due;
    };
    // An interval of 1, 2 or 3 is that many years of 365 days, and 60 stands apart with 183. Leap
    // days are not made up for: 1 January 2020 plus 1095 days is 31 December 2022, because 2020
    // has 366 days.
    const std::vector<Case> cases = {
        {60, At(2025, 3, 3), 183, At(2025, 9, 2)},          // six months are 183 days
        {60, At(2010, 3, 10), 183, At(2010, 9, 9)},
        {1, At(2024, 5, 31), 365, At(2025, 5, 31)},
        {1, At(2010, 3, 10, 14, 30), 365, At(2011, 3, 10)}, // the visit's time of day is dropped
        {1, At(2024, 2, 29), 365, At(2025, 2, 28)},         // no leap days
        {std::nullopt, At(2024, 6, 1), 365, At(2025, 6, 1)}, // no value: yearly
        {2, At(2023, 9, 15), 730, At(2025, 9, 14)},          // two years are 730 days, no weekend move
        {3, At(2020, 1, 1), 1095, At(2022, 12, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visit.Format("%d/%m/%Y %H:%M").ToStdString() + " AnniVer " +
                     (c.anniVer ? std::to_string(*c.anniVer) : std::string("null")));
        EXPECT_EQ(maint::IntervalDays(c.anniVer), c.days);
        const COleDateTime due = maint::DueDate(c.visit, c.anniVer);
        ASSERT_TRUE(due.IsValid());
        // Compares down to the second, so a time of day carried over from the visit, such as
        // 14:30, would fail. The texts also make the failure readable.
        EXPECT_EQ(due.Format("%d/%m/%Y %H:%M:%S"), c.due.Format("%d/%m/%Y %H:%M:%S"));
    }
    COleDateTime invalid;
    // An invalid visit date must give an invalid due date, not some date counted from a default
    // value.
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_FALSE(maint::DueDate(invalid, 1).IsValid());
}

// The parameter chooses the engine, true for PostgreSQL, and each test starts with an empty
// database.
class ImpiantiScadSetTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam()) {
            REQUIRE_PG();
            m_db = ReminderDb::Postgres();
        } else {
            m_db = ReminderDb::Sqlite();
        }
    }
    std::unique_ptr<ReminderDb> m_db;
};

// Turns the record's wide text into UTF-8, so it compares with plain literals and prints readably
// on failure.
std::string Text(const wchar_t* s)
{
    return wxString(s).ToStdString(wxConvUTF8);
}

TEST_P(ImpiantiScadSetTest, PlantsOfOneKindWithTheirVisitsNewestFirst)
{
    ReminderDb& d = *m_db;
    const long b = d.AddPlant(std::nullopt, std::nullopt, 0, "Bianchi");          // never visited
    const long a = d.AddPlant(1, Day{2020, 10, 15}, 0, "Rossi");
    // The older visit is added first, so the expected newest-first order cannot come from the
    // order of insertion.
    d.AddVisit(a, {2024, 1, 10}, /*pulizia*/ true, /*controllo*/ false, /*pagato*/ false);
    d.AddVisit(a, {2025, 2, 3}, false, true, true, /*hour*/ 15);
    const long c = d.AddPlant(60, std::nullopt, 1, "Verdi");                       // another kind
    d.AddVisit(c, {2025, 1, 1});

    CImpiantiScadSet set;
    // The parameter picks the kind of plant and must be set before the rowset is opened.
    set.m_TipoImpParam = 0;
    ASSERT_EQ(set.OpenRowset(d.session), S_OK);

    struct Row {
        long plant;
        std::optional<Day> visit;
        short pulizia, controllo, pagato;
    };
    // By plant (b was added first), the newest visit first.
    const std::vector<Row> expected = {
        {b, std::nullopt, 0, 0, 0},
        {a, Day{2025, 2, 3}, 0, 1, 1},
        {a, Day{2024, 1, 10}, 1, 0, 0},
    };
    // The expected list relies on keys growing in the order of insertion, so this is checked
    // before the rows are.
    ASSERT_LT(b, a);
    // Carries the result of the last move into the loop, which checks it before reading a row.
    // After the last expected row it must report the end, so an extra row fails as well.
    HRESULT hr = set.MoveFirst();
    for (const Row& r : expected) {
        ASSERT_EQ(hr, S_OK);
        SCOPED_TRACE("plant " + std::to_string(r.plant));
        EXPECT_EQ(set.m_IDImpianto, r.plant);
        if (r.visit) {
            // A value means something only when its status is OK, so the test stops here before
            // reading the date of a null.
            ASSERT_EQ(set.m_DataInterventoStatus, DBSTATUS_S_OK);
            EXPECT_EQ(set.m_DataIntervento.year, r.visit->year);
            EXPECT_EQ(set.m_DataIntervento.month, r.visit->month);
            EXPECT_EQ(set.m_DataIntervento.day, r.visit->day);
            EXPECT_EQ(set.m_PuliziaStatus, DBSTATUS_S_OK);
            // Flags are compared as true or false, so any value other than 0 counts as true.
            EXPECT_EQ(set.m_Pulizia != 0, r.pulizia != 0);
            EXPECT_EQ(set.m_Controllo != 0, r.controllo != 0);
            EXPECT_EQ(set.m_Pagato != 0, r.pagato != 0);
        } else {
            // A plant that was never visited still gives one row, with all its visit columns null.
            EXPECT_EQ(set.m_DataInterventoStatus, DBSTATUS_S_ISNULL);
            EXPECT_EQ(set.m_PuliziaStatus, DBSTATUS_S_ISNULL);
            EXPECT_EQ(set.m_ControlloStatus, DBSTATUS_S_ISNULL);
            EXPECT_EQ(set.m_PagatoStatus, DBSTATUS_S_ISNULL);
        }
        // Has to be repeated after each move, before the names below are compared.
        ASSERT_EQ(set.GetData(1), S_OK); // the plant's texts, read for a shown row
        if (r.plant == a) {
            EXPECT_EQ(set.m_AnniVerStatus, DBSTATUS_S_OK);
            EXPECT_EQ(set.m_AnniVer, 1);
            ASSERT_EQ(set.m_DataFumiStatus, DBSTATUS_S_OK);
            EXPECT_EQ(set.m_DataFumi.month, 10);
            EXPECT_EQ(set.m_DataFumi.day, 15);
            EXPECT_EQ(Text(set.m_CognomeOcc), "Rossi");
        } else {
            EXPECT_EQ(set.m_AnniVerStatus, DBSTATUS_S_ISNULL);
            EXPECT_EQ(set.m_DataFumiStatus, DBSTATUS_S_ISNULL);
            EXPECT_EQ(Text(set.m_CognomeOcc), "Bianchi");
        }
        EXPECT_EQ(Text(set.m_NomeOcc), "Mario");
        hr = set.MoveNext();
    }
    // The end of the rows is a success code, not an error, so it has to be compared by value.
    EXPECT_EQ(hr, DB_S_ENDOFROWSET);
    // The same object is opened again below with another kind, so the first rowset is closed
    // before that.
    set.Close();

    set.m_TipoImpParam = 1;
    ASSERT_EQ(set.OpenRowset(d.session), S_OK);
    ASSERT_EQ(set.MoveFirst(), S_OK);
    // Only plant c is of this kind and it has one visit, so a single row comes before the end.
    EXPECT_EQ(set.m_IDImpianto, c);
    EXPECT_EQ(set.m_AnniVer, 60);
    EXPECT_EQ(set.MoveNext(), DB_S_ENDOFROWSET);
    set.Close();

    set.m_TipoImpParam = 2; // no plants of the kind: opens, no first row
    ASSERT_EQ(set.OpenRowset(d.session), S_OK);
    EXPECT_EQ(set.MoveFirst(), DB_S_ENDOFROWSET);
}

INSTANTIATE_TEST_SUITE_P(Engines, ImpiantiScadSetTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PostgreSQL" : "SQLite"; });

} // namespace
