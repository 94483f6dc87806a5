// Document numbers on both engines: the next number of a series and year, the duplicate check,
// and the confirmation under the series' lock between workstations sharing one database.
#include "DocFixtureTest.h"

#include "data/NextNumeroOrdine.h"
#include "data/schema/SharedSchema.h"
#include "docpages/DocNumbering.h"
#include "framework/BoundQuery.h"

#include "db/Dialect.h"
#include "db/DraftTables.h"
#include "db/SchemaDef.h"
#include "db/Utf8.h"
#include "win/oledate.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

using docpages::NumberConfirm;
using docpages::NumberUse;
using namespace std::chrono_literals;

// Adds an empty series 7 beside the fixture's series 0. The helpers that store and propose take
// the session as an argument, so one test can play two workstations on the same database.
class DocNumberingTest : public docpagestest::DocFixtureTest {
protected:
    void SetUp() override
    {
        DocFixtureTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::wstring d = std::to_wstring(fx.ditta);
        // The fourth value is the series. No document uses this causal yet, so the first number
        // proposed for it is "1" in whatever year.
        serie7 = Insert(L"Causali", L"IDCausale", L"Codice, Descrizione, IDDitta, Numerazione, Tipo",
                        L"'S7', 'Serie sette', " + d + L", 7, 1");
        completa = C("completa");
    }

    // A stored document of the causal with this number, dated in that year.
    void Store(db::CSession& session, bool invoice, long ditta, long causale, int year, const wchar_t* numero)
    {
        // The table name is joined into the text because a parameter cannot stand for it; the
        // values are bound. The date is in mid June, far from the edges of the year.
        const std::wstring sql = std::wstring(L"INSERT INTO ") + (invoice ? L"Fatture" : L"Bolle") +
                                 L" (Aspetto, Data, IDCausale, IDDitta, NumColli, Numero, Valuta) "
                                 L"VALUES ('VISIBILE', ?, ?, ?, 1, ?, 1)";
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(shvw::ExecuteBound(session, sql.c_str(),
                                     {COleDateTime(year, 6, 15, 0, 0, 0), LONG(causale), LONG(ditta), std::wstring(numero)}),
                  S_OK);
    }
    void Store(bool invoice, long ditta, long causale, int year, const wchar_t* numero)
    {
        Store(m_session, invoice, ditta, causale, year, numero);
    }
    // A proposal reserves nothing: two sessions that ask before either saves get the same number.
    // ConfirmDocNumber is what settles it.
    wxString Next(db::CSession& session, bool invoice, long ditta, int year, short serie)
    {
        return docpages::NextDocNumber(session, invoice, ditta, year, serie);
    }
    // proposed tells where the number came from: a proposed one may be replaced when it is taken,
    // a typed one (false) is refused and left as it was.
    docpages::DocNumberToConfirm Doc(long causale, const wxString& numero, bool proposed, bool invoice = false)
    {
        docpages::DocNumberToConfirm doc;
        doc.invoice = invoice;
        doc.idDitta = fx.ditta;
        doc.idCausale = causale;
        doc.data = COleDateTime(2026, 6, 15, 0, 0, 0);
        doc.numero = numero;
        doc.proposed = proposed;
        return doc;
    }
    // Another workstation: a connection of its own on the same database.
    std::unique_ptr<db::CSession> OtherSession()
    {
        auto session = std::make_unique<db::CSession>();
        // EXPECT rather than ASSERT because the function returns a value. The session closes with
        // its owner, so a test must keep the pointer for as long as the workstation is needed.
        EXPECT_EQ(session->Open(m_dataSource), S_OK);
        return session;
    }

    // Ids of two causals of fx.ditta: serie7 numbers in series 7, completa in series 0.
    long serie7 = 0, completa = 0;
};

TEST_P(DocNumberingTest, NextNumberCountsOnlyTheSeriesYearAndCompanyWholeNumbers)
{
    // The fixture holds delivery note "1" and invoice "1" of series 0 in 2026.
    for (bool invoice : {false, true}) {
        SCOPED_TRACE(invoice ? "fattura" : "bolla");
        EXPECT_EQ(Next(m_session, invoice, fx.ditta, 2025, 0), "1");
        EXPECT_EQ(Next(m_session, invoice, fx.ditta, 2026, 7), "1");
        EXPECT_EQ(Next(m_session, invoice, fx.ditta, 2026, 0), "2");
        Store(invoice, fx.ditta, completa, 2026, L"9");
        Store(invoice, fx.ditta, completa, 2026, L"10");
        // Compared as text, "9" would come after "10" and the proposal would be "10", a number
        // already used.
        EXPECT_EQ(Next(m_session, invoice, fx.ditta, 2026, 0), "11") << "compared as whole numbers";
        // Letters, another series, another company and another year are ignored.
        Store(invoice, fx.ditta, completa, 2026, L"12A");
        Store(invoice, fx.ditta, completa, 2026, L"40/B");
        Store(invoice, fx.ditta, serie7, 2026, L"50");
        // Stored for the other company under the same causal, so the company has to be taken from
        // the document and not from its causal.
        Store(invoice, fx.dittaVuota, completa, 2026, L"70");
        Store(invoice, fx.ditta, completa, 2027, L"80");
        // Had the digits at the start of "12A" or "40/B" counted, the proposal would be 13 or 41.
        EXPECT_EQ(Next(m_session, invoice, fx.ditta, 2026, 0), "11");
        EXPECT_EQ(Next(m_session, invoice, fx.ditta, 2026, 7), "51");
        EXPECT_EQ(Next(m_session, invoice, fx.ditta, 2027, 0), "81");
    }
}

TEST_P(DocNumberingTest, NextNumberCountsZerosInFrontAndTheYearsFirstAndLastMoment)
{
    // The fixture holds delivery note "1" and invoice "1" of series 0 in 2026.
    for (bool invoice : {false, true}) {
        SCOPED_TRACE(invoice ? "fattura" : "bolla");
        // Store fixes the date in June, so this test has its own insert that takes the exact
        // moment.
        const std::wstring sql = std::wstring(L"INSERT INTO ") + (invoice ? L"Fatture" : L"Bolle") +
                                 L" (Aspetto, Data, IDCausale, IDDitta, NumColli, Numero, Valuta) "
                                 L"VALUES ('VISIBILE', ?, ?, ?, 1, ?, 1)";
        const auto store = [&](const COleDateTime& when, const wchar_t* numero) {
            ASSERT_EQ(shvw::ExecuteBound(m_session, sql.c_str(),
                                         {when, LONG(completa), LONG(fx.ditta), std::wstring(numero)}),
                      S_OK);
        };
        // 31 December at 23:59:59 still belongs to 2026. The ten characters are read as 120, and
        // the proposal comes without the zeros.
        store(COleDateTime(2026, 12, 31, 23, 59, 59), L"0000000120");
        EXPECT_EQ(Next(m_session, invoice, fx.ditta, 2026, 0), "121") << "typed with zeros in front, the last moment";
        store(COleDateTime(2026, 1, 1, 0, 0, 0), L"300");
        EXPECT_EQ(Next(m_session, invoice, fx.ditta, 2026, 0), "301") << "the year's first moment";
        // 900 and 800 lie one second outside 2026 on either side. A range wrong by a second would
        // give 901 or 801 for 2026 instead of 301.
        store(COleDateTime(2027, 1, 1, 0, 0, 0), L"900");
        store(COleDateTime(2025, 12, 31, 23, 59, 59), L"800");
        EXPECT_EQ(Next(m_session, invoice, fx.ditta, 2026, 0), "301") << "the years around it";
        EXPECT_EQ(Next(m_session, invoice, fx.ditta, 2027, 0), "901");
        EXPECT_EQ(Next(m_session, invoice, fx.ditta, 2025, 0), "801");
        // 4000000000 is above 2147483647, the highest signed 32-bit value, so the highest number
        // and the one after it need 64 bits.
        store(COleDateTime(2026, 3, 1, 0, 0, 0), L"4000000000");
        EXPECT_EQ(Next(m_session, invoice, fx.ditta, 2026, 0), "4000000001") << "ten digits";
    }
}

// The year's highest number is found at the top of the index of numbers by company, causal and
// year, not by reading every number of the year (seconds at a million documents). On the file
// and PostgreSQL; MariaDB indexes no expression.
TEST_P(DocNumberingTest, NextNumberIsReadFromTheIndexOfNumbersByYear)
{
    // On a handful of rows PostgreSQL finds reading the table cheaper than using an index, so the
    // plan would say nothing about the index.
    if (GetParam() == db::Engine::PostgreSQL) {
        // A year of a few thousand documents, where the server weighs one index against another.
        ASSERT_EQ(m_session.StartTransaction(), S_OK);
        // Numbers start from 2 because the fixture already holds "1" in both tables. One
        // transaction around the loop spares a commit for each insert.
        for (bool invoice : {false, true})
            for (int n = 2; n <= 3000; ++n)
                Store(invoice, fx.ditta, completa, 2026, std::to_wstring(n).c_str());
        ASSERT_EQ(m_session.Commit(), S_OK);
        // VACUUM cannot run inside a transaction block, so it comes after the commit. ANALYZE
        // gives the planner the statistics of the rows just written.
        ASSERT_EQ(m_session.Execute(L"VACUUM ANALYZE Bolle"), S_OK);
        ASSERT_EQ(m_session.Execute(L"VACUUM ANALYZE Fatture"), S_OK);
        // Makes the planner avoid sequential scans wherever an index will do. The setting lasts as
        // long as the session, so it is reset at the end of the test.
        ASSERT_EQ(m_session.Execute(L"SET enable_seqscan = off"), S_OK);
    }
    for (bool invoice : {false, true}) {
        SCOPED_TRACE(invoice ? "fattura" : "bolla");
        const std::string plan = Plan(docpages::NextDocNumberSql(GetParam(), invoice),
                                      docpages::NextDocNumberValues(GetParam(), fx.ditta, 2026, 0));
        std::string index = invoice ? "Fatture_Numeri" : "Bolle_Numeri";
        // PostgreSQL folds names written without quotes to lower case, so its plan says
        // bolle_numeri. The lambda takes an unsigned char because tolower is undefined for
        // negative values.
        if (GetParam() == db::Engine::PostgreSQL)
            std::transform(index.begin(), index.end(), index.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_NE(plan.find(index), std::string::npos) << plan;
        // SQLite's plan says SCAN for a table or index read from end to end and SEARCH for one
        // entered by key.
        if (GetParam() == db::Engine::SQLite) {
            EXPECT_EQ(plan.find("SCAN"), std::string::npos) << "nothing read whole: " << plan;
        }
    }
    if (GetParam() == db::Engine::PostgreSQL) {
        ASSERT_EQ(m_session.Execute(L"RESET enable_seqscan"), S_OK);
    }
}

// A sheet on the file that keeps its work in a draft: the next number counts the draft's own notes
// (new and changed), not the stored ones it changed or deleted, and what another workstation
// stores meanwhile; the same figures as the stored notes give once the draft is gone.
TEST_P(DocNumberingTest, NextNumberInsideADraftCountsTheDraftsNotesOverTheStoredOnes)
{
    if (GetParam() != db::Engine::SQLite)
        GTEST_SKIP() << "drafts are kept on the file only";
    // The fixture holds delivery note "1" of series 0 in 2026.
    Store(false, fx.ditta, completa, 2026, L"5");
    Store(false, fx.ditta, completa, 2026, L"8");
    db::CDraftTables draft(m_session);
    db::DraftSetup setup;
    setup.tables = {"Bolle"};
    ASSERT_EQ(draft.Open(setup), S_OK);
    // The draft starts as a view of the stored notes 1, 5 and 8, so the proposal is still 9.
    EXPECT_EQ(Next(m_session, false, fx.ditta, 2026, 0), "9");
    // The same inserts as before now go to the draft: Discard below takes these three notes away
    // with it.
    Store(false, fx.ditta, completa, 2026, L"20");
    Store(false, fx.ditta, serie7, 2026, L"40");
    Store(false, fx.ditta, completa, 2025, L"60");
    EXPECT_EQ(Next(m_session, false, fx.ditta, 2026, 0), "21") << "a new note of the draft";
    EXPECT_EQ(Next(m_session, false, fx.ditta, 2026, 7), "41");
    EXPECT_EQ(Next(m_session, false, fx.ditta, 2025, 0), "61");
    ASSERT_EQ(m_session.Execute(L"DELETE FROM Bolle WHERE Numero = '20'"), S_OK);
    // Without 20, and with 8 turned into 3, the draft sees 1, 3 and 5, hence 6. Had the stored 8
    // still counted, the proposal would be 9.
    ASSERT_EQ(m_session.Execute(L"UPDATE Bolle SET Numero = '3' WHERE Numero = '8'"), S_OK);
    EXPECT_EQ(Next(m_session, false, fx.ditta, 2026, 0), "6") << "a stored note the draft renumbered";
    // Leaves 1 and 3 in the draft's view, hence 4, while the stored 5 is still in the file.
    ASSERT_EQ(m_session.Execute(L"DELETE FROM Bolle WHERE Numero = '5'"), S_OK);
    EXPECT_EQ(Next(m_session, false, fx.ditta, 2026, 0), "4") << "a stored note the draft deleted";
    // A second connection can write while the draft is open, and its 30 must count here even
    // though the draft never held that note.
    const auto other = OtherSession();
    Store(*other, false, fx.ditta, completa, 2026, L"30");
    EXPECT_EQ(Next(m_session, false, fx.ditta, 2026, 0), "31") << "stored elsewhere meanwhile";
    // With the draft gone the stored notes are 1, 5, 8 and 30, so series 0 still gives 31, while
    // series 7 falls back from 41 to 1 as its 40 was the draft's own.
    ASSERT_EQ(draft.Discard(), S_OK);
    EXPECT_EQ(Next(m_session, false, fx.ditta, 2026, 0), "31");
    EXPECT_EQ(Next(m_session, false, fx.ditta, 2026, 7), "1");
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Bolle WHERE Numero IN ('5', '8')"), 2) << "the stored notes untouched";
}

TEST_P(DocNumberingTest, DuplicateIsTheSameNumberInTheSameCompanySeriesAndYear)
{
    Store(false, fx.ditta, completa, 2026, L"5");
    Store(false, fx.ditta, completa, 2026, L"007");
    Store(false, fx.ditta, completa, 2026, L"12/A");
    Store(false, fx.ditta, serie7, 2026, L"30");
    // The id of the note "5", passed as idDoc to leave that document out of the search. Without
    // it, saving a note again under its own number would be refused.
    const long own = Scalar(L"SELECT MAX(IDBolla) FROM Bolle WHERE Numero = '5'");
    // idDoc 0 stands for a document not stored yet. Numbers made of digits are compared by value
    // once spaces around and dots after are dropped, so "005" meets 5 and "7" meets the stored
    // "007". Anything else is compared as text: "5.0" is not 5, and "12" is not "12/A".
    struct Case {
        const char* what;
        long idDoc;
        int year;
        short serie;
        const wchar_t* numero;
        NumberUse expected;
    } cases[] = {
        {"another document", 0, 2026, 0, L"5", NumberUse::Taken},
        {"its own number", own, 2026, 0, L"5", NumberUse::Free},
        {"its own number spelled otherwise", own, 2026, 0, L"05", NumberUse::Free},
        {"another year", 0, 2025, 0, L"5", NumberUse::Free},
        {"another series", 0, 2026, 7, L"5", NumberUse::Free},
        // The same number in another spelling.
        {"a leading zero", 0, 2026, 0, L"05", NumberUse::Taken},
        {"two leading zeros", 0, 2026, 0, L"005", NumberUse::Taken},
        {"ten characters", 0, 2026, 0, L"0000000005", NumberUse::Taken},
        {"a space before", 0, 2026, 0, L" 5", NumberUse::Taken},
        {"a space after", 0, 2026, 0, L"5 ", NumberUse::Taken},
        {"a dot after", 0, 2026, 0, L"5.", NumberUse::Taken},
        {"stored with zeros", 0, 2026, 0, L"7", NumberUse::Taken},
        {"a text with its spaces", 0, 2026, 0, L" 12/A ", NumberUse::Taken},
        {"of another series", 0, 2026, 7, L"030", NumberUse::Taken},
        // Other numbers, and the same spellings in another year or series.
        {"another number", 0, 2026, 0, L"6", NumberUse::Free},
        {"the digits of a longer one", 0, 2026, 0, L"50", NumberUse::Free},
        {"a zero after", 0, 2026, 0, L"5.0", NumberUse::Free},
        {"a letter after", 0, 2026, 0, L"5A", NumberUse::Free},
        {"a text's digits", 0, 2026, 0, L"12", NumberUse::Free},
        {"zeros in another year", 0, 2025, 0, L"05", NumberUse::Free},
        {"zeros in another series", 0, 2026, 7, L"005", NumberUse::Free},
        {"zeros of the other series", 0, 2026, 0, L"030", NumberUse::Free},
    };
    for (const Case& c : cases)
        EXPECT_EQ(docpages::FindDocNumber(m_session, false, fx.ditta, c.idDoc, c.year, c.serie, c.numero), c.expected)
            << c.what;
    EXPECT_EQ(docpages::FindDocNumber(m_session, true, fx.ditta, 0, 2026, 0, L"1"), NumberUse::Taken) << "invoice";
    // Cleaned to "01", which has the value of the fixture's invoice "1".
    EXPECT_EQ(docpages::FindDocNumber(m_session, true, fx.ditta, 0, 2026, 0, L" 01."), NumberUse::Taken) << "invoice";
    EXPECT_EQ(docpages::FindDocNumber(m_session, true, fx.ditta, 0, 2026, 0, L"5"), NumberUse::Free)
        << "a delivery note's number";
}

// A year of a firm's documents on the file, its statistics taken: the duplicate check finds the
// documents of the number from the index of numbers (which holds their date too), not every
// document of the year from the index of dates once per causal.
TEST_P(DocNumberingTest, DuplicateCheckOnTheFileReadsTheNumbersIndexAlone)
{
    if (GetParam() != db::Engine::SQLite)
        GTEST_SKIP() << "the file engine's plan";
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    // Odd numbers go to series 0 and even ones to series 7, so a number alone does not tell the
    // series and the query has to look at the causal as well.
    for (bool invoice : {false, true})
        for (int n = 1; n <= 1000; ++n)
            Store(invoice, fx.ditta, n % 2 ? completa : serie7, 2026, std::to_wstring(n).c_str());
    ASSERT_EQ(m_session.Commit(), S_OK);
    // The statistics are what could lead the planner to the index of dates, so the plan is read
    // after taking them.
    ASSERT_EQ(m_session.Execute(L"ANALYZE"), S_OK);
    for (bool invoice : {false, true}) {
        SCOPED_TRACE(invoice ? "fattura" : "bolla");
        std::vector<SqlParam> values;
        // The call also fills values, in the order of the query's parameters, so it has to come
        // before Plan.
        const std::wstring& sql = docpages::FindDocNumberSql(invoice, fx.ditta, 0, 2026, 0, L"501", values);
        const std::string plan = Plan(sql, values);
        EXPECT_NE(plan.find(invoice ? "Fatture_IDDitta_Numero" : "Bolle_IDDitta_Numero"), std::string::npos) << plan;
        EXPECT_EQ(plan.find(invoice ? "Fatture_IDDitta_Data" : "Bolle_IDDitta_Data"), std::string::npos) << plan;
        // Only a scan of the documents' table is ruled out here, not one of another table in the
        // query such as the causals.
        EXPECT_EQ(plan.find("SCAN " + std::string(invoice ? "Fatture" : "Bolle")), std::string::npos) << plan;
        // 501 is odd and so belongs to series 0: it is taken there, even when written "0501", and
        // free in series 7.
        EXPECT_EQ(docpages::FindDocNumber(m_session, invoice, fx.ditta, 0, 2026, 0, L"0501"), NumberUse::Taken);
        EXPECT_EQ(docpages::FindDocNumber(m_session, invoice, fx.ditta, 0, 2026, 7, L"501"), NumberUse::Free);
    }
}

TEST(DocNumberText, CleanDropsTheSpacesAroundAndTheDotsAfterDigits)
{
    // The spaces go first and then the dots, so " 05. " becomes "05." and then "05". Dots are
    // dropped only when nothing but digits stands before them: "5 ." and "A." stay as they are.
    // Zeros in front are kept, since cleaning changes the text and not its value.
    const struct {
        const wchar_t* typed;
        const wchar_t* clean;
    } cases[] = {
        {L"5", L"5"},       {L" 5", L"5"},       {L"5 ", L"5"},     {L"\t5 \t", L"5"}, {L"05", L"05"},
        {L"5.", L"5"},      {L"5..", L"5"},      {L" 05. ", L"05"}, {L"5 .", L"5 ."},  {L"5.1", L"5.1"},
        {L"12/A ", L"12/A"}, {L"A.", L"A."},     {L".", L"."},      {L"", L""},        {L"   ", L""},
    };
    // The brackets make the spaces around a number visible in a failure message.
    for (const auto& c : cases)
        EXPECT_EQ(docpages::CleanDocNumber(c.typed), wxString(c.clean)) << "[" << wxString(c.typed) << "]";
}

TEST_P(DocNumberingTest, ConfirmKeepsReplacesOrRefuses)
{
    // ConfirmDocNumber needs a transaction already open. The five confirmations share this one and
    // store nothing, so they all meet the fixture's documents unchanged.
    ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    auto free = Doc(completa, L"2", true);
    EXPECT_EQ(docpages::ConfirmDocNumber(m_session, free), NumberConfirm::Kept);
    EXPECT_EQ(free.numero, "2");
    // "1" is the fixture's note. The "2" confirmed above was not stored, so it is still the next
    // free number.
    auto proposed = Doc(completa, L"1", true);
    EXPECT_EQ(docpages::ConfirmDocNumber(m_session, proposed), NumberConfirm::Replaced);
    EXPECT_EQ(proposed.numero, "2");
    // The user chose this number, so it is not changed behind their back: the answer is Taken and
    // the text stays "1".
    auto typed = Doc(completa, L"1", false);
    EXPECT_EQ(docpages::ConfirmDocNumber(m_session, typed), NumberConfirm::Taken);
    EXPECT_EQ(typed.numero, "1");
    auto invoice = Doc(C("accompagnatoriaSemplice"), L"1", true, true);
    EXPECT_EQ(docpages::ConfirmDocNumber(m_session, invoice), NumberConfirm::Replaced);
    EXPECT_EQ(invoice.numero, "2");
    // A document of another year keeps the number its year has free.
    auto other = Doc(completa, L"1", false);
    // The year comes from the document's date, and 2025 has no documents, so "1" is free there.
    other.data = COleDateTime(2025, 12, 31, 0, 0, 0);
    EXPECT_EQ(docpages::ConfirmDocNumber(m_session, other), NumberConfirm::Kept);
    EXPECT_TRUE(m_session.IsTransactionActive()) << "the transaction goes on";
    m_session.Abort();
}

TEST_P(DocNumberingTest, ConfirmTakesTheNumberCleanedAndRefusesNone)
{
    ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    // The fixture's note "1": typed in another spelling it is refused, as typed.
    for (const wchar_t* typed : {L"01", L" 1", L"1."}) {
        auto doc = Doc(completa, typed, false);
        EXPECT_EQ(docpages::ConfirmDocNumber(m_session, doc), NumberConfirm::Taken) << wxString(typed);
    }
    // A free number comes back as it is stored.
    const struct {
        const wchar_t* typed;
        const wchar_t* stored;
    } kept[] = {{L" 2 ", L"2"}, {L"2.", L"2"}, {L"02", L"02"}, {L" 2/B", L"2/B"}};
    for (const auto& c : kept) {
        auto doc = Doc(completa, c.typed, false);
        EXPECT_EQ(docpages::ConfirmDocNumber(m_session, doc), NumberConfirm::Kept) << wxString(c.typed);
        EXPECT_EQ(doc.numero, wxString(c.stored));
    }
    // Spaces alone are cleaned to nothing and count as no number, for notes and invoices alike.
    for (const wchar_t* none : {L"", L"   "}) {
        for (bool invoice : {false, true}) {
            auto doc = Doc(invoice ? C("accompagnatoriaSemplice") : completa, none, false, invoice);
            EXPECT_EQ(docpages::ConfirmDocNumber(m_session, doc), NumberConfirm::Missing)
                << "[" << wxString(none) << "]";
        }
    }
    // A refusal is an answer and not a database error, so the transaction is still open and the
    // user can try another number in it.
    EXPECT_TRUE(m_session.IsTransactionActive());
    m_session.Abort();
}

TEST_P(DocNumberingTest, ConfirmOutsideATransactionFails)
{
    auto doc = Doc(completa, L"2", true);
    // Without the view's transaction the lock would end before the document is saved: refused.
    EXPECT_EQ(docpages::ConfirmDocNumber(m_session, doc), NumberConfirm::Failed);
    // The call does not open a transaction of its own to get around the missing one.
    EXPECT_FALSE(m_session.IsTransactionActive());
}

TEST_P(DocNumberingTest, TwoSessionsNeverCommitOneNumber)
{
    auto other = OtherSession();
    // Both propose before either saves.
    const wxString first = Next(m_session, false, fx.ditta, 2026, 7);
    const wxString second = Next(*other, false, fx.ditta, 2026, 7);
    EXPECT_EQ(first, "1");
    EXPECT_EQ(second, "1");

    // The first transaction is committed before the second starts, because on the file only one
    // connection can write at a time. The servers get tests with overlapping transactions further
    // down.
    ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    auto doc = Doc(serie7, first, true);
    ASSERT_EQ(docpages::ConfirmDocNumber(m_session, doc), NumberConfirm::Kept);
    // The number stored is the one in doc after the confirmation, not the proposal, as the
    // confirmation may have replaced it.
    Store(false, fx.ditta, serie7, 2026, doc.numero.wc_str());
    ASSERT_EQ(m_session.Commit(), S_OK);

    ASSERT_EQ(other->StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    // The other session still holds the "1" it was given before the first one saved. Typed, it is
    // refused; the same transaction can then go on and confirm it as a proposal.
    auto typed = Doc(serie7, second, false);
    EXPECT_EQ(docpages::ConfirmDocNumber(*other, typed), NumberConfirm::Taken) << "a typed duplicate is refused";
    auto late = Doc(serie7, second, true);
    // READ COMMITTED lets the second session see the note committed in the meantime, so it moves
    // on to 2.
    ASSERT_EQ(docpages::ConfirmDocNumber(*other, late), NumberConfirm::Replaced);
    EXPECT_EQ(late.numero, "2");
    Store(*other, false, fx.ditta, serie7, 2026, late.numero.wc_str());
    ASSERT_EQ(other->Commit(), S_OK);
    EXPECT_EQ(Scalar((L"SELECT COUNT(DISTINCT Numero) FROM Bolle WHERE IDCausale = " + std::to_wstring(serie7)).c_str()),
              2);
}

SHVW_ENGINES(DocNumberingTest);

// Concurrent workstations: only the servers let two transactions write at once.
class DocNumberingServerTest : public DocNumberingTest {};

TEST_P(DocNumberingServerTest, ConfirmWaitsForTheOtherUntilItsCommitOrAbort)
{
    // The first round ends with 1 and 2 stored. The second therefore proposes 3, the first session
    // gives it up by aborting, and the waiting one keeps it.
    for (bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "abort");
        const wxString proposal = Next(m_session, false, fx.ditta, 2026, 7);
        auto other = OtherSession();
        ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
        auto doc = Doc(serie7, proposal, true);
        ASSERT_EQ(docpages::ConfirmDocNumber(m_session, doc), NumberConfirm::Kept);
        Store(false, fx.ditta, serie7, 2026, doc.numero.wc_str());

        ASSERT_EQ(other->StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
        auto late = Doc(serie7, proposal, true);
        // The call blocks, so it runs on a thread of its own. It uses other and late by reference,
        // and neither may be touched here until get() has returned.
        auto waiting = std::async(std::launch::async, [&] { return docpages::ConfirmDocNumber(*other, late); });
        // The timeout is the expected result: an answer within 400 ms would mean the second
        // session did not wait for the first.
        EXPECT_EQ(waiting.wait_for(400ms), std::future_status::timeout) << "waits while the first is being saved";
        if (commit)
            ASSERT_EQ(m_session.Commit(), S_OK);
        else
            m_session.Abort();
        // Bounds the wait after the lock is released. The result must be there before get(), which
        // would otherwise block with no limit.
        ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
        const NumberConfirm result = waiting.get();
        EXPECT_EQ(result, commit ? NumberConfirm::Replaced : NumberConfirm::Kept);
        // After a commit the proposal is used up and the next number follows; after an abort it is
        // free again and stays.
        const long expected = std::stol(proposal.ToStdString()) + (commit ? 1 : 0);
        EXPECT_EQ(late.numero, wxString::Format("%ld", expected));
        Store(*other, false, fx.ditta, serie7, 2026, late.numero.wc_str());
        ASSERT_EQ(other->Commit(), S_OK);
    }
}

// A typed number already used is refused with the series free at once for another workstation,
// the refusing transaction still open (the sheet's goes on while the user types another): a
// MariaDB row lock would last until that transaction ends, whatever savepoint is rolled back.
TEST_P(DocNumberingServerTest, RefusedNumberReleasesTheLock)
{
    // The same check is made for delivery notes and for orders, which confirm through different
    // functions. The number refused is "1" in both cases.
    const struct {
        const char* what;
        std::function<bool(db::CSession&)> refuse;  // a typed number another has
        std::function<bool(db::CSession&)> confirm; // a free one, by the other workstation
    } cases[] = {
        {"delivery note",
         [&](db::CSession& s) {
             auto typed = Doc(completa, L"1", false);
             return docpages::ConfirmDocNumber(s, typed) == NumberConfirm::Taken;
         },
         [&](db::CSession& s) {
             auto doc = Doc(completa, L"2", true);
             return docpages::ConfirmDocNumber(s, doc) == NumberConfirm::Kept;
         }},
        {"order",
         [&](db::CSession& s) {
             wxString typed = L"1";
             return ConfirmNumeroOrdine(s, fx.ditta, 0, COleDateTime(2026, 6, 15, 0, 0, 0), typed, false) ==
                    OrderNumberConfirm::Taken;
         },
         [&](db::CSession& s) {
             wxString free = L"9";
             return ConfirmNumeroOrdine(s, fx.ditta, 0, COleDateTime(2026, 6, 15, 0, 0, 0), free, true) ==
                    OrderNumberConfirm::Kept;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto other = OtherSession();
        ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
        // The sheet's transaction has written its document before Finish.
        Store(false, fx.ditta, serie7, 2026, L"40");
        EXPECT_TRUE(c.refuse(m_session));
        ASSERT_EQ(other->StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
        // The first transaction is deliberately still open. If the refusal had kept the lock, this
        // confirmation would wait for it and not be ready within 5 seconds.
        auto confirm = std::async(std::launch::async, [&] { return c.confirm(*other); });
        ASSERT_EQ(confirm.wait_for(5s), std::future_status::ready);
        EXPECT_TRUE(confirm.get());
        // Both transactions are rolled back, so neither the note 40 nor a lock is left for the
        // next case.
        other->Abort();
        m_session.Abort();
    }
}

TEST_P(DocNumberingServerTest, EightWorkstationsCommitDistinctNumbersWithoutGaps)
{
    // At most 32 notes are written, fewer by the transactions that abort.
    constexpr int kSessions = 8, kRounds = 4;
    std::vector<std::unique_ptr<db::CSession>> sessions;
    // The connections are opened before the threads start, and each thread then uses its own one
    // only.
    for (int n = 0; n < kSessions; ++n)
        sessions.push_back(OtherSession());
    std::atomic<int> failures{0}, commits{0};
    std::vector<std::thread> threads;
    // n is copied because the loop goes on changing it while the threads start. The rest is
    // captured by reference and outlives the threads, which are joined below.
    for (int n = 0; n < kSessions; ++n)
        threads.emplace_back([&, n] {
            // Fixed seeds give a thread the same pauses and the same choice of aborts in each run;
            // how the threads interleave still varies.
            std::mt19937 random(1234 + n);
            db::CSession& session = *sessions[n];
            for (int round = 0; round < kRounds; ++round) {
                const wxString proposal = Next(session, false, fx.ditta, 2026, 7);
                // Up to 14 ms between proposal and transaction lets other threads commit first, so
                // that many proposals are out of date when they are confirmed.
                std::this_thread::sleep_for(std::chrono::milliseconds(random() % 15));
                if (proposal.empty() || session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED) != S_OK) {
                    ++failures;
                    continue;
                }
                auto doc = Doc(serie7, proposal, true);
                const NumberConfirm result = docpages::ConfirmDocNumber(session, doc);
                // The insert is done here rather than through Store because its result is needed:
                // a failure must be counted and the transaction aborted, so that it does not hold
                // the series against the other threads.
                const std::wstring sql = L"INSERT INTO Bolle (Aspetto, Data, IDCausale, IDDitta, NumColli, Numero, "
                                         L"Valuta) VALUES ('VISIBILE', ?, ?, ?, 1, ?, 1)";
                if ((result != NumberConfirm::Kept && result != NumberConfirm::Replaced) ||
                    shvw::ExecuteBound(session, sql.c_str(),
                                       {COleDateTime(2026, 6, 15, 0, 0, 0), LONG(serie7), LONG(fx.ditta),
                                        doc.numero.ToStdWstring()}) != S_OK) {
                    ++failures;
                    session.Abort();
                    continue;
                }
                // Holds the confirmed number for a moment with the transaction open, which makes
                // the other threads queue for the series.
                std::this_thread::sleep_for(std::chrono::milliseconds(random() % 10));
                // About one transaction in four gives its number up. The next session must get
                // that number again, or a gap would remain.
                if (random() % 4 == 0) {
                    session.Abort();
                } else if (session.Commit() == S_OK) {
                    ++commits;
                } else {
                    ++failures;
                }
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures, 0);
    // With no commit the set below would be empty and reading its first and last elements
    // undefined, so the test stops here.
    ASSERT_GT(commits, 0);
    std::set<long> numbers;
    shvw::CBoundQuery rows;
    ASSERT_EQ(shvw::OpenBound(rows, m_session, L"SELECT Numero FROM Bolle WHERE IDCausale = ?", {LONG(serie7)}), S_OK);
    long count = 0;
    // The count grows with each step, so it counts rows, while the set keeps a repeated number
    // once. Comparing the two shows duplicates.
    for (HRESULT hr = rows.MoveFirst(); hr == S_OK; hr = rows.MoveNext(), ++count) {
        std::wstring numero;
        rows.GetValue(1, numero);
        numbers.insert(std::stol(numero));
    }
    EXPECT_EQ(count, commits.load());
    EXPECT_EQ(static_cast<long>(numbers.size()), count) << "distinct";
    // Distinct numbers that start at 1 and end at their own count leave no room for a gap: 24
    // notes must be exactly 1 to 24.
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), count) << "no gap";
}

SHVW_SERVERS(DocNumberingServerTest);

// MariaDB finds the year's highest number at the top of an index of generated columns (the year
// and the whole number, out of sight) where it read every number of the year: the proposals are
// those the year's numbers read whole give, whatever was typed; a database made before gets the
// index at its opening, and is numbered as before until then.
class DocNumberingMariaTest : public DocNumberingTest {
protected:
    // The message of the session's first error record, or nothing when there is none, to be shown
    // when an assertion on a statement fails.
    static std::string Why(const db::CSession& session)
    {
        const db::ErrorRecords& errors = session.GetErrorRecords();
        return errors.empty() ? std::string() : errors.front().message;
    }
    // The proposal as the year's numbers read whole give it.
    wxString ReadWhole(db::CSession& session, bool invoice, long ditta, int year, short serie)
    {
        // The yardstick for the proposals: it names neither the generated columns nor their index
        // and takes the highest number from the documents of the year itself. "?" means the query
        // failed, which no proposal can equal.
        const std::wstring table = invoice ? L"Fatture" : L"Bolle";
        const std::wstring sql = L"SELECT " + db::FromUtf8(db::MaxWholeNumberSql(db::Engine::MariaDB, "Numero")) +
                                 L" FROM " + table + L" WHERE IDDitta = ? AND Data BETWEEN ? AND ? AND IDCausale IN "
                                 L"(SELECT IDCausale FROM Causali WHERE Numerazione = ?)";
        shvw::CBoundQuery query;
        if (shvw::OpenBound(query, session, sql.c_str(),
                            {LONG(ditta), COleDateTime(year, 1, 1, 0, 0, 0), COleDateTime(year, 12, 31, 23, 59, 59),
                             LONG{serie}}) != S_OK ||
            query.MoveFirst() != S_OK)
            return L"?";
        std::int64_t highest = 0;
        // The maximum over no usable number is NULL, so the value has no OK status and the
        // numbering starts from 1.
        if (query.GetValue(1, highest) != DBSTATUS_S_OK)
            return L"1";
        return wxString::Format(L"%lld", static_cast<long long>(highest) + 1);
    }
    // Every proposal of the companies, years and series against the numbers read whole.
    void ExpectSameProposals(db::CSession& session)
    {
        // Two tables, two companies, three years and two series make 24 combinations, many of them
        // without documents, which must give "1" both ways.
        for (bool invoice : {false, true})
            for (long ditta : {fx.ditta, fx.dittaVuota})
                for (int year : {2025, 2026, 2027})
                    for (short serie : {short{0}, short{7}}) {
                        SCOPED_TRACE(testing::Message() << (invoice ? "fattura " : "bolla ") << ditta << " " << year
                                                        << " serie " << serie);
                        const wxString whole = ReadWhole(session, invoice, ditta, year, serie);
                        // Checked apart, so that a failed query is not taken for a wrong proposal.
                        EXPECT_NE(whole, L"?");
                        EXPECT_EQ(Next(session, invoice, ditta, year, serie), whole);
                    }
    }
    // Numbers typed by hand, stored in every year around 2026 and its edges.
    void StoreAwkwardNumbers()
    {
        // Only text made entirely of the digits 0 to 9 counts. Signs, exponents, hexadecimal,
        // inner or outer spaces, dots and the digits of other scripts (a full-width 3, an
        // Arabic-Indic 12) must all be passed over, although a plain conversion to a number would
        // accept some of them.
        const wchar_t* const typed[] = {L"007", L" 8", L"9 ", L"10.", L"1e3", L"-4", L"+5", L"12A", L"0x1F",
                                        L"",    L"4 5", L"\uFF13", L"\u0661\u0662", L"0000000000", L"3.5"};
        for (bool invoice : {false, true}) {
            const std::wstring table = invoice ? L"Fatture" : L"Bolle";
            const std::wstring sql = L"INSERT INTO " + table +
                                     L" (Aspetto, Data, IDCausale, IDDitta, NumColli, Numero, Valuta) "
                                     L"VALUES ('VISIBILE', ?, ?, ?, 1, ?, 1)";
            const auto store = [&](const COleDateTime& when, long causale, long ditta, const wchar_t* numero) {
                ASSERT_EQ(shvw::ExecuteBound(m_session, sql.c_str(),
                                             {when, LONG(causale), LONG(ditta), std::wstring(numero)}),
                          S_OK)
                    << Why(m_session);
            };
            for (const wchar_t* numero : typed)
                store(COleDateTime(2026, 5, 1, 0, 0, 0), completa, fx.ditta, numero);
            // The last second of 2026 and the first of 2027 check the year computed by the server
            // against the date range of ReadWhole, and the ten nines need more than 32 bits.
            store(COleDateTime(2026, 12, 31, 23, 59, 59), serie7, fx.ditta, L"0000000042");
            store(COleDateTime(2027, 1, 1, 0, 0, 0), completa, fx.ditta, L"9999999999");
            store(COleDateTime(2025, 12, 31, 23, 59, 59), completa, fx.ditta, L"0");
            store(COleDateTime(2026, 5, 1, 0, 0, 0), completa, fx.dittaVuota, L"70");
            // A note without a number at all, which neither way of counting may trip over.
            ASSERT_EQ(m_session.Execute((L"INSERT INTO " + table + L" (Aspetto, Data, IDCausale, IDDitta, NumColli, "
                                         L"Numero, Valuta) VALUES ('VISIBILE', '2026-07-01 00:00:00', " +
                                         std::to_wstring(completa) + L", " + std::to_wstring(fx.ditta) + L", 1, NULL, 1)")
                                            .c_str()),
                      S_OK)
                << Why(m_session);
        }
    }
};

TEST_P(DocNumberingMariaTest, ProposalsAreThoseOfTheYearsNumbersReadWholeAndComeFromTheIndex)
{
    StoreAwkwardNumbers();
    // A fatal failure inside the helper does not stop the test by itself.
    if (HasFatalFailure())
        return;
    ExpectSameProposals(m_session);
    EXPECT_EQ(Next(m_session, false, fx.ditta, 2026, 0), "8") << "\"007\": only digits count";
    // 9999999999 and one more: the proposal grows to eleven digits instead of overflowing.
    EXPECT_EQ(Next(m_session, true, fx.ditta, 2027, 0), "10000000000");
    // Numbers and dates changed afterwards are in the index as they are now.
    for (const wchar_t* table : {L"Bolle", L"Fatture"}) {
        // "12A" did not count and "500" does, so 2026 must now give 501. Moving the ten nines to
        // March 2025 takes them out of 2027 and into 2025. Both changes reach the index through
        // the generated columns, which the server computes again on update.
        ASSERT_EQ(m_session.Execute((std::wstring(L"UPDATE ") + table + L" SET Numero = '500' WHERE Numero = '12A'").c_str()),
                  S_OK);
        ASSERT_EQ(m_session.Execute((std::wstring(L"UPDATE ") + table +
                                     L" SET Data = '2025-03-01 00:00:00' WHERE Numero = '9999999999'")
                                        .c_str()),
                  S_OK);
    }
    ExpectSameProposals(m_session);
    EXPECT_EQ(Next(m_session, false, fx.ditta, 2026, 0), "501");
    EXPECT_EQ(Next(m_session, false, fx.ditta, 2025, 0), "10000000000");

    // The server's plan: each causal's documents by the index of numbers.
    for (bool invoice : {false, true}) {
        std::unique_ptr<db::Statement> st;
        ASSERT_EQ(m_session.GetConnection()->Prepare(
                      "EXPLAIN " + db::ToUtf8(docpages::NextDocNumberSql(db::Engine::MariaDB, invoice)), st),
                  S_OK);
        const std::vector<SqlParam> values = docpages::NextDocNumberValues(db::Engine::MariaDB, fx.ditta, 2026, 0);
        // Parameters are numbered from 1. The MariaDB values are all whole numbers; std::get would
        // throw on another type.
        for (std::size_t i = 0; i < values.size(); ++i)
            st->BindInt(static_cast<int>(i + 1), std::get<LONG>(values[i]));
        ASSERT_EQ(st->Execute(), S_OK);
        std::string plan;
        while (st->MoveNext() == S_OK) {
            // Joins the columns of each plan row into one line, with "-" for NULL, so the index
            // name can be searched for and the plan read when the check fails.
            for (int c = 0; c < st->ColumnCount(); ++c)
                plan.append(c ? " | " : "").append(st->IsNull(c) ? "-" : std::string(st->GetText(c)));
            plan += "\n";
        }
        EXPECT_NE(plan.find(invoice ? "Fatture_Numeri" : "Bolle_Numeri"), std::string::npos) << plan;
    }
}

TEST_P(DocNumberingMariaTest, ADatabaseMadeBeforeIsNumberedAsBeforeAndGetsTheIndexAtItsOpening)
{
    // The numbers are stored before the columns are dropped, so the upgrade has to work out the
    // year and the whole number for rows that already exist.
    StoreAwkwardNumbers();
    if (HasFatalFailure())
        return;
    for (const wchar_t* table : {L"Bolle", L"Fatture"}) {
        const std::wstring t(table);
        // Takes the tables back to their earlier form: first the index, then the two generated
        // columns it is built on.
        ASSERT_EQ(m_session.Execute((L"DROP INDEX " + t + L"_Numeri ON " + t).c_str()), S_OK) << Why(m_session);
        ASSERT_EQ(m_session.Execute((L"ALTER TABLE " + t + L" DROP COLUMN AnnoNumero, DROP COLUMN NumeroIntero").c_str()),
                  S_OK)
            << Why(m_session);
    }
    // A workstation that opens the database without upgrading it: its proposals must be right with
    // neither the columns nor the index there.
    auto before = OtherSession();
    ExpectSameProposals(*before);

    auto opening = OtherSession();
    // The upgrade puts back both columns and index; the proposals are then compared again over the
    // same documents.
    ASSERT_EQ(shschema::UpgradeSharedTables(*opening), S_OK) << Why(*opening);
    EXPECT_TRUE(db::HasIndex(*opening, "Bolle_Numeri"));
    EXPECT_TRUE(db::HasIndex(*opening, "Fatture_Numeri"));
    ExpectSameProposals(*opening);
    // Out of sight: the table's columns are those a SELECT * gives, as before.
    std::vector<db::SchemaColumn> columns;
    ASSERT_EQ(opening->GetColumns(L"Bolle", columns), S_OK);
    for (const db::SchemaColumn& column : columns)
        EXPECT_TRUE(column.name != "AnnoNumero" && column.name != "NumeroIntero") << column.name;
    std::unique_ptr<db::Statement> all;
    ASSERT_EQ(opening->GetConnection()->Prepare("SELECT * FROM Bolle", all), S_OK);
    ASSERT_EQ(all->Execute(), S_OK);
    // The column list and SELECT * must agree in number, so code that reads columns by position is
    // not shifted by the hidden ones.
    EXPECT_EQ(all->ColumnCount(), static_cast<int>(columns.size()));
}

// Run on MariaDB alone, since the generated columns and the EXPLAIN output checked here belong to
// that engine.
INSTANTIATE_TEST_SUITE_P(Servers, DocNumberingMariaTest, ::testing::Values(db::Engine::MariaDB),
                         ::shvwtest::EngineName);

} // namespace
