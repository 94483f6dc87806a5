// The due-maintenance list's fill on a small register in SQLite and in PostgreSQL: which plants
// a period lists and why, and the texts of a listed row.
#include "interventions/PrintSelect.h"

#include "db/Provider.h"
#include "utl/Format.h"

#include "ReminderDb.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

using remindertest::Day;
using remindertest::ReminderDb;

namespace {

// Each test starts on a new register in the engine its parameter picks: false for SQLite, true for
// PostgreSQL. The tests add plants and visits, call printsel::Fill with a period and compare the
// rows it returns.
class PrintSelFill : public testing::TestWithParam<bool> {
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

    // A failed ASSERT here leaves this helper, not the calling test; the statement is printed with
    // the failure.
    void Exec(const std::string& sql) { ASSERT_TRUE(m_db->Exec(sql)) << sql; }
    // The assignments go into the SQL as they are, so the caller writes the quotes around texts
    // and dates.
    void Set(long plant, const std::string& assignments)
    {
        Exec("UPDATE Impianti SET " + assignments + " WHERE IDImpianto = " + std::to_string(plant));
    }

    // The listed rows by plant; fails the test when a plant is listed twice.
    std::map<long, printsel::Row> Fill(const printsel::FillOptions& options, std::vector<wxString>* towns = nullptr)
    {
        // The rows are moved into a map by plant, which loses the order of the list; a test about
        // order has to read result.rows itself.
        printsel::FillResult result;
        EXPECT_TRUE(printsel::Fill(m_db->session, options, result));
        std::map<long, printsel::Row> rows;
        for (const printsel::Row& row : result.rows)
            EXPECT_TRUE(rows.emplace(row.idImpianto, row).second) << "plant " << row.idImpianto << " listed twice";
        // Callers that do not care about the towns pass nothing, and the pointer stays null.
        if (towns)
            *towns = result.towns;
        return rows;
    }

    std::unique_ptr<ReminderDb> m_db;
};

// From 5 March 2011 at 14:00 to 12 March 2011 at 9:00: the pickers' times of day do not matter.
printsel::FillOptions MarchWeek()
{
    printsel::FillOptions o;
    // The first day counts from midnight and the last to its end: a plant due at any hour of 5 or
    // 12 March belongs to the period, although the pickers say 14:00 and 9:00.
    o.start = COleDateTime(2011, 3, 5, 14, 0, 0);
    o.end = COleDateTime(2011, 3, 12, 9, 0, 0);
    return o;
}

// These two texts are what column 13 says for a yearly maintenance and for a flue-gas test, so
// comparing them tells why a plant was listed.
const wxString kYearly = "Manutenzione ordinaria ogni anno";
const wxString kTest = "Prova fumi mezza stagione di riscaldamento";

// Each case adds one plant with its own reason to be listed or not, and a single fill judges them
// all together. The same register is then filled twice more with other options, so changing a case
// also changes what those two fills must give.
TEST_P(PrintSelFill, ListsThePlantsDueInThePeriodOncePerPlant)
{
    ReminderDb& d = *m_db;
    struct Case {
        const char* what;
        long plant;
        bool listed;          // with the options of the period and both kinds of visit counting
        wxString due;         // column 13 when listed
        wxString lastVisit;   // column 5 when listed
    };
    std::vector<Case> cases;
    // An empty last visit means that column is not compared, while the due text is compared for
    // every listed plant, empty or not.
    auto add = [&](const char* what, long plant, bool listed, const wxString& due = wxString(),
                   const wxString& last = wxString()) { cases.push_back({what, plant, listed, due, last}); };

    long p = d.AddPlant(1);
    // 365 days after 10 March 2010 is 10 March 2011, inside the period.
    d.AddVisit(p, {2010, 3, 10});
    add("yearly, due 10 March", p, true, kYearly, "10/03/2010");
    // The interval is a code and not a number of years: 60 stands for six months, counted as 183
    // days, while 1 and 2 are one and two years.
    p = d.AddPlant(60);
    d.AddVisit(p, {2010, 9, 6});
    add("six-monthly, due 183 days later on 8 March", p, true, "Manutenzione ordinaria ogni 6 mesi", "06/09/2010");
    p = d.AddPlant(2);
    // Two years count as 730 days: from 11 March 2009 to 11 March 2011.
    d.AddVisit(p, {2009, 3, 11});
    add("every two years, due 11 March", p, true, "Manutenzione ordinaria ogni 2 anni");
    p = d.AddPlant(1);
    // Due on 1 March 2011, four days before the start: what is overdue by then is not carried into
    // the period.
    d.AddVisit(p, {2010, 3, 1});
    add("due before the period", p, false);
    p = d.AddPlant(1);
    d.AddVisit(p, {2010, 3, 5}, false, true, false, 16);
    add("due on the first day, before its time of day", p, true, kYearly);
    p = d.AddPlant(1);
    // Due on 12 March 2011, a day the end picker cuts at 9:00; together with the next plant, due
    // on the 13th, it fixes the end of the period.
    d.AddVisit(p, {2010, 3, 12});
    add("due on the last day", p, true, kYearly);
    p = d.AddPlant(1);
    d.AddVisit(p, {2010, 3, 13});
    add("due the day after", p, false);
    p = d.AddPlant(1);
    // With both dates known the first firing is shown and not the older installation; the next
    // plant has the installation date alone and shows that.
    Set(p, "DataRealizzo = '2005-06-01 00:00:00', DataInstallazione = '2004-02-03 00:00:00'");
    add("never maintained, first firing", p, true, kYearly, "Mai effettuata (prima accensione: 01/06/2005)");
    // Without an interval no due date can be worked out, but a plant never maintained is listed
    // all the same, with an empty due text.
    p = d.AddPlant(std::nullopt);
    Set(p, "DataInstallazione = '2004-02-03 00:00:00'");
    add("never maintained, installed, no interval", p, true, "", "Mai effettuata (installazione: 03/02/2004)");
    const long cleaned = d.AddPlant(1);
    // This cleaning of June 2010 puts the next maintenance in June 2011, outside the period. Were
    // it passed over, the check of 10 March 2010 would bring the plant in, which is what the fill
    // without cleanings tests.
    d.AddVisit(cleaned, {2010, 6, 1}, true, false);
    d.AddVisit(cleaned, {2010, 3, 10}, false, true);
    add("newest visit a cleaning that counts", cleaned, false);
    // The test of 2008 returns each 7 March, so the one of 2011 lies in the period. The newest
    // visit falls due on 1 September 2011, so maintenance gives no reason, and the three visits
    // must still make one row.
    p = d.AddPlant(1, Day{2008, 3, 7});
    d.AddVisit(p, {2010, 9, 1});
    d.AddVisit(p, {2009, 9, 1});
    d.AddVisit(p, {2008, 9, 1});
    add("flue-gas test on 7 March, three visits", p, true, kTest, "01/09/2010");
    p = d.AddPlant(1, Day{2008, 3, 11});
    // Maintenance falls due on 8 March 2011 and the test on the 11th; the earlier of the two names
    // the reason.
    d.AddVisit(p, {2010, 3, 8});
    add("flue-gas test after a maintenance due in the period", p, true, kYearly);
    p = d.AddPlant(1, Day{2008, 3, 11});
    // Neither a cleaning nor a check, so this visit sets no due date and the test of 11 March is
    // the reason left.
    d.AddVisit(p, {2010, 3, 8}, false, false);
    add("flue-gas test, the visit due before it counts for nothing", p, true, kTest);
    // The third argument is the kind of plant; the options of the period keep the default kind, so
    // this plant is left out although it is due on 10 March.
    p = d.AddPlant(1, std::nullopt, 1);
    d.AddVisit(p, {2010, 3, 10});
    add("a plant of another kind", p, false);
    const long minusOne = d.AddPlant(1);
    d.AddVisit(minusOne, {2010, 3, 10}, false, false);
    d.AddVisit(minusOne, {2009, 3, 10});
    // The condition on the date touches the 2010 visit alone. If -1 were not read as yes, the 2009
    // visit would decide, due on 10 March 2010, and the plant would not be listed.
    Exec("UPDATE Interventi SET Pulizia = -1 WHERE IDImpianto = " + std::to_string(minusOne) +
         " AND DataIntervento > '2010-01-01 00:00:00'");
    add("a cleaning stored as -1 that counts", minusOne, true, kYearly, "10/03/2010");

    const auto rows = Fill(MarchWeek());
    for (const Case& c : cases) {
        const auto found = rows.find(c.plant);
        // An ASSERT, because the lines below read the row through the iterator and must not run
        // when it is missing.
        ASSERT_EQ(found != rows.end(), c.listed) << c.what;
        if (!c.listed)
            continue;
        EXPECT_EQ(found->second.texts[printsel::kColTipo], c.due) << c.what;
        if (!c.lastVisit.empty()) {
            EXPECT_EQ(found->second.texts[printsel::kColUltimaManutenzione], c.lastVisit) << c.what;
        }
    }
    size_t listed = 0;
    for (const Case& c : cases)
        listed += c.listed;
    // The cases cover each plant by name; the equal count also rules out a listed plant that no
    // case knows.
    EXPECT_EQ(rows.size(), listed);

    // Cleanings that do not count: the older check decides; a −1 is a cleaning as well.
    printsel::FillOptions noCleanings = MarchWeek();
    noCleanings.bCleaningsCount = false;
    const auto judged = Fill(noCleanings);
    ASSERT_TRUE(judged.count(cleaned));
    EXPECT_EQ(judged.at(cleaned).texts[printsel::kColUltimaManutenzione], "10/03/2010");
    // With cleanings set aside the 2009 visit is the one left, due a year before the period.
    EXPECT_FALSE(judged.count(minusOne));

    // "almeno una volta": the plants never maintained are left out.
    printsel::FillOptions once = MarchWeek();
    once.bAlmenoUna = true;
    const auto maintained = Fill(once);
    // The two are the plant with a first firing and the one with an installation date. The plant
    // whose visit counts for nothing stays, because it has been visited.
    EXPECT_EQ(maintained.size(), listed - 2);
    for (const auto& [plant, row] : maintained)
        EXPECT_FALSE(row.texts[printsel::kColUltimaManutenzione].StartsWith("Mai effettuata")) << plant;
}

TEST_P(PrintSelFill, TheTownFilterKeepsThatTownAndThePlantsWithoutOne)
{
    ReminderDb& d = *m_db;
    // All four get the same visit and fall due on 10 March 2011, so the town alone can tell them
    // apart.
    const long milano = d.AddPlant(1), roma = d.AddPlant(1), none = d.AddPlant(1), romaLower = d.AddPlant(1);
    for (long p : {milano, roma, none, romaLower})
        d.AddVisit(p, {2010, 3, 10});
    Set(milano, "ComuneOcc = 'Milano'");
    Set(roma, "ComuneOcc = 'Roma'");
    Set(romaLower, "ComuneOcc = 'roma'");

    std::vector<wxString> towns;
    const auto all = Fill(MarchWeek(), &towns);
    EXPECT_EQ(all.size(), 4u);
    // Each spelling is a town of its own, capital letters included, and the plant without a town
    // adds no empty entry.
    EXPECT_EQ(towns, (std::vector<wxString>{"Milano", "Roma", "roma"}));

    printsel::FillOptions inRoma = MarchWeek();
    inRoma.town = "Roma";
    const auto rows = Fill(inRoma, &towns);
    EXPECT_TRUE(rows.count(roma));
    EXPECT_TRUE(rows.count(none));
    EXPECT_FALSE(rows.count(milano));
    EXPECT_FALSE(rows.count(romaLower)); // compared exactly
    // A town that would change the query's meaning is only a value compared in code.
    inRoma.town = "x' OR '1'='1";
    // The one row is the plant without a town. Had the text reached the query as a condition, all
    // four could have come back.
    EXPECT_EQ(Fill(inRoma).size(), 1u);
}

TEST_P(PrintSelFill, AFlueGasTestOnTheTwentyNinthOfFebruaryFallsOnTheTwentyEighth)
{
    ReminderDb& d = *m_db;
    const long leap = d.AddPlant(1, Day{2008, 2, 29});
    // Due again on 1 September 2011, so for both plants the flue-gas test is the one possible
    // reason in this period.
    d.AddVisit(leap, {2010, 9, 1});
    const long march = d.AddPlant(1, Day{2008, 3, 2});
    d.AddVisit(march, {2010, 9, 1});
    printsel::FillOptions o;
    o.start = COleDateTime(2011, 2, 27, 8, 0, 0);
    // The period ends on 1 March, one day before the second plant's test of 2 March, which must
    // stay out.
    o.end = COleDateTime(2011, 3, 1, 8, 0, 0);
    const auto rows = Fill(o);
    ASSERT_TRUE(rows.count(leap));
    EXPECT_EQ(rows.at(leap).texts[printsel::kColTipo], kTest);
    EXPECT_FALSE(rows.count(march));
}

TEST_P(PrintSelFill, TheColumnsOfAListedRow)
{
    ReminderDb& d = *m_db;
    const long p = d.AddPlant(1, std::nullopt, 0, "Rossi");
    // Occupant, owner and a third person each get their own texts. The owner has no fixed
    // telephone, so a missing part of a joined text is covered as well.
    Set(p, "RagSocOcc = 'Alfa S.r.l.', TipoIndOcc = 'Via', IndirizzoOcc = 'Roma', NumCivOcc = '12', "
           "CapOcc = '20100', ComuneOcc = 'Milano', ProvinciaOcc = 'MI', TelefonoOcc = '02123', "
           "CellulareOcc = '333', CognomeTit = 'Verdi', RagSocTit = 'Beta S.p.A.', IndirizzoTit = 'Garibaldi', "
           "ComuneTit = 'Torino', CellulareTit = '347', CognomeTR = 'Bianchi', NomeTR = 'Anna', "
           "CodiceImpianto = 'IMP7', Matricola = 'M1', Modello = 'X20', Costruttore = 'Caldo', Anno = '2001'");
    Exec("INSERT INTO Bruciatori (IDImpianto, Matricola) VALUES (" + std::to_string(p) + ", 'BR-1')");
    // The second burner should leave no trace in the row: the boiler's text names BR-1 alone.
    Exec("INSERT INTO Bruciatori (IDImpianto, Matricola) VALUES (" + std::to_string(p) + ", 'BR-2')");
    Exec("INSERT INTO Manutentori (Nome, Cognome) VALUES ('Luca', 'Neri')");
    d.AddVisit(p, {2010, 3, 10});
    d.AddVisit(p, {2009, 5, 5});
    // The maintainer goes to the 2010 visit by a subselect, since the database chose his key. That
    // visit is no combustion test; the 2009 one is, stored as -1, so the last visit and the last
    // test are different days.
    Exec("UPDATE Interventi SET IDManutentore = (SELECT MAX(IDManutentore) FROM Manutentori), RendComb = 0 "
         "WHERE DataIntervento > '2010-01-01 00:00:00'");
    Exec("UPDATE Interventi SET RendComb = -1 WHERE DataIntervento < '2010-01-01 00:00:00'");

    const auto rows = Fill(MarchWeek());
    ASSERT_TRUE(rows.count(p));
    const printsel::Row& row = rows.at(p);
    // In column order, starting from 0. The occupant shows surname, name and company, while the
    // owner shows the company alone although a surname is stored too.
    const std::vector<wxString> expected = {
        "Rossi Mario - Alfa S.r.l.",
        "Via Roma, 12",
        "20100 Milano (MI)",
        "02123 - Cell. 333",
        "Cod:IMP7 - Matr:M1 (BR-1) - Mod:X20 - Costr:Caldo - Anno:2001",
        "10/03/2010",
        "05/05/2009",
        "Beta S.p.A.",
        "Garibaldi",
        "Torino",
        "Cell. 347",
        "Bianchi Anna",
        "P: Luca Neri",
        kYearly,
    };
    for (int c = 0; c < printsel::kColumns; ++c)
        EXPECT_EQ(row.texts[static_cast<size_t>(c)], expected[static_cast<size_t>(c)]) << "column " << c;
    EXPECT_EQ(row.image, 1); // not paid
    // The two dates are kept next to the texts as numbers: date5 for the last visit and date6 for
    // the last combustion test.
    EXPECT_EQ(COleDateTime(row.date5).Format("%d/%m/%Y"), "10/03/2010");
    EXPECT_EQ(COleDateTime(row.date6).Format("%d/%m/%Y"), "05/05/2009");

    // Without a combustion test, a category code or any burner.
    Exec("UPDATE Interventi SET RendComb = 0");
    // The category code takes the place of IMP7 in the boiler's text, and without burners the
    // brackets after the serial number go as well.
    Set(p, "CodCat = 'C9'");
    Exec("DELETE FROM Bruciatori");
    const printsel::Row plain = Fill(MarchWeek()).at(p);
    EXPECT_EQ(plain.texts[printsel::kColUltimaProvaFumi], "Mai effettuata");
    // Without a combustion test the date is 0, while the cell says so in words.
    EXPECT_EQ(plain.date6, 0);
    EXPECT_EQ(plain.texts[printsel::kColCaldaia], "Cod:C9 - Matr:M1 - Mod:X20 - Costr:Caldo - Anno:2001");
}

// Two visits on one day: the one entered last is the newest, whatever order the rows are stored in.
TEST_P(PrintSelFill, OfTwoVisitsOnOneDayTheOneEnteredLastCounts)
{
    const long p = m_db->AddPlant(1);
    Exec("INSERT INTO Manutentori (Nome, Cognome) VALUES ('Luca', 'Neri')");
    Exec("INSERT INTO Manutentori (Nome, Cognome) VALUES ('Anna', 'Bianchi')");
    // The keys are written by hand so that they run against the order of insertion: 900 goes in
    // first and 800 second. The higher key counts as entered last, so taking the last stored row
    // would give the wrong visit.
    const std::string visit = "INSERT INTO Interventi (IDIntervento, IDImpianto, DataIntervento, Pulizia, Controllo, "
                              "Pagato, RendComb, IDManutentore) VALUES (";
    const std::string plant = std::to_string(p);
    // The two visits differ in maintainer and in payment, so the technician's cell and the image
    // each show which one was taken.
    Exec(visit + "900, " + plant + ", '2010-03-10 00:00:00', 0, 1, 1, 0, "
                 "(SELECT IDManutentore FROM Manutentori WHERE Cognome = 'Neri'))");
    Exec(visit + "800, " + plant + ", '2010-03-10 00:00:00', 0, 1, 0, 0, "
                 "(SELECT IDManutentore FROM Manutentori WHERE Cognome = 'Bianchi'))");

    const auto rows = Fill(MarchWeek());
    ASSERT_TRUE(rows.count(p));
    EXPECT_EQ(rows.at(p).texts[printsel::kColManutentore], "P: Luca Neri");
    EXPECT_EQ(rows.at(p).image, 0); // the newest visit is paid
}

TEST_P(PrintSelFill, AFailingPlantsQueryChangesNothing)
{
    m_db->AddVisit(m_db->AddPlant(1), {2010, 3, 10});
    printsel::FillResult result;
    ASSERT_TRUE(printsel::Fill(m_db->session, MarchWeek(), result));
    ASSERT_EQ(result.rows.size(), 1u);
    // Without the visits table the next fill cannot run its query, while the result of the good
    // fill is still in hand.
    ASSERT_TRUE(m_db->Exec("DROP TABLE Interventi"));
    EXPECT_FALSE(printsel::Fill(m_db->session, MarchWeek(), result));
    // The row of the first fill is still there: a failed fill returns false and leaves the
    // caller's result as it was.
    EXPECT_EQ(result.rows.size(), 1u);
}

// On the server the list reads only the rows its rule needs (a query in the server's SQL). On a
// register of every kind of plant and visit (intervals out of range too), for each way of
// counting visits, with and without the never-maintained plants, and periods that cross a year,
// end on 28 February or on the 29th, it lists the same plants, in the same order and for the
// same reason, as the rule does over every row of every plant.
TEST_P(PrintSelFill, TheRowsReadListWhatEveryRowLists)
{
    // A fixed seed gives both engines the same register, and a failure comes back on the next run.
    std::mt19937 rng(5);
    auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // No interval, four intervals the rule may meet and two values, 0 and 1500, from outside the
    // usual range.
    const std::optional<long> intervals[] = {std::nullopt, 1, 2, 4, 60, 0, 1500};
    for (int i = 0; i < 160; ++i) {
        std::optional<Day> fumi;
        // Half the plants have a flue-gas date, and about one in eight of those falls on 29
        // February. The other days stop at 28, so they exist in every month.
        if (below(2))
            fumi = below(8) ? Day{2000 + below(10), 1 + below(12), 1 + below(28)} : Day{2008, 2, 29};
        const long p = m_db->AddPlant(intervals[below(7)], fumi);
        // From none to four visits, so plants never maintained occur too.
        for (int v = below(5); v > 0; --v)
            m_db->AddVisit(p, {2007 + below(5), 1 + below(12), 1 + below(28)}, below(2), below(2), below(2));
    }
    const std::pair<COleDateTime, COleDateTime> periods[] = {
        {COleDateTime(2011, 3, 5, 14, 0, 0), COleDateTime(2011, 3, 12, 9, 0, 0)},
        {COleDateTime(2010, 12, 20, 0, 0, 0), COleDateTime(2011, 1, 10, 0, 0, 0)},
        {COleDateTime(2011, 2, 1, 0, 0, 0), COleDateTime(2011, 2, 28, 0, 0, 0)},
        {COleDateTime(2012, 2, 27, 0, 0, 0), COleDateTime(2012, 2, 29, 0, 0, 0)},
        {COleDateTime(2009, 1, 1, 0, 0, 0), COleDateTime(2011, 6, 30, 0, 0, 0)},
    };
    using Listed = std::vector<std::pair<long, bool>>; // plant, listed for its flue-gas test
    // The three low bits are the options: 1 counts cleanings, 2 counts checks, 4 leaves out the
    // plants never maintained. For example, 5 counts cleanings but not checks and wants at least
    // one visit.
    for (int counting = 0; counting < 8; ++counting)
        for (const auto& [start, end] : periods) {
            printsel::FillOptions o;
            o.start = start;
            o.end = end;
            o.bCleaningsCount = counting & 1;
            o.bChecksCount = counting & 2;
            o.bAlmenoUna = counting & 4;
            // The rule over every row, and over the rows the server's query picks.
            auto judge = [&](const wchar_t* command) {
                Listed listed;
                CImpiantiScadSet set;
                set.m_TipoImpParam = o.tipoImp;
                EXPECT_EQ(set.OpenRowset(m_db->session, command), S_OK);
                // A new rule for each pass, so nothing it has seen of one set of rows can
                // influence the next.
                printsel::CDueRule rule(o);
                while (set.MoveNext() == S_OK) {
                    const printsel::Verdict verdict = rule.Next({RuleColumns(set), std::nullopt});
                    // Anything but Skip lists the plant, and the flag keeps whether the flue-gas
                    // test was the reason.
                    if (verdict != printsel::Verdict::Skip)
                        listed.emplace_back(set.m_IDImpianto, verdict == printsel::Verdict::Test);
                }
                return listed;
            };
            // This list is the yardstick for the period, on both engines; the picked rows and the
            // complete fill are measured against it.
            const Listed every = judge(nullptr);
            if (GetParam()) {
                // Kept in a named string because judge gets a bare pointer, which has to stay
                // valid until the rows have been read.
                const std::wstring picked = wxString::FromUTF8(printsel::DueRowsQuery(o)).ToStdWstring();
                EXPECT_EQ(judge(picked.c_str()), every);
            }
            printsel::FillResult result;
            ASSERT_TRUE(printsel::Fill(m_db->session, o, result));
            Listed read;
            for (const printsel::Row& row : result.rows)
                read.emplace_back(row.idImpianto, row.texts[printsel::kColTipo] == kTest);
            // Comparing vectors also checks the order and finds a plant listed twice, which the
            // map of the Fill helper would not show in this form.
            EXPECT_EQ(read, every) << "counting " << counting << ", " << start.Format("%Y-%m-%d") << " to "
                                   << end.Format("%Y-%m-%d");
        }
}

// The columns read after the rule, over more plants than one statement asks for: the
// maintainer of the newest visit (of one day's visits the one entered last, a visit without a
// date never the newest) and the newest visit with a combustion test (yes stored as 1 or -1),
// as every visit of the plant tells them.
TEST_P(PrintSelFill, TheSideColumnsAreThoseOfEveryVisit)
{
    std::mt19937 rng(11);
    auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // The keys are chosen by the database, so they are read back together with the text that the
    // cell should show for each maintainer.
    std::map<long, wxString> technicians;
    const char* const names[][2] = {{"Luca", "Neri"}, {"Anna", "Bianchi"}, {"Piero", "Gialli"}};
    for (const auto& name : names)
        Exec(std::string("INSERT INTO Manutentori (Nome, Cognome) VALUES ('") + name[0] + "', '" + name[1] + "')");
    {
        std::unique_ptr<db::Statement> st;
        ASSERT_EQ(m_db->session.GetConnection()->Prepare("SELECT IDManutentore, Nome, Cognome FROM Manutentori", st), S_OK);
        ASSERT_EQ(st->Execute(), S_OK);
        while (st->MoveNext() == S_OK)
            technicians[static_cast<long>(st->GetInt(0))] =
                printsel::TechnicianText(std::nullopt, wxString::FromUTF8(std::string(st->GetText(1))),
                                         wxString::FromUTF8(std::string(st->GetText(2))));
    }
    // The keys again as a vector, so that a random number can pick one.
    std::vector<long> maintainers;
    for (const auto& [id, text] : technicians)
        maintainers.push_back(id);

    // Visits of a few days, so that days repeat within a plant; some without a date, a test
    // flag or a maintainer.
    std::unique_ptr<db::Statement> insert;
    ASSERT_EQ(m_db->session.GetConnection()->Prepare(
                  "INSERT INTO Interventi (IDImpianto, DataIntervento, RendComb, IDManutentore) VALUES (?, ?, ?, ?)",
                  insert),
              S_OK);
    const int kPlants = 300;
    // One transaction around the inserts of 300 plants and their visits, so that each statement is
    // not committed by itself.
    ASSERT_EQ(m_db->session.StartTransaction(), S_OK);
    for (int i = 0; i < kPlants; ++i) {
        const long p = m_db->AddPlant(std::nullopt); // no interval: every plant is listed
        for (int v = below(5); v > 0; --v) {
            insert->BindInt(1, p);
            if (below(6)) {
                DBTIMESTAMP t{};
                // Just four dates are possible, the first of January and of February in 2008 and
                // 2009, so a plant with several visits often has two on the same day.
                t.year = static_cast<std::int16_t>(2008 + below(2));
                t.month = static_cast<std::uint16_t>(1 + below(2));
                t.day = 1;
                insert->BindDate(2, t);
            } else {
                insert->BindNull(2);
            }
            const int test = below(4);
            // 0 and 1 are stored as they are, 2 becomes -1 and 3 becomes null. Each pass binds all
            // four parameters, so no value is left over from the visit before.
            test == 3 ? insert->BindNull(3) : insert->BindInt(3, test == 2 ? -1 : test);
            // 0 leaves the visit without a maintainer, and any other number n takes the entry at n
            // - 1.
            const int who = below(static_cast<int>(maintainers.size()) + 1);
            who == 0 ? insert->BindNull(4) : insert->BindInt(4, maintainers[static_cast<size_t>(who - 1)]);
            ASSERT_EQ(insert->Execute(), S_OK);
        }
    }
    ASSERT_EQ(m_db->session.Commit(), S_OK);

    // What every visit tells: the newest visit's maintainer, the newest test's day.
    struct Newest {
        // A pair compares the date first and the key second, so the key decides between visits of
        // the same day.
        std::optional<std::pair<DATE, long>> visit; // the newest dated visit: date, key
        long undatedKey = 0;                        // the last entered of the visits without a date
        std::optional<long> maintainer;
        std::optional<DATE> test;
    };
    // Worked out visit by visit without the fill's own rules, in whatever order the rows arrive.
    std::map<long, Newest> expected;
    {
        std::unique_ptr<db::Statement> st;
        ASSERT_EQ(m_db->session.GetConnection()->Prepare(
                      "SELECT IDImpianto, IDIntervento, DataIntervento, RendComb, IDManutentore FROM Interventi", st),
                  S_OK);
        ASSERT_EQ(st->Execute(), S_OK);
        while (st->MoveNext() == S_OK) {
            Newest& n = expected[static_cast<long>(st->GetInt(0))];
            const long key = static_cast<long>(st->GetInt(1));
            const std::optional<long> who =
                st->IsNull(4) ? std::nullopt : std::optional<long>(static_cast<long>(st->GetInt(4)));
            DBTIMESTAMP ts{};
            const bool dated = !st->IsNull(2) && st->GetDate(2, ts);
            const DATE day = dated ? COleDateTime(ts.year, ts.month, ts.day, 0, 0, 0).m_dt : 0;
            if (dated && (!n.visit || std::make_pair(day, key) > *n.visit)) {
                n.visit = std::make_pair(day, key);
                // Replaced even when the newer visit has no maintainer: the cell must then be
                // empty and not fall back to an older visit's name.
                n.maintainer = who;
            } else if (!dated && !n.visit && key > n.undatedKey) {
                n.undatedKey = key;
                n.maintainer = who;
            }
            // Kept apart from the newest visit, since the last test may be an older one. Comparing
            // with 0 takes both 1 and -1 as yes, and the key is not needed because the day alone
            // is shown.
            if (dated && !st->IsNull(3) && st->GetInt(3) != 0 && (!n.test || day > *n.test))
                n.test = day;
        }
    }

    const auto rows = Fill(MarchWeek());
    ASSERT_EQ(rows.size(), static_cast<size_t>(kPlants));
    for (const auto& [plant, row] : rows) {
        // A plant that drew no visits has no entry here and is compared with an empty one: no
        // technician, no test.
        const auto it = expected.find(plant);
        const Newest none;
        const Newest& n = it == expected.end() ? none : it->second;
        const wxString technician = n.maintainer ? technicians.at(*n.maintainer) : wxString();
        EXPECT_EQ(row.texts[printsel::kColManutentore], technician) << "plant " << plant;
        EXPECT_EQ(row.texts[printsel::kColUltimaProvaFumi], n.test ? FormatDate(*n.test) : wxString("Mai effettuata"))
            << "plant " << plant;
        // The number used for sorting must agree with the text, with 0 standing for no test.
        EXPECT_EQ(row.date6, n.test.value_or(0)) << "plant " << plant;
    }
}

// Each test runs on both engines, and the name at the end of the test says which one failed.
INSTANTIATE_TEST_SUITE_P(Engines, PrintSelFill, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PostgreSQL" : "SQLite"; });

} // namespace
