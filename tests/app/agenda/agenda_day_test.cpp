// The agenda's day model and deadline rule on real databases of both engines: the visit query
// of the four settings, the deadline of each interval with the weekend move, the items a day
// holds (appointments that overlap it, due plants in their two-hour blocks), and Easter.
#include "AgendaDb.h"

#include "agenda/AgendaDay.h"
#include "agenda/AgendaDeadline.h"

#include "db/Command.h"
#include "utl/Format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using agenda::CAgendaDay;
using agenda::VisitSettings;
using agendatest::AgendaDb;

namespace {

// The result is an OLE date: whole days since 30 December 1899 plus the time as a fraction, so
// Day(2025, 6, 10, 15, 20) is about 45818.64. Adding a whole number moves it by that many days.
DATE Day(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return COleDateTime(y, m, d, h, min, s).m_dt;
}

// Drops the time of day, so comparisons made through it look at the calendar day alone. The same
// form serves as the date text handed to AddVisit.
std::string Ymd(DATE date)
{
    return std::string(COleDateTime(date).Format("%Y-%m-%d").mb_str());
}

// Becomes the suffix of the test's name. gtest accepts only letters, digits and underscores there,
// so the names carry no spaces or points.
std::string EngineName(const testing::TestParamInfo<db::Engine>& info)
{
    return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

// gtest builds a new fixture for each test and engine, so rows added or tables dropped in one test
// do not reach the next through db.
class AgendaDayTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        std::string error;
        // A fatal failure in SetUp keeps gtest from running the test body, so no test queries a
        // session that did not open.
        ASSERT_TRUE(db.Open(GetParam(), error)) << error;
        // VisitQuery writes its conditions by this value: 0 gives "= FALSE", 1 gives "= 0". It has
        // to match the database just opened, or the filtered queries would use the wrong form.
        settings.typeConnection = db.IsServer() ? 1 : 0;
    }

    db::CSession& Session() { return db.Session(); }

    // Returns a copy of the items, so a result outlives the next Load, while the day itself keeps
    // the selection and the hours for the test to inspect.
    std::vector<CAppuntamento> Load(CAgendaDay& day, DATE date)
    {
        day.Load(Session(), date, settings);
        return day.m_items;
    }

    // Computed items carry the plant's number in m_nID and stored ones the appointment's, so the
    // two can coincide; the type is what tells them apart.
    std::vector<CAppuntamento> Deadlines(const std::vector<CAppuntamento>& items)
    {
        std::vector<CAppuntamento> out;
        // copy_if keeps the order of the items, which the test of the blocks' order depends on.
        std::copy_if(items.begin(), items.end(), std::back_inserter(out),
                     [](const CAppuntamento& a) { return a.m_nTipo == APPUNTAMENTO_CALCOLATO; });
        return out;
    }

    AgendaDb db;
    VisitSettings settings;
};

// ---- Deadline rule -----------------------------------------------------------------------------

// Every interval with its weekend move, and values that make no date, on the engine's own rows.
TEST_P(AgendaDayTest, DeadlinesOfEachIntervalWithTheWeekendMove)
{
    struct Case {
        long plant;
        // Held as text so that NULL can be given as well as a number. "60" stands for six months;
        // the other values are years of 365 days.
        const char* anniVer;
        const char* visit;
        const char* due; // empty: no deadline
    };
    // The weekend move comes after the days are added: 31 May 2024 plus 365 is Saturday 31 May
    // 2025, so the deadline is 2 June. For plant 7 the product is 36,500,000 days, past the year
    // 9999; for plant 8 it is 730,000,000,000, more than 32 bits hold.
    const Case cases[] = {
        {1, "60", "2025-03-03", "2025-09-02"},    // six months: 183 days, a Tuesday
        {2, "NULL", "2024-05-31", "2025-06-02"},  // no value: 365 days, Saturday moved to Monday
        {3, "1", "2024-06-01", "2025-06-02"},     // one year to a Sunday, moved to Monday
        {4, "2", "2023-09-15", "2025-09-15"},     // 730 days across 29 February 2024, then Sunday
        {5, "3", "2025-01-03", "2028-01-03"},     // 1095 days to a Monday, which stays
        {6, "-1", "2025-01-01", ""},              // negative: no valid date
        {7, "100000", "2025-01-01", ""},          // beyond the date range
        {8, "2000000000", "2025-01-01", ""},      // a day count that would overflow
    };
    for (const Case& c : cases) {
        db.AddPlant({.id = c.plant, .anniVer = c.anniVer, .ragSocOcc = "Cliente"});
        db.AddVisit(c.plant, c.visit);
    }
    // Keyed by plant because the deadlines arrive in the order of the visit dates. The list per
    // plant also shows a deadline reported twice, which a single value would hide.
    std::map<long, std::vector<std::string>> found;
    ASSERT_TRUE(agenda::ForEachDeadline(Session(), settings, [&](LONG plant, DATE due) {
        found[plant].push_back(Ymd(due));
    }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plant);
        if (*c.due) {
            EXPECT_EQ(found[c.plant], std::vector<std::string>{c.due});
        } else {
            // For a plant that was not reported, operator[] creates an empty list, so a missing
            // deadline reads as empty.
            EXPECT_TRUE(found[c.plant].empty());
        }
    }
}

// A default VisitDate stands for null, and 29 February 2023 is a well-formed DBDATE for a day that
// does not exist. Both must be refused by the return value, since the date passed in is no
// evidence of success.
TEST(AgendaDeadline, EachDateFormOfAVisit)
{
    struct Case {
        const char* name;
        agenda::VisitDate value;
        const char* date; // empty: no date
    };
    const Case cases[] = {
        {"OLE date", Day(2024, 2, 29, 10, 30), "2024-02-29"},
        {"DBDATE", DBDATE{2024, 2, 29}, "2024-02-29"},
        {"DBTIMESTAMP", DBTIMESTAMP{2024, 2, 29, 10, 30, 0, 0}, "2024-02-29"},
        {"null", agenda::VisitDate(), ""},
        {"DBDATE of no day", DBDATE{2023, 2, 29}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DATE date = 0.0;
        // Fatal because the rest of the loop uses the converted date.
        ASSERT_EQ(agenda::VisitDateToOle(c.value, date), *c.date != 0);
        if (!*c.date)
            continue;
        EXPECT_EQ(Ymd(date), c.date);
        DATE due = 0.0;
        // The forms must also lead to the same deadline: 29 February 2024 plus 365 days is 28
        // February 2025, and the 10:30 carried by two of them must not push it to another day.
        ASSERT_TRUE(agenda::AgendaDeadline(date, 1, due));
        EXPECT_EQ(Ymd(due), "2025-02-28"); // a Friday
    }
}

// The engine delivers the visit date in its own form; a null or a text gives no date.
TEST_P(AgendaDayTest, VisitDatesAsTheEngineDeliversThem)
{
    db.AddVisit(1, "2024-02-29");
    // Only the plant is given, so DataIntervento stays null in this row.
    db.Exec("INSERT INTO Interventi (IDImpianto) VALUES (2)");
    db::CCommand<db::CDynamicAccessor> rows;
    // Ordering by plant puts the dated visit first and the null one second. The constant column
    // 'abc' supplies a text value in a place where a date is asked for.
    ASSERT_EQ(rows.Open(Session(), L"SELECT IDImpianto, DataIntervento, 'abc' AS Testo FROM Interventi ORDER BY IDImpianto"),
              S_OK);
    ASSERT_EQ(rows.MoveNext(), S_OK);
    DATE date = 0.0;
    // Columns count from 1: 2 is DataIntervento and 3 the text.
    EXPECT_TRUE(agenda::VisitDateToOle(agenda::ReadVisitDate(rows, 2), date));
    EXPECT_EQ(Ymd(date), "2024-02-29");
    EXPECT_FALSE(agenda::VisitDateToOle(agenda::ReadVisitDate(rows, 3), date));
    ASSERT_EQ(rows.MoveNext(), S_OK);
    EXPECT_FALSE(agenda::VisitDateToOle(agenda::ReadVisitDate(rows, 2), date));
}

TEST(AgendaDeadline, TheVisitQueryOfEachSetting)
{
    struct Case {
        // Only the value 1 lets that kind of visit count. The other values tried here, 0, 2 and
        // -1, add the condition that leaves it out, so the setting is not a plain zero or nonzero
        // flag.
        int pulizia, intervento;
        const wchar_t* file;
        const wchar_t* server;
    };
    const std::wstring head = L"SELECT DISTINCT IDImpianto, IDIntervento, DataIntervento FROM Interventi";
    const std::wstring tail = L" ORDER BY DataIntervento DESC";
    const Case cases[] = {
        {1, 1, L"", L""},
        {0, 1, L" WHERE Pulizia = FALSE", L" WHERE Pulizia = 0"},
        {1, 2, L" WHERE Controllo = FALSE", L" WHERE Controllo = 0"},
        {-1, 0, L" WHERE Pulizia = FALSE AND Controllo = FALSE", L" WHERE Pulizia = 0 AND Controllo = 0"},
    };
    for (const Case& c : cases) {
        // The whole text is compared, so the conditions, their order and the descending sort are
        // all fixed. The sort matters to the day: it decides which due plants get the early
        // blocks.
        EXPECT_EQ(agenda::VisitQuery({c.pulizia, c.intervento, 0}), head + c.file + tail);
        EXPECT_EQ(agenda::VisitQuery({c.pulizia, c.intervento, 1}), head + c.server + tail);
    }
}

TEST_P(AgendaDayTest, TheFourSettingsCountTheRightVisits)
{
    // Plant 1 cleaned, 2 checked, 3 both, 4 neither; all due on Tuesday 10 June 2025.
    const int kinds[][2] = {{1, 0}, {0, 1}, {1, 1}, {0, 0}};
    for (long plant = 1; plant <= 4; ++plant) {
        db.AddPlant({.id = plant, .anniVer = "1", .ragSocOcc = "Cliente"});
        db.AddVisit(plant, "2024-06-10", kinds[plant - 1][0], kinds[plant - 1][1]);
    }
    struct Case {
        int pulizia, intervento;
        std::vector<LONG> plants;
    };
    const Case cases[] = {{1, 1, {1, 2, 3, 4}}, {0, 1, {2, 4}}, {1, 0, {1, 4}}, {0, 0, {4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pulizia << "/" << c.intervento);
        // A copy of the fixture's settings keeps the engine's typeConnection; only the two
        // counting values change.
        VisitSettings counted = settings;
        counted.pulizia = c.pulizia;
        counted.intervento = c.intervento;
        std::vector<LONG> due = agenda::DuePlants(Session(), counted, Day(2025, 6, 10));
        // The four visits share one date, so the query's order among them is not fixed.
        std::sort(due.begin(), due.end());
        EXPECT_EQ(due, c.plants);
    }
}

// The deadlines of a range of days come from the visits the register's intervals can bring into
// it: the same deadlines, in the same order, as those of every visit that fall in the range, for
// intervals of six months to many years, none, and none that make a date, over ranges of a day,
// of a few months and across a year's end.
TEST_P(AgendaDayTest, TheDeadlinesOfARangeAreThoseOfEveryVisitInIt)
{
    // Picked by plant % 8, so 48 plants give each value six plants. 10001 years are 3,650,365
    // days, beyond the last date an OLE date can hold.
    const char* const intervals[] = {"NULL", "1", "2", "60", "0", "7", "10001", "-3"};
    for (long plant = 1; plant <= 48; ++plant) {
        db.AddPlant({.id = plant, .anniVer = intervals[plant % 8], .ragSocOcc = "Cliente"});
        // Every visit on a day of its own: no two rows tie in the order by date.
        for (long v = 0; v < 3; ++v) {
            // v * 48 + plant takes each value from 1 to 144 once, so the visits lie 23 days apart,
            // from day 23 to day 3312 after 1 January 2016, the last in January 2025.
            const long n = (v * 48 + plant) * 23;
            // The cleaning flag is set on the middle visit of each plant, so the second pass, with
            // pulizia 0, works on fewer visits than the first.
            db.AddVisit(plant, Ymd(Day(2016, 1, 1) + static_cast<double>(n)), static_cast<int>(v % 2),
                        static_cast<int>(plant % 2));
        }
    }
    // Both ends belong to the range. The single day is a Monday, so it also takes in deadlines
    // that fall on the Saturday or Sunday before and are moved onto it.
    const std::pair<DATE, DATE> ranges[] = {
        {Day(2024, 6, 10), Day(2024, 6, 10)},
        {Day(2024, 12, 1), Day(2025, 2, 28)},
        {Day(2019, 3, 1), Day(2019, 5, 31)},
        {Day(2016, 1, 1), Day(2032, 12, 31)},
    };
    std::size_t found = 0;
    for (const int pulizia : {1, 0})
        for (const auto& [first, last] : ranges) {
            SCOPED_TRACE(testing::Message() << pulizia << " " << Ymd(first) << " " << Ymd(last));
            VisitSettings counted = settings;
            counted.pulizia = pulizia;
            std::vector<std::pair<LONG, std::string>> every, ranged;
            ASSERT_TRUE(agenda::ForEachDeadline(Session(), counted, [&](LONG plant, DATE due) {
                // Compared by day number, so a time of day cannot put a deadline outside a range
                // that ends on its day.
                if (agenda::DayNumber(first) <= agenda::DayNumber(due) && agenda::DayNumber(due) <= agenda::DayNumber(last))
                    every.emplace_back(plant, Ymd(due));
            }));
            ASSERT_TRUE(agenda::ForEachDeadline(Session(), counted, first, last, [&](LONG plant, DATE due) {
                // The ranged call passes the same filter, so it may report deadlines outside the
                // range. What must hold is that none inside it is missing, repeated or out of
                // order.
                if (agenda::DayNumber(first) <= agenda::DayNumber(due) && agenda::DayNumber(due) <= agenda::DayNumber(last))
                    ranged.emplace_back(plant, Ymd(due));
            }));
            EXPECT_EQ(ranged, every);
            found += every.size();
        }
    // Two empty lists are equal too; this makes sure the comparisons had deadlines to compare.
    EXPECT_GT(found, 100u);
}

// ---- Day load ----------------------------------------------------------------------------------

TEST_P(AgendaDayTest, AppointmentsThatOverlapTheDay)
{
    db.AddAppointment(1, "2025-06-09 20:00:00", "2025-06-10 08:00:00", "Dalla sera prima");
    db.AddAppointment(2, "2025-06-10 23:00:00", "2025-06-11 01:00:00", "Fino al mattino dopo");
    // The description holds a line break, which has to come back from the database as the same two
    // characters, CR and LF.
    db.AddAppointment(3, "2025-06-10 09:00:00", "2025-06-10 10:00:00", "Nel giorno", 1, "Riga uno\r\nRiga due");
    db.AddAppointment(4, "2025-06-11 09:00:00", "2025-06-11 10:00:00", "Il giorno dopo");
    db.AddAppointment(5, "2025-06-09 09:00:00", "2025-06-09 10:00:00", "Il giorno prima");
    db.Exec("INSERT INTO Appuntamenti (IDAppuntamento, DataInit, DataEnd) VALUES (6, '2025-06-10 11:00:00', "
            "'2025-06-10 12:00:00')"); // no subject: not an item
    CAgendaDay day(Day(2025, 6, 10));
    // Set before loading, because Load decides whether the selection survives.
    day.m_nSelectedID = 3;
    // The time must not narrow the day: item 3 ended at 10:00, well before 15:20, and is still
    // expected.
    std::vector<CAppuntamento> items = Load(day, Day(2025, 6, 10, 15, 20));
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.m_nID < b.m_nID; });
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].m_nID, 1);
    EXPECT_EQ(items[1].m_nID, 2);
    EXPECT_EQ(items[2].m_nID, 3);
    EXPECT_EQ(items[2].m_strOggetto, "Nel giorno");
    EXPECT_EQ(items[2].m_strDescrizione, "Riga uno\r\nRiga due");
    EXPECT_EQ(items[2].m_nTipo, 1);
    // An item that began the evening before keeps its own start; it is not cut to the shown day.
    EXPECT_EQ(Ymd(items[0].m_dtInit), "2025-06-09");
    EXPECT_EQ(day.m_nSelectedID, 3); // a stored item keeps the selection

    // The evening item is on the next day too.
    items = Load(day, Day(2025, 6, 11));
    std::vector<LONG> ids;
    for (const auto& item : items)
        ids.push_back(item.m_nID);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<LONG>{2, 4}));
    // Item 3 is not among the items of 11 June, so its selection is dropped.
    EXPECT_EQ(day.m_nSelectedID, -1);
}

TEST_P(AgendaDayTest, WorkingHoursOnWeekdaysOnly)
{
    CAgendaDay day(Day(2025, 6, 9));
    Load(day, Day(2025, 6, 9)); // Monday
    ASSERT_TRUE(day.m_hours.start.IsValid());
    EXPECT_EQ(day.m_hours.start.GetHour(), 8);
    EXPECT_EQ(day.m_hours.end.GetHour(), 18);
    EXPECT_EQ(day.m_hours.pauseStart.GetHour(), 13);
    EXPECT_EQ(day.m_hours.pauseEnd.GetHour(), 14);
    // The same day object is loaded again after Monday, so the hours from 8 to 18 must be cleared
    // for Saturday and Sunday and not merely left unset.
    for (DATE weekend : {Day(2025, 6, 14), Day(2025, 6, 15)}) {
        Load(day, weekend);
        EXPECT_FALSE(day.m_hours.start.IsValid());
        EXPECT_FALSE(day.m_hours.end.IsValid());
    }
}

TEST_P(AgendaDayTest, EveryDuePlantGetsAPlaceInTheBlocks)
{
    // Twenty plants due on Tuesday 10 June 2025: four to each block of two hours.
    for (long plant = 1; plant <= 20; ++plant) {
        db.AddPlant({.id = plant, .anniVer = "1", .ragSocOcc = "Cliente"});
        db.AddVisit(plant, "2024-06-10");
    }
    CAgendaDay day(Day(2025, 6, 10));
    const auto items = Deadlines(Load(day, Day(2025, 6, 10)));
    // BlockQuota(20) is 4, which fills the five blocks exactly; with a smaller quota some plants
    // would have no place.
    ASSERT_EQ(items.size(), 20u);
    std::map<int, int> perBlock;
    for (const auto& item : items) {
        const COleDateTime start(item.m_dtInit), end(item.m_dtEnd);
        // Blocks start and end on whole hours of one day, so the difference of the hours is the
        // length.
        EXPECT_EQ(end.GetHour() - start.GetHour(), 2);
        EXPECT_EQ(Ymd(item.m_dtInit), "2025-06-10");
        EXPECT_EQ(item.m_strOggetto, "Manutenzione da Effettuare");
        ++perBlock[start.GetHour()];
    }
    // Comparing the whole map also rules out a block at another hour. The last one, from 16, ends
    // with the working day at 18.
    EXPECT_EQ(perBlock, (std::map<int, int>{{8, 4}, {10, 4}, {12, 4}, {14, 4}, {16, 4}}));
}

TEST(AgendaDay, BlockQuotaPlacesEveryPlantInFiveBlocks)
{
    // The expected quotas are n / 5 rounded up: 40 plants need 8 to a block, while 41 need 9,
    // since five blocks of 8 hold only 40.
    const std::pair<int, int> cases[] = {{1, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}, {10, 2}, {11, 3},
                                         {15, 3}, {16, 4}, {20, 4}, {24, 5}, {40, 8}, {41, 9}};
    for (const auto& [n, quota] : cases) {
        EXPECT_EQ(agenda::BlockQuota(n), quota) << n;
        EXPECT_GE(5 * agenda::BlockQuota(n), n) << n;
        EXPECT_GE(agenda::BlockQuota(n), n / 8 + 1) << n; // never fewer than before
    }
}

TEST_P(AgendaDayTest, EveryVisitRowCounts)
{
    // A visit of three burners is three rows: three equal items.
    db.AddPlant({.id = 1, .anniVer = "1", .ragSocOcc = "Tre Bruciatori"});
    for (int burner = 0; burner < 3; ++burner)
        db.AddVisit(1, "2024-06-10");
    // Serviced again since: the older visit's deadline still shows.
    db.AddPlant({.id = 2, .anniVer = "1", .ragSocOcc = "Rivisitato"});
    db.AddVisit(2, "2024-06-10");
    // This visit falls due on 2 December 2025, outside the loaded day, so plant 2 adds one item
    // and the total is 3 + 1.
    db.AddVisit(2, "2024-12-02");
    CAgendaDay day(Day(2025, 6, 10));
    const auto items = Deadlines(Load(day, Day(2025, 6, 10)));
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const auto& i) { return i.m_nID == 1; }), 3);
    EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const auto& i) { return i.m_nID == 2; }), 1);
    for (const auto& item : items) {
        if (item.m_nID == 1) {
            // The empty maker and model leave two spaces before "e", and the empty serial leaves
            // one at the end; the fixed words of the text stay in place.
            EXPECT_EQ(item.m_strDescrizione, "Cliente Tre Bruciatori, con caldaia  e matricola ");
        }
    }
}

TEST_P(AgendaDayTest, ClientTextFallbackAndPlaceOfAPlantWithoutNames)
{
    using Plant = AgendaDb::Plant;
    // Visits of different dates due the same day, so that the query's order is known: the
    // latest visit first (six months), then one year, then two years.
    const Plant plants[] = {
        {.id = 1, .anniVer = "60", .ragSocTit = nullptr, .costruttore = "Acme"},        // no names at all
        {.id = 2, .anniVer = "1", .ragSocOcc = "Occ Srl", .nomeOcc = "Anna", .cognomeOcc = "Rossi",
         .ragSocTit = "Tit Spa", .costruttore = "Acme", .caldaia = "Star", .matricola = "M2"},
        {.id = 3, .anniVer = "2", .nomeOcc = "Anna", .cognomeOcc = "Rossi", .ragSocTit = "Tit Spa", .caldaia = "Star"},
    };
    for (const Plant& plant : plants)
        db.AddPlant(plant);
    db.AddVisit(1, "2024-12-09"); // + 183 = 2025-06-10
    db.AddVisit(2, "2024-06-10"); // + 365
    db.AddVisit(3, "2023-06-11"); // + 730
    CAgendaDay day(Day(2025, 6, 10));
    const auto items = Deadlines(Load(day, Day(2025, 6, 10)));
    // Three plants are due and BlockQuota(3) is 1, so each takes a block of its own: 8, 10 and 12.
    // Two items remain because a plant without a client has an empty description.
    ASSERT_EQ(items.size(), 2u);
    // Plant 1 takes the 08:00 block without an item.
    EXPECT_EQ(items[0].m_nID, 2);
    EXPECT_EQ(COleDateTime(items[0].m_dtInit).GetHour(), 10);
    EXPECT_EQ(items[0].m_strDescrizione, "Cliente Occ Srl, con caldaia Acme Star e matricola M2");
    EXPECT_EQ(items[1].m_nID, 3);
    EXPECT_EQ(COleDateTime(items[1].m_dtInit).GetHour(), 12);
    // Without a maker the model stands alone, with no extra space before it.
    EXPECT_EQ(items[1].m_strDescrizione, "Cliente Anna Rossi, con caldaia Star e matricola ");
}

TEST_P(AgendaDayTest, ClientTextOfEachKindOfName)
{
    using Plant = AgendaDb::Plant;
    struct Case {
        Plant plant;
        const char* client;
    };
    // The first complete name wins, in the order ragSocOcc, nomeOcc with cognomeOcc, ragSocTit,
    // nomeTit with cognomeTit. A first name or surname alone is passed over: "Anna" without
    // cognomeOcc gives "Tit Spa".
    const Case cases[] = {
        {{.ragSocOcc = "Occ Srl", .nomeOcc = "Anna", .cognomeOcc = "Rossi", .ragSocTit = "Tit Spa"}, "Occ Srl"},
        {{.nomeOcc = "Anna", .cognomeOcc = "Rossi", .ragSocTit = "Tit Spa"}, "Anna Rossi"},
        {{.nomeOcc = "Anna", .ragSocTit = "Tit Spa", .nomeTit = "Luca"}, "Tit Spa"},
        {{.cognomeOcc = "Rossi", .nomeTit = "Luca", .cognomeTit = "Bianchi"}, "Luca Bianchi"},
    };
    long id = 0;
    for (const Case& c : cases) {
        Plant plant = c.plant;
        plant.id = ++id;
        plant.anniVer = "1";
        db.AddPlant(plant);
        db.AddVisit(id, "2024-06-10");
    }
    CAgendaDay day(Day(2025, 6, 10));
    const auto items = Deadlines(Load(day, Day(2025, 6, 10)));
    ASSERT_EQ(items.size(), std::size(cases));
    // The visits share a date, so the items' order is not fixed; the plant's number, counted from
    // 1, finds its case.
    for (const auto& item : items)
        EXPECT_EQ(item.m_strDescrizione,
                  wxString::Format("Cliente %s, con caldaia  e matricola ", cases[item.m_nID - 1].client));
}

TEST(AgendaDay, DescriptionsAreCutAt250Characters)
{
    // "Cliente " + client + ", con caldaia " + " e matricola " is 35 characters and the client.
    const wxString exact = agenda::PlantDescription(wxString('a', 215), "", "");
    EXPECT_EQ(exact.length(), 250u);
    EXPECT_FALSE(exact.EndsWith("..."));
    const wxString longer = agenda::PlantDescription(wxString('a', 216), "", "");
    EXPECT_EQ(longer.length(), 250u);
    // One character over the limit costs four: 251 become the first 247 and three points, so the
    // result is again 250 long.
    EXPECT_EQ(longer, ("Cliente " + wxString('a', 216) + ", con caldaia  e matricola ").Left(247) + "...");
    // An empty client gives an empty text even when the other parts are known.
    EXPECT_EQ(agenda::PlantDescription("", "Acme", "M1"), "");
}

TEST_P(AgendaDayTest, ALongPlantTextIsCutInTheDay)
{
    // Each part is of moderate length; together they make 35 + 100 + 101 + 50 = 286 characters,
    // the maker and model being joined by a space. The strings are named so that their c_str()
    // pointers stay valid during AddPlant.
    const std::string company(100, 'R'), maker(50, 'C'), model(50, 'M'), serial(50, 'S');
    db.AddPlant({.id = 1, .anniVer = "1", .ragSocOcc = company.c_str(), .costruttore = maker.c_str(),
                 .caldaia = model.c_str(), .matricola = serial.c_str()});
    db.AddVisit(1, "2024-06-10");
    CAgendaDay day(Day(2025, 6, 10));
    const auto items = Deadlines(Load(day, Day(2025, 6, 10)));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].m_strDescrizione.length(), 250u);
    EXPECT_TRUE(items[0].m_strDescrizione.EndsWith("..."));
}

TEST_P(AgendaDayTest, AFailedVisitQueryLeavesOnlyTheDeadlinesOut)
{
    db.AddAppointment(1, "2025-06-10 09:00:00", "2025-06-10 10:00:00", "Resta");
    db.AddPlant({.id = 1, .anniVer = "1", .ragSocOcc = "Cliente"});
    // Removes the table the visit query reads, so that query fails while the appointments can
    // still be read.
    db.Exec("DROP TABLE Interventi");
    CAgendaDay day(Day(2025, 6, 10));
    const auto items = Load(day, Day(2025, 6, 10));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].m_nID, 1);
    // The false return separates a failed query from one that finds no deadline, which the empty
    // callback could not show.
    EXPECT_FALSE(agenda::ForEachDeadline(Session(), settings, [](LONG, DATE) {}));
}

TEST_P(AgendaDayTest, AComputedDeadlineNeverKeepsTheSelection)
{
    db.AddPlant({.id = 7, .anniVer = "1", .ragSocOcc = "Cliente"});
    db.AddVisit(7, "2024-06-10");
    CAgendaDay day(Day(2025, 6, 10));
    // The same number as the plant: a comparison by number alone would take the computed item for
    // the selected appointment and keep the selection.
    day.m_nSelectedID = 7;
    const auto items = Load(day, Day(2025, 6, 10));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(day.m_nSelectedID, -1);
}

// Runs the TEST_P cases once on each engine; the plain TEST cases need no database and run once.
INSTANTIATE_TEST_SUITE_P(Engines, AgendaDayTest, testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         EngineName);

// ---- Easter ------------------------------------------------------------------------------------

TEST(AgendaDay, EasterOverThreeCenturies)
{
    // 22 March and 25 April are the earliest and latest dates Easter can have. The dates before
    // 1900 are negative OLE dates, and 2100 is a century year without a leap day.
    const std::pair<int, const char*> cases[] = {
        {1818, "1818-03-22"}, {1943, "1943-04-25"}, {1961, "1961-04-02"}, {2000, "2000-04-23"},
        {2024, "2024-03-31"}, {2025, "2025-04-20"}, {2038, "2038-04-25"}, {2100, "2100-03-28"},
    };
    for (const auto& [year, date] : cases) {
        const COleDateTime easter(agenda::ComputeEaster(year));
        EXPECT_EQ(Ymd(easter.m_dt), date);
        EXPECT_EQ(easter.GetHour(), 0);
        EXPECT_EQ(easter.GetDayOfWeek(), 1); // a Sunday
    }
}

TEST(AgendaDay, EasterFollowsTheShownYear)
{
    // No Load here: the constructor alone must set Easter for the year of its date.
    CAgendaDay day(Day(2025, 6, 10));
    EXPECT_EQ(day.m_nEasterYear, 2025);
    EXPECT_EQ(Ymd(day.m_easter.m_dt), "2025-04-20");
}

} // namespace
