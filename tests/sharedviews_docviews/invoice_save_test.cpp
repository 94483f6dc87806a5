// What follows an invoice's sheet, headless on both engines: due dates moved off the company's
// days off (also when it has none, or cannot be read), the invoice's reference and the
// reminders' texts, and the reminders of an invoice without payment terms and of one whose
// total is 0.
#include "DocFixtureTest.h"

#include "PostingScript.h"
#include "data/FattureSet.h"
#include "docviews/InvoiceSave.h"

#include "win/oledate.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {

using std::to_wstring;

constexpr double kMezzaOra = 0.5 / 24.0;

std::string Text(const COleDateTime& d)
{
    return d.Format("%Y-%m-%d %H:%M:%S").ToStdString();
}

class InvoiceSaveTest : public docpagestest::DocFixtureTest {
protected:
    void SetUp() override
    {
        DocFixtureTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string error;
        ASSERT_TRUE(inv.Build(m_session, fx, error)) << error;
    }

    // A sale to customer C1 of the company, on this date, with or without payment terms.
    long Invoice(const wchar_t* data, long pagamento)
    {
        return static_cast<long>(
            Insert(L"Fatture", L"IDFattura", L"Aspetto, Data, IDCausale, IDA, IDDitta, IDPagamento, NumColli, Numero, Valuta",
                   L"'VISIBILE', '" + std::wstring(data) + L"', " + to_wstring(C("fatturaClienti")) + L", " +
                       to_wstring(fx.clienti.at("C1")) + L", " + to_wstring(fx.ditta) + L", " +
                       (pagamento ? to_wstring(pagamento) : std::wstring(L"NULL")) + L", 1, '7', 1"));
    }
    void Row(long fattura, const wchar_t* prezzo)
    {
        Insert(L"SottoFatture", L"IDSottoFattura", L"IDFattura, IDArticolo, IDUM, IDIva, Prezzo, Qt",
               to_wstring(fattura) + L", " + to_wstring(fx.articolo) + L", " + to_wstring(fx.umPezzi) + L", " +
                   to_wstring(inv.iva20) + L", " + prezzo + L", 1");
    }
    // Saves the invoice as a new one in a transaction of its own, committed when it succeeds.
    HRESULT Save(long fattura, docviews::InvoiceSave& save)
    {
        EXPECT_EQ(m_session.StartTransaction(), S_OK);
        auto record = std::make_unique<MOVIMENTI::CFattureSet>();
        record->m_IDFatturaParam = fattura;
        EXPECT_EQ(record->OpenRowset(m_session), S_OK);
        EXPECT_EQ(record->MoveFirst(), S_OK);
        const HRESULT hr = docviews::SaveInvoice(m_session, fx.ditta, *record, script, save);
        record.reset();
        EXPECT_EQ(hr == S_OK ? m_session.Commit() : m_session.Abort(), S_OK);
        return hr;
    }
    std::vector<std::string> Reminders(long fattura) { return testenv::InvoiceReminders(m_session, fx.ditta, fattura); }

    testenv::InvoicingFixture inv;
    testenv::PostingScript script;
};

TEST_P(InvoiceSaveTest, DueDatesMoveBackToTheLastWorkingDay)
{
    // Monday to Friday, Easter Monday off, and 1 January a holiday.
    ASSERT_TRUE(testenv::SetWorkingCalendar(m_session, fx.ditta, L"11111000", true, {0}, 0));
    const long nessuno = static_cast<long>(Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Mai al lavoro'"));
    ASSERT_TRUE(testenv::SetWorkingCalendar(m_session, nessuno, L"0000000", true, {}, 0));
    struct Case {
        const char* name;
        long ditta;
        COleDateTime due;
        const char* expected;
    } cases[] = {
        {"a working day keeps its time", fx.ditta, COleDateTime(2026, 7, 1, 10, 30, 0), "2026-07-01 10:30:00"},
        {"Sunday 2nd to Friday 31st", fx.ditta, COleDateTime(2026, 8, 2, 0, 0, 0), "2026-07-31 23:59:59"},
        {"Saturday to Friday", fx.ditta, COleDateTime(2026, 10, 3, 12, 0, 0), "2026-10-02 23:59:59"},
        {"Easter Monday to the Friday before", fx.ditta, COleDateTime(2026, 4, 6, 0, 0, 0), "2026-04-03 23:59:59"},
        {"1 January into December", fx.ditta, COleDateTime(2027, 1, 1, 23, 59, 59), "2026-12-31 23:59:59"},
        {"a weekend after the holiday", fx.ditta, COleDateTime(2027, 1, 3, 0, 0, 0), "2026-12-31 23:59:59"},
        {"no working day at all", nessuno, COleDateTime(2026, 8, 2, 0, 0, 0), "2026-08-02 00:00:00"},
        {"working days never entered", fx.dittaVuota, COleDateTime(2026, 8, 2, 0, 0, 0), "2026-08-02 00:00:00"},
        {"a company that is not there", 987654, COleDateTime(2026, 8, 2, 0, 0, 0), "2026-08-02 00:00:00"},
    };
    for (const Case& c : cases) {
        std::vector<DATE> dates{c.due.m_dt};
        docviews::MoveToWorkingDays(m_session, c.ditta, dates);
        ASSERT_EQ(dates.size(), 1u) << c.name;
        EXPECT_EQ(Text(COleDateTime(dates[0])), c.expected) << c.name;
    }
    // Each date of a list on its own.
    std::vector<DATE> dates{COleDateTime(2026, 8, 2, 0, 0, 0).m_dt, COleDateTime(2026, 9, 2, 0, 0, 0).m_dt};
    docviews::MoveToWorkingDays(m_session, fx.ditta, dates);
    EXPECT_EQ(Text(COleDateTime(dates[0])), "2026-07-31 23:59:59");
    EXPECT_EQ(Text(COleDateTime(dates[1])), "2026-09-02 00:00:00");
}

TEST_P(InvoiceSaveTest, TheReferenceAndTheReminderTexts)
{
    MOVIMENTI::CFattureSet record;
    struct Case {
        const wchar_t* numero; // null: no number
        bool data;
        const wchar_t* expected;
    } cases[] = {
        {L"12/A", true, L"N.12/A del 05/03/2026"},
        {L"12/A", false, L"N.12/A"},
        {nullptr, true, L" del 05/03/2026"},
        {nullptr, false, L""},
    };
    for (const Case& c : cases) {
        record.m_NumeroStatus = c.numero ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
        if (c.numero) {
            std::wcsncpy(record.m_Numero, c.numero, 10);
            record.m_NumeroLength = std::wcslen(c.numero) * sizeof(wchar_t);
        }
        record.m_Data = COleDateTime(2026, 3, 5, 14, 20, 0).m_dt;
        record.m_DataStatus = c.data ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
        EXPECT_EQ(docviews::InvoiceReference(record), c.expected);
    }
    EXPECT_EQ(docviews::ReminderDescription(2, "150,00", "", "N.4 del 01/02/2026"),
              L"Sta per scadere la rata N.2 dell'ammontare di 150,00, riguardante la fattura N.4 del 01/02/2026");
    EXPECT_EQ(docviews::ReminderDescription(1, "150,00", " a Rossi Impianti", "N.4"),
              L"Sta per scadere la rata N.1 dell'ammontare di 150,00  a Rossi Impianti, riguardante la fattura N.4");
}

// Without payment terms the invoice's own date falls due, once, from 08:00 when the company has
// no start of work, and on that date even though the company's working days cannot be read.
TEST_P(InvoiceSaveTest, WithoutTermsTheInvoiceDateIsTheOnlyDueDate)
{
    const long fattura = Invoice(L"2026-08-02 15:45:00", 0); // a Sunday
    Row(fattura, L"100");
    docviews::InvoiceSave save;
    ASSERT_EQ(Save(fattura, save), S_OK);
    EXPECT_TRUE(save.tellDeadlines);
    EXPECT_GT(save.entry, 0);
    EXPECT_EQ(Reminders(fattura),
              std::vector<std::string>{"2 ditta 2026-08-02 08:00:00-2026-08-02 10:00:00 0 0 null | Scadenza Rata | Sta per "
                                       "scadere la rata N.1 dell'ammontare di 120,00  a Rossi Impianti, riguardante la "
                                       "fattura N.7 del 02/08/2026"});
    EXPECT_TRUE(script.errors.empty());
}

// A total of 0 writes no reminder and tells the deadlines view nothing; the same company with a
// calendar of no working day at all and a start of work saves too, its due date kept.
TEST_P(InvoiceSaveTest, ATotalOfZeroWritesNoReminderAndNoWorkingDayKeepsTheDate)
{
    const long gratis = Invoice(L"2026-08-03 00:00:00", inv.treRate);
    Row(gratis, L"0");
    docviews::InvoiceSave save;
    ASSERT_EQ(Save(gratis, save), S_OK);
    EXPECT_FALSE(save.tellDeadlines);
    EXPECT_TRUE(Reminders(gratis).empty());
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AppFatture WHERE IDFattura = " + to_wstring(gratis)).c_str()), 1);

    ASSERT_TRUE(testenv::SetWorkingCalendar(m_session, fx.ditta, L"0000000", true, {}, 0.5 + kMezzaOra));
    const long fattura = Invoice(L"2026-08-02 00:00:00", 0);
    Row(fattura, L"50");
    ASSERT_EQ(Save(fattura, save), S_OK);
    const std::vector<std::string> reminders = Reminders(fattura);
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0].substr(0, 47), "2 ditta 2026-08-02 12:30:00-2026-08-02 14:30:00");
}

SHVW_ENGINES(InvoiceSaveTest);

} // namespace
