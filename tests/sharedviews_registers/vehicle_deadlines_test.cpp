// A vehicle's deadlines: the series and the step back to a working day headless, and their
// recomputation into the summary row and the reminders on both engines.
#include "AccountTotals.h"
#include "SharedSchema.h"

#include "data/DitteSet.h"
#include "db/ErrorInfo.h"
#include "registers/VehicleDeadlines.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

using shvwtest::SharedDbTest;

// Seconds are fixed at zero, so the dates in the tables below can be compared exactly as text.
COleDateTime D(int y, int m, int d, int h = 0, int min = 0)
{
    return COleDateTime(y, m, d, h, min, 0);
}

// Prints down to the second, so a lost or added time of day shows in a comparison and in the
// failure message.
std::string Text(const COleDateTime& d)
{
    return d.Format("%Y-%m-%d %H:%M:%S").ToStdString();
}

::testing::AssertionResult SameDate(const COleDateTime& got, const std::optional<COleDateTime>& want)
{
    // The status decides whether there is a date at all; it is looked at first because an invalid
    // date has no meaningful text to compare.
    const bool valid = got.GetStatus() == COleDateTime::valid;
    if (!want)
        return valid ? ::testing::AssertionFailure() << "expected no date, got " << Text(got)
                     : ::testing::AssertionSuccess();
    if (!valid)
        return ::testing::AssertionFailure() << "expected " << Text(*want) << ", got none";
    // Compared as text, not as numbers: COleDateTime holds a floating-point count of days, and two
    // sums giving the same second may differ in the last bits.
    if (Text(got) != Text(*want))
        return ::testing::AssertionFailure() << "expected " << Text(*want) << ", got "
                                             << Text(got);
    return ::testing::AssertionSuccess();
}

// A month of the term is worth the days of the calendar month it starts from, not the same day of
// the next one. So 31 January plus one month is 31 days on, 3 March 2023, or 2 March in 2024 with
// its 29 February days.
TEST(VehicleSeries, MonthlyTermsByDayCounts)
{
    const struct {
        COleDateTime start;
        int months;
        COleDateTime now;
        // Empty where no deadline is expected; SameDate then wants an invalid date.
        std::optional<COleDateTime> due;
        const char* what;
    } rows[] = {
        {D(2023, 3, 15), 12, D(2024, 3, 1), D(2024, 3, 15), "the 366 days of March 2023 to February 2024"},
        {D(2023, 3, 15), 12, D(2024, 3, 16), D(2025, 3, 15), "past: the next of the series"},
        {D(2023, 3, 15), 12, D(2024, 3, 15, 10), D(2025, 3, 15), "due today at midnight counts as past"},
        {D(2023, 1, 31), 1, D(2023, 2, 1), D(2023, 3, 3), "31 January plus 31 days"},
        {D(2024, 1, 31), 1, D(2024, 2, 1), D(2024, 3, 2), "the same in a leap year"},
        {D(2099, 2, 1), 1, D(2099, 2, 2), D(2099, 3, 1), "February 2099: 28 days"},
        {D(2023, 3, 15, 9, 15), 6, D(2023, 1, 1), D(2023, 9, 15, 9, 15), "never the start, time carried"},
        {D(2023, 3, 15), 0, D(2024, 1, 1), std::nullopt, "a zero term never reaches the present"},
        {D(2023, 3, 15), -3, D(2024, 1, 1), std::nullopt, "nor a negative one"},
    };
    for (const auto& r : rows)
        EXPECT_TRUE(SameDate(NextMonthlyDeadline(r.start, r.months, r.now), r.due)) << r.what;
    // A century year is a leap year only when 400 divides it: 2100 fails that, 2000 passes.
    EXPECT_EQ(DaysInMonth(2100, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
}

// Inspections step by whole years from the registration and drop its time of day. Registered on 10
// May 2018 with terms 4 and 2, the series is 2022, 2024, 2026. From 29 February 2016 it gives 29
// February 2020 and 28 February 2022, and the 28th then carries over to 2024.
TEST(VehicleSeries, Inspections)
{
    const struct {
        COleDateTime registration;
        int first;
        // An absent term and a zero one differ: without a value the first term is repeated, while
        // zero gives no date as soon as a second step is needed.
        std::optional<int> later;
        COleDateTime now;
        std::optional<COleDateTime> due;
        const char* what;
    } rows[] = {
        {D(2018, 5, 10, 11), 4, 2, D(2024, 6, 1), D(2026, 5, 10), "2022, 2024 past, 2026"},
        {D(2018, 5, 10), 4, std::nullopt, D(2024, 6, 1), D(2026, 5, 10), "no later term: steps of four years"},
        {D(2018, 5, 10), 4, 2, D(2022, 6, 1), D(2024, 5, 10), "later term of two years"},
        {D(2018, 5, 10), 4, std::nullopt, D(2022, 6, 1), D(2026, 5, 10), "the same without it"},
        {D(2016, 2, 29), 4, 2, D(2020, 2, 1), D(2020, 2, 29), "29 February in a leap year"},
        {D(2016, 2, 29), 4, 2, D(2020, 3, 1), D(2022, 2, 28), "then the 28th, and the series goes on"},
        {D(2016, 2, 29), 4, 2, D(2022, 3, 1), D(2024, 2, 28), "from the 28th on"},
        {D(2018, 5, 10), 0, 2, D(2024, 6, 1), std::nullopt, "no first term"},
        {D(2018, 5, 10), 4, 0, D(2024, 6, 1), std::nullopt, "a zero later term that is needed"},
        {D(2018, 5, 10), 4, 0, D(2021, 6, 1), D(2022, 5, 10), "not needed: the first inspection"},
    };
    for (const auto& r : rows)
        EXPECT_TRUE(SameDate(NextInspection(r.registration, r.first, r.later, r.now), r.due)) << r.what;
}

TEST(VehicleSeries, StepBackIsBounded)
{
    // GetDayOfWeek counts from Sunday as 1 to Saturday as 7, so these two are the weekend.
    const auto weekdays = [](const COleDateTime& d) { return d.GetDayOfWeek() != 1 && d.GetDayOfWeek() != 7; };
    // 17 March goes back over Saturday the 16th to Friday the 15th and keeps its 8:30; the next
    // line shows that a Monday is returned unchanged.
    EXPECT_TRUE(SameDate(StepBackToWorkDay(D(2024, 3, 17, 8, 30), weekdays), D(2024, 3, 15, 8, 30))); // Sunday
    EXPECT_TRUE(SameDate(StepBackToWorkDay(D(2024, 3, 18, 8, 30), weekdays), D(2024, 3, 18, 8, 30)));
    int asked = 0;
    // Counts the questions and refuses every day, as a calendar without a working day would. The
    // search must then give up and return the date it was given, not loop on.
    const auto never = [&](const COleDateTime&) { return ++asked, false; };
    EXPECT_TRUE(SameDate(StepBackToWorkDay(D(2024, 3, 17), never), D(2024, 3, 17)));
    // An upper limit of about a year of days, not an exact count.
    EXPECT_LE(asked, 367);
}

// ---- On the database ---------------------------------------------------------------------------

class VehicleDeadlines : public SharedDbTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because AddCompany already uses the session.
        SharedDbTest::SetUp();
        m_ditta = AddCompany();
    }

    // Monday to Friday at 8:30, Christmas off.
    long AddCompany()
    {
        auto ditta = std::make_unique<ANAGRAFICHE::CDitteSet>();
        ditta->m_IDDittaParam = 0;
        EXPECT_EQ(ditta->OpenRowset(m_session), S_OK);
        // Comes before the assignments below, each of which sets a value together with its length
        // and status.
        ditta->SetRowsetNull();
        wcsncpy(ditta->m_GiorniLav, L"11111000", 8);
        ditta->m_GiorniLavLength = 8 * sizeof(wchar_t);
        ditta->m_GiorniLavStatus = DBSTATUS_S_OK;
        // The index counts from zero in a year of 366 days: 335 days come before December, so the
        // 25th is day 360 and has index 359.
        ditta->m_FixDays[359] = 1;
        ditta->m_FixDaysLength = 366;
        ditta->m_FixDaysStatus = DBSTATUS_S_OK;
        // 30 December 1899 is day zero of an OLE date, so this value carries a time of day alone.
        ditta->m_OraInizioLavoro = COleDateTime(1899, 12, 30, 8, 30, 0);
        ditta->m_OraInizioLavoroLength = sizeof(DATE);
        ditta->m_OraInizioLavoroStatus = DBSTATUS_S_OK;
        EXPECT_EQ(ditta->Insert(1), S_OK);
        // Insert has read the generated key back into the record; the vehicles and the calls under
        // test refer to the company by it.
        return ditta->m_IDDitta;
    }

    // A failed ASSERT leaves this helper only, and the calling test goes on. The message narrows
    // the text character by character, which suits the plain ASCII statements used here.
    void Exec(const std::wstring& sql) { ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK) << std::string(sql.begin(), sql.end()); }

    // The caller's columns follow the three fixed ones, and the values must follow in the same
    // order. Zero for ditta means the company made in SetUp.
    long Vehicle(const std::wstring& columns, const std::wstring& values, long ditta = 0)
    {
        return Insert(L"Automezzi", L"IDAutomezzo", L"IDDitta, Nome, Targa, " + columns,
                      std::to_wstring(ditta ? ditta : m_ditta) + L", 'Furgone', 'AB123CD', " + values);
    }

    // Gives a whole result as one string, fields parted by a bar and rows ended by a semicolon,
    // such as 5|0;6|0; so a missing or extra row shows too. A failed query gives a text that no
    // expectation contains.
    std::wstring Text(const std::wstring& sql)
    {
        std::unique_ptr<db::Statement> st;
        std::string out;
        if (m_session.GetConnection()->Prepare(std::string(sql.begin(), sql.end()), st) != S_OK ||
            st->Execute() != S_OK)
            return L"<error>";
        while (st->MoveNext() == S_OK) {
            for (int c = 0; c < st->ColumnCount(); ++c)
                out += (c ? "|" : "") + (st->IsNull(c) ? std::string("NULL") : std::string(st->GetText(c)));
            out += ";";
        }
        return std::wstring(out.begin(), out.end());
    }

    COleDateTime Date(const std::wstring& sql)
    {
        std::unique_ptr<db::Statement> st;
        DBTIMESTAMP ts{};
        COleDateTime none;
        // A query that fails, finds no row or finds a null returns this invalid date, which
        // SameDate matches with std::nullopt.
        none.SetStatus(COleDateTime::invalid);
        // The order matters: the statement exists only after Prepare succeeds, and a column can be
        // read only once MoveNext has reached a row.
        if (m_session.GetConnection()->Prepare(std::string(sql.begin(), sql.end()), st) != S_OK ||
            st->Execute() != S_OK || st->MoveNext() != S_OK || st->IsNull(0) || !st->GetDate(0, ts))
            return none;
        return COleDateTime(ts);
    }

    long m_ditta = 0;
};

// 15 March 2024 is a Friday, 17 March a Sunday, 25 December 2024 a Wednesday.
TEST_P(VehicleDeadlines, DueDatesTakeTheStartOfWorkAndAWorkingDay)
{
    // Road tax: 17 March 2023 plus twelve months is Sunday 17 March 2024, moved to Friday the
    // 15th. Insurance: 25 December 2024 is marked as a holiday, so it moves to the 24th. Both take
    // the company's 8:30.
    const long v = Vehicle(L"DataBollo, MesiBollo, DataAss, MesiAss, DataImm, AnniPrimaRev",
                           L"'2023-03-17 00:00:00', 12, '2023-12-25 00:00:00', 12, NULL, 4");
    const COleDateTime now = D(2024, 1, 10);
    EXPECT_TRUE(SameDate(GetScadData(m_session, m_ditta, v, SCADDATA_BOLLO, now), D(2024, 3, 15, 8, 30)));
    EXPECT_TRUE(SameDate(GetScadData(m_session, m_ditta, v, SCADDATA_ASSICURAZIONE, D(2024, 1, 10)),
                         D(2024, 12, 24, 8, 30)));
    EXPECT_TRUE(SameDate(GetScadData(m_session, m_ditta, v, SCADDATA_REVISIONE, now), std::nullopt)); // no DataImm
    // The same vehicle with another company's number gives no date, so the company is part of the
    // look-up.
    EXPECT_TRUE(SameDate(GetScadData(m_session, m_ditta + 1, v, SCADDATA_BOLLO, now), std::nullopt)); // other company

    // A vehicle of a company whose row cannot be read keeps its unmoved date.
    const long orphan = Vehicle(L"DataBollo, MesiBollo", L"'2023-03-17 00:00:00', 12", 999);
    EXPECT_TRUE(SameDate(GetScadData(m_session, 999, orphan, SCADDATA_BOLLO, now), D(2024, 3, 17)));
}

TEST_P(VehicleDeadlines, RecomputationWritesTheSummaryAndMovesTheOpenReminders)
{
    // Insurance runs in steps of six months: 10 December 2023 is already past on 10 January, so 10
    // June 2024 is due. The inspection follows 2022 with 2024.
    const long v = Vehicle(L"DataBollo, MesiBollo, DataAss, MesiAss, DataImm, AnniPrimaRev, AnniDopoRev, KmCambioOlio",
                           L"'2023-04-10 00:00:00', 12, '2023-06-10 00:00:00', 6, '2018-05-10 00:00:00', 4, 2, 12000");
    const COleDateTime now = D(2024, 1, 10);
    ASSERT_EQ(RecalcScadenzeAutomezzi(m_session, m_ditta, v, now), S_OK);

    const std::wstring id = std::to_wstring(v);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AutoGiac WHERE IDAutomezzo = " + id).c_str()), 1);
    // The summary keeps the plain date at midnight; the reminder for the same deadline, checked
    // below, starts at 8:30.
    EXPECT_TRUE(SameDate(Date(L"SELECT DataBollo FROM AutoGiac WHERE IDAutomezzo = " + id), D(2024, 4, 10)));
    EXPECT_TRUE(SameDate(Date(L"SELECT DataAss FROM AutoGiac WHERE IDAutomezzo = " + id), D(2024, 6, 10)));
    EXPECT_TRUE(SameDate(Date(L"SELECT DataRev FROM AutoGiac WHERE IDAutomezzo = " + id), D(2024, 5, 10)));
    // There is no oil change on record yet, so the interval alone is stored.
    EXPECT_EQ(Scalar((L"SELECT CAST(Olio AS INTEGER) FROM AutoGiac WHERE IDAutomezzo = " + id).c_str()), 12000);
    EXPECT_EQ(Text(L"SELECT Tipo, Oggetto, Descrizione, Chiuso, Ricorsivo FROM Scadenze WHERE IDHelper = " + id +
                   L" ORDER BY Tipo"),
              L"5|Scadenza Bollo per Furgone AB123CD|Occorre rinnovare il bollo per Furgone AB123CD.|0|0;"
              L"6|Scadenza Assicurazione per Furgone AB123CD|Occorre rinnovare l'assicurazione per Furgone AB123CD.|0|0;"
              L"7|Revisione per Furgone AB123CD|Occorre fare la revisione di Furgone AB123CD.|0|0;");
    EXPECT_TRUE(SameDate(Date(L"SELECT DataInit FROM Scadenze WHERE Tipo = 5 AND IDHelper = " + id),
                         D(2024, 4, 10, 8, 30)));
    // The reminder ends two hours after it starts.
    EXPECT_TRUE(SameDate(Date(L"SELECT DataEnd FROM Scadenze WHERE Tipo = 5 AND IDHelper = " + id),
                         D(2024, 4, 10, 10, 30)));

    // New terms: the same rows, moved. The insurance term goes; its reminder stays as it was.
    // The user closed the inspection reminder: a new open one follows it.
    Exec(L"UPDATE Automezzi SET MesiBollo = 24, MesiAss = NULL WHERE IDAutomezzo = " + id);
    // The closed state is written as -1, and the query below expects it back as such.
    Exec(L"UPDATE Scadenze SET Chiuso = -1 WHERE Tipo = 7 AND IDHelper = " + id);
    ASSERT_EQ(RecalcScadenzeAutomezzi(m_session, m_ditta, v, now), S_OK);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AutoGiac WHERE IDAutomezzo = " + id).c_str()), 1);
    // Twenty-four months from April 2023 are 366 plus 365 days, which lands on 10 April 2025.
    EXPECT_TRUE(SameDate(Date(L"SELECT DataBollo FROM AutoGiac WHERE IDAutomezzo = " + id), D(2025, 4, 10)));
    EXPECT_TRUE(SameDate(Date(L"SELECT DataAss FROM AutoGiac WHERE IDAutomezzo = " + id), std::nullopt));
    // Type 7 appears twice, the closed reminder untouched beside a new open one; types 5 and 6
    // have kept their single rows.
    EXPECT_EQ(Text(L"SELECT Tipo, Chiuso FROM Scadenze WHERE IDHelper = " + id + L" ORDER BY Tipo, Chiuso"),
              L"5|0;6|0;7|-1;7|0;");
    EXPECT_TRUE(SameDate(Date(L"SELECT DataInit FROM Scadenze WHERE Tipo = 5 AND IDHelper = " + id),
                         D(2025, 4, 10, 8, 30)));
    EXPECT_TRUE(SameDate(Date(L"SELECT DataInit FROM Scadenze WHERE Tipo = 6 AND IDHelper = " + id),
                         D(2024, 6, 10, 8, 30)));
}

// Oil and odometer from refuelling delivery notes and accompanying invoices, with a long name
// cut to the subject's hundred characters.
TEST_P(VehicleDeadlines, OilAndOdometerReadings)
{
    // With 99 letters the subject would be 19 + 99 + 8 = 126 characters. Only the road tax has a
    // term, so there is one reminder and one length to read.
    const long v = Insert(L"Automezzi", L"IDAutomezzo", L"IDDitta, Nome, Targa, KmCambioOlio, DataBollo, MesiBollo",
                          std::to_wstring(m_ditta) + L", '" + std::wstring(99, L'N') + L"', 'AB123CD', 12000, " +
                              L"'2023-04-10 00:00:00', 12");
    // The article's type tells the readings apart: in this test 3 is fuel, 4 is oil and 0 is
    // neither.
    const long fuel = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Tipo", std::to_wstring(m_ditta) + L", 3");
    const long oil = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Tipo", std::to_wstring(m_ditta) + L", 4");
    const long other = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Tipo", std::to_wstring(m_ditta) + L", 0");
    const long causale = Insert(L"Causali", L"IDCausale", L"IDDitta", std::to_wstring(m_ditta));
    // This row ties the delivery note's reason to vehicles.
    Insert(L"CauAuto", L"IDCauAuto", L"IDCausale", std::to_wstring(causale));
    const long bolla = Insert(L"Bolle", L"IDBolla", L"IDDitta, IDCausale, Data",
                              std::to_wstring(m_ditta) + L", " + std::to_wstring(causale) + L", '2023-11-02 00:00:00'");
    // Sconto1 carries the odometer reading on these lines, and IDAutoCant names the vehicle.
    const auto row = [&](long articolo, int km) {
        Insert(L"SottoBolle", L"IDSottoBolla", L"IDBolla, IDArticolo, IDAutoCant, Sconto1",
               std::to_wstring(bolla) + L", " + std::to_wstring(articolo) + L", " + std::to_wstring(v) + L", " +
                   std::to_wstring(km));
    };
    // The next oil change is this reading plus the interval: 85000 + 12000 = 97000.
    row(oil, 85000);
    row(fuel, 120500);
    // The highest number of all, on an article that is neither fuel nor oil; it must not become
    // the odometer reading.
    row(other, 999999);
    const long cauFatt = Insert(L"Causali", L"IDCausale", L"IDDitta", std::to_wstring(m_ditta));
    // Links the invoice's reason to the delivery note's through IDCauMag, by which the invoice
    // line counts as a refuelling.
    Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, IDCauMag, TipoFatt",
           std::to_wstring(cauFatt) + L", " + std::to_wstring(causale) + L", 1");
    const long fattura = Insert(L"Fatture", L"IDFattura", L"IDDitta, IDCausale, Data",
                                std::to_wstring(m_ditta) + L", " + std::to_wstring(cauFatt) + L", '2023-12-01 00:00:00'");
    // Invoice lines name the vehicle in IDAutomezzo. At 118000 this reading is below the delivery
    // note's 120500, so it does not win yet.
    Insert(L"SottoFatture", L"IDSottoFattura", L"IDFattura, IDArticolo, IDAutomezzo, Sconto1",
           std::to_wstring(fattura) + L", " + std::to_wstring(fuel) + L", " + std::to_wstring(v) + L", 118000");

    ASSERT_EQ(RecalcScadenzeAutomezzi(m_session, m_ditta, v, D(2024, 1, 10)), S_OK);
    const std::wstring id = std::to_wstring(v);
    EXPECT_EQ(Text(L"SELECT CAST(Olio AS INTEGER), CAST(TotKm AS INTEGER) FROM AutoGiac WHERE IDAutomezzo = " + id),
              L"97000|120500;");
    EXPECT_EQ(Scalar((L"SELECT LENGTH(Oggetto) FROM Scadenze WHERE IDHelper = " + id).c_str()), 100);

    // The invoice's reading wins when it is the higher one.
    Exec(L"UPDATE SottoFatture SET Sconto1 = 130000");
    ASSERT_EQ(RecalcScadenzeAutomezzi(m_session, m_ditta, v, D(2024, 1, 10)), S_OK);
    EXPECT_EQ(Scalar((L"SELECT CAST(TotKm AS INTEGER) FROM AutoGiac WHERE IDAutomezzo = " + id).c_str()), 130000);
}

// A run over the company leaves vehicles out of service alone; a run for one does not. A
// summary row the engine refuses ends the run, and the vehicles done before keep their rows.
TEST_P(VehicleDeadlines, CompanyRunsAndARefusedSummary)
{
    const long a = Vehicle(L"DataBollo, MesiBollo, Dismesso", L"'2023-04-10 00:00:00', 12, 0");
    const long off = Vehicle(L"DataBollo, MesiBollo, Dismesso", L"'2023-04-10 00:00:00', 12, -1");
    const COleDateTime now = D(2024, 1, 10);
    // Zero for the vehicle means a run over the company; the vehicle out of service gets no
    // summary row from it.
    ASSERT_EQ(RecalcScadenzeAutomezzi(m_session, m_ditta, 0, now), S_OK);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AutoGiac"), 1);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AutoGiac WHERE IDAutomezzo = " + std::to_wstring(a)).c_str()), 1);
    ASSERT_EQ(RecalcScadenzeAutomezzi(m_session, m_ditta, off, now), S_OK);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AutoGiac"), 2);

    // Added after the first runs, so b and c have no summary row yet and need an insert, whereas a
    // already has one.
    const long b = Vehicle(L"DataBollo, MesiBollo, Dismesso", L"'2023-04-10 00:00:00', 12, 0");
    const long c = Vehicle(L"DataBollo, MesiBollo, Dismesso", L"'2023-04-10 00:00:00', 12, 0");
    const std::wstring refused = std::to_wstring(b);
    // Both triggers refuse the insert for b alone and with the same message; the engines only
    // differ in how a trigger raises an error.
    if (GetParam() == db::Engine::PostgreSQL) {
        // RETURN NEW lets the rows of other vehicles through; a BEFORE trigger returning null
        // would silently drop them.
        Exec(L"CREATE FUNCTION refuse_giac() RETURNS trigger AS $$ BEGIN IF NEW.IDAutomezzo = " + refused +
             L" THEN RAISE EXCEPTION 'riepilogo rifiutato'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        Exec(L"CREATE TRIGGER refuse BEFORE INSERT ON AutoGiac FOR EACH ROW EXECUTE FUNCTION refuse_giac()");
    } else {
        Exec(L"CREATE TRIGGER refuse BEFORE INSERT ON AutoGiac WHEN NEW.IDAutomezzo = " + refused +
             L" BEGIN SELECT RAISE(ABORT, 'riepilogo rifiutato'); END");
    }
    EXPECT_TRUE(FAILED(RecalcScadenzeAutomezzi(m_session, m_ditta, 0, now)));
    // Stops the test here if there is no record, because back() on an empty list is undefined.
    ASSERT_FALSE(db::GetLastErrorRecords().empty());
    EXPECT_NE(db::GetLastErrorRecords().back().message.find("riepilogo rifiutato"), std::string::npos);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AutoGiac WHERE IDAutomezzo = " + refused).c_str()), 0);
    // No row for c either: the run ended at b and did not go on to the next vehicle.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AutoGiac WHERE IDAutomezzo = " + std::to_wstring(c)).c_str()), 0);
    // Still one reminder for a, so the repeated run over it added no second one.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Scadenze WHERE IDHelper = " + std::to_wstring(a)).c_str()), 1);
}

SHVW_ENGINES(VehicleDeadlines);

} // namespace
