// The figures of an invoice as its firm hands it to the customer and to the accountant, on both
// engines: invoices saved through the library's own save (journal entry, summary row and
// instalment reminders) and printed to PDF through the invoices view, each against the figures
// worked out by hand under the invoicing rules: each row's amount to the cent, the taxable amount
// of each VAT code (a final discount taken off it), the VAT of each code on it to the cent, the
// total as their sum with the lines; the print, the summary and the journal's VAT and customer
// lines tell the same figures, the reminders divide the total in cents. An invoice in its
// customer's currency reprints at the rate it was saved with, also after the rate has changed,
// and a database made before documents kept their rate still saves and prints them.
#include "DocViewsTest.h"

#include "DocumentsFixture.h"
#include "PdfText.h"
#include "PostingScript.h"
#include "PrintTemplates.h"
#include "TestEnv.h"

#include "data/FattureSet.h"
#include "db/Utf8.h"
#include "docviews/FattureView.h"
#include "docviews/InvoiceSave.h"
#include "framework/BoundQuery.h"
#include "print/PrintJob.h"

#include "utl/Format.h"
#include "win/currency.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using std::to_wstring;

// The template's row slots: ten a page, slot k at the top 281 - (k - 1) × 70 (see doc_print_test).
constexpr LONG kRowTop = 281;
constexpr LONG kPitch = 70;
constexpr int kSlots = 10;
constexpr LONG kTotalsTop = -400;

RECT Line(LONG top, LONG left, LONG right)
{
    return RECT{left, top, right, top - 20};
}

// An amount as typed ("1.206,26") in ten-thousandths.
long long Scaled(const char* text)
{
    return ParseCurrency(wxString::FromUTF8(text), 1).m_cur.int64;
}

std::string Text(long long scaled)
{
    return FormatCurrency(COleCurrency::FromScaled(scaled), wxString()).utf8_string();
}

// A row: price, quantity, the three discounts (null for none), the VAT code's name, how many.
struct Riga {
    const wchar_t* prezzo;
    const wchar_t* qt;
    std::wstring sconti; // "0.1, 0.05, NULL"
    const char* iva;
    int volte = 1;
};

struct Printed {
    std::vector<std::string> rows; // the rows' amounts, in order over the pages
    std::string totals;            // "taxable tax total" of the last page
};

class InvoiceFiguresTest : public docviewstest::DocViewsTest {
protected:
    InvoiceFiguresTest() : DocViewsTest("InvoiceFiguresTest") {}

    void SetUp() override
    {
        DocViewsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string error;
        ASSERT_TRUE(fx.Build(m_session, error)) << error;
        ASSERT_TRUE(inv.Build(m_session, fx, error)) << error;
        const std::wstring d = to_wstring(fx.ditta);
        for (const auto& [name, rate] : std::map<std::string, const wchar_t*>{
                 {"22", L"0.22"}, {"10", L"0.1"}, {"4", L"0.04"}, {"esente", L"0"}})
            iva[name] = Insert(L"Iva", L"IDIva", L"Codice, Descrizione, IDDitta, Valore",
                               L"'" + db::FromUtf8(name) + L"', 'Aliquota', " + d + L", " + rate);
        // The sales causal posts the first surcharge line too: a withholding, on the revenues' side
        // (negative), so that the customer's line takes the invoice's total.
        ritenute = Insert(L"Conti", L"IDConto", L"IDDitta, Codice, Nome, Descrizione, IDMastro, Type, Tipo",
                          d + L", '70', 'Ritenute', 'Ritenute', 0, 0, 1");
        const long cauFatt = static_cast<long>(Scalar((L"SELECT IDCauFatt FROM CauFatt WHERE IDCausale = " +
                                     to_wstring(fx.causali.at("fatturaClienti")))
                                        .c_str()));
        Insert(L"CauConti", L"IDCauConti", L"IDCauFatt, IDConto, DarAve, Arrotondamento, TipoTot",
               to_wstring(cauFatt) + L", " + to_wstring(ritenute) + L", 0, 0, 1");
        ASSERT_TRUE(testenv::SaveListedTemplate(
            (dir / "fattura.tram").string(), 7, TEMPLATE_FORM_DOCUMENT,
            {{Line(550, -400, 0), 800},
             {RECT{0, kRowTop, 400, kRowTop - 20}, 870, 32},
             {Line(kTotalsTop, -400, -150), 880},
             {Line(kTotalsTop, -100, 150), 881},
             {Line(kTotalsTop, 200, 450), 882}}));
        Show<CFattureView>(CFattureView::kColumns);
        view->m_nIDDitta = fx.ditta;
    }

    void Exec(const std::wstring& sql) { ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK) << db::ToUtf8(sql); }

    // A sale of June 2024 to a customer ("C1" in euro, "C2" in francs), its amounts kept in the
    // customer's currency with Valuta 0; further columns and values each with a leading comma.
    long Invoice(const char* customer, int valuta, bool treRate, const std::wstring& columns = L"",
                 const std::wstring& values = L"")
    {
        return Insert(L"Fatture", L"IDFattura",
                      L"Aspetto, Data, IDCausale, IDA, IDDitta, IDPagamento, NumColli, Numero, Valuta" + columns,
                      L"'VISIBILE', '2024-06-03 00:00:00', " + to_wstring(fx.causali.at("fatturaClienti")) + L", " +
                          to_wstring(fx.clienti.at(customer)) + L", " + to_wstring(fx.ditta) + L", " +
                          (treRate ? to_wstring(inv.treRate) : std::wstring(L"NULL")) + L", 1, '" +
                          to_wstring(++numero) + L"', " + to_wstring(valuta) + values);
    }
    void Rows(long fattura, const std::vector<Riga>& righe)
    {
        for (const Riga& r : righe)
            for (int n = 0; n < r.volte; ++n)
                Insert(L"SottoFatture", L"IDSottoFattura",
                       L"IDFattura, IDArticolo, IDUM, Prezzo, Qt, Sconto1, Sconto2, Sconto3, IDIva",
                       to_wstring(fattura) + L", " + to_wstring(fx.articolo) + L", " + to_wstring(fx.umPezzi) + L", " +
                           r.prezzo + L", " + r.qt + L", " + (r.sconti.empty() ? L"NULL, NULL, NULL" : r.sconti) +
                           L", " + to_wstring(iva.at(r.iva)));
    }
    // Saved as a new invoice, in a transaction of its own committed when it succeeds.
    HRESULT Save(long fattura)
    {
        EXPECT_EQ(m_session.StartTransaction(), S_OK);
        auto record = std::make_unique<MOVIMENTI::CFattureSet>();
        record->m_IDFatturaParam = fattura;
        EXPECT_EQ(record->OpenRowset(m_session), S_OK);
        EXPECT_EQ(record->MoveFirst(), S_OK);
        docviews::InvoiceSave save;
        const HRESULT hr = docviews::SaveInvoice(m_session, fx.ditta, *record, script, save);
        record.reset();
        EXPECT_EQ(hr == S_OK ? m_session.Commit() : m_session.Abort(), S_OK);
        EXPECT_TRUE(script.errors.empty());
        return hr;
    }

    Printed Print(long fattura)
    {
        view->FillData();
        view->ReselectIds({fattura});
        const wxString pdf = (dir / "fattura.pdf").string();
        if (wxFileExists(pdf))
            wxRemoveFile(pdf);
        EXPECT_TRUE(view->PreparePrintDoc());
        EXPECT_TRUE(view->DoPrint(PrintTarget::Pdf, pdf));
        const std::vector<testenv::PdfPage> pages = testenv::ReadPdfWords(pdf);
        Printed printed;
        for (const testenv::PdfPage& page : pages)
            for (int k = 1; k <= kSlots; ++k) {
                const wxString row = testenv::TemplateLineAt(page, kRowTop - (k - 1) * kPitch);
                if (!row.empty())
                    printed.rows.push_back(row.utf8_string());
            }
        if (!pages.empty())
            printed.totals = testenv::TemplateLineAt(pages.back(), kTotalsTop).utf8_string();
        return printed;
    }

    // "Imponibile Imposta Totale" of the summary row, each in ten-thousandths.
    std::vector<long long> Summary(long fattura)
    {
        shvw::CBoundQuery q;
        std::vector<long long> out;
        if (shvw::OpenBound(q, m_session, L"SELECT Imponibile, Imposta, Totale FROM AppFatture WHERE IDFattura = ?",
                            {LONG(fattura)}) != S_OK ||
            q.MoveFirst() != S_OK)
            return out;
        for (int c = 1; c <= 3; ++c) {
            CURRENCY value{};
            q.GetValue(c, value);
            out.push_back(value.int64);
        }
        return out;
    }

    // The journal's VAT lines by code and the customer's line, each in ten-thousandths.
    struct Journal {
        std::map<std::string, long long> vat;
        long long customer = 0;
        int customerLines = 0;
    };
    Journal Posted(long fattura, const char* customer)
    {
        Journal journal;
        shvw::CBoundQuery q;
        EXPECT_EQ(shvw::OpenBound(q, m_session,
                                  L"SELECT SottoPrimaNota.IDIva, SottoPrimaNota.DarAve, SottoPrimaNota.IDAna, "
                                  L"SottoPrimaNota.Importo FROM SottoPrimaNota INNER JOIN PrimaNota ON "
                                  L"PrimaNota.IDPrimaNota = SottoPrimaNota.IDPrimaNota WHERE PrimaNota.IDFattura = ?",
                                  {LONG(fattura)}),
                  S_OK);
        for (HRESULT hr = q.MoveFirst(); hr == S_OK; hr = q.MoveNext()) {
            LONG code = 0, ana = 0;
            short dare = 0;
            CURRENCY importo{};
            q.GetValue(4, importo);
            if (q.GetValue(1, code) == DBSTATUS_S_OK) {
                for (const auto& [name, id] : iva)
                    if (id == code)
                        journal.vat[name] = importo.int64;
            } else if (q.GetValue(2, dare) == DBSTATUS_S_OK && dare != 0 && q.GetValue(3, ana) == DBSTATUS_S_OK &&
                       ana == fx.clienti.at(customer)) {
                journal.customer = importo.int64;
                ++journal.customerLines;
            }
        }
        return journal;
    }

    std::vector<std::string> Reminders(long fattura) { return testenv::InvoiceReminders(m_session, fx.ditta, fattura); }

    testenv::DocumentsFixture fx;
    testenv::InvoicingFixture inv;
    testenv::PostingScript script;
    std::map<std::string, long> iva;
    long ritenute = 0;
    int numero = 100;
    testenv::TempDir dir{"invoicefigures"};
};

TEST_P(InvoiceFiguresTest, ThePrintTheSummaryAndTheJournalTellTheFiguresOfTheRule)
{
    struct Case {
        const char* name;
        std::vector<Riga> righe;
        std::wstring columns, values; // further header columns
        bool treRate;
        std::vector<std::string> rows; // each row's amount as printed
        const char *taxable, *tax, *total;
        std::map<std::string, const char*> vat; // the journal's VAT line of each code
        std::vector<std::string> instalments;
    };
    const std::vector<std::string> dieciEuro(105, "10,00");
    const std::vector<Case> cases = {
        {"dodici righe, tre sconti in cascata, 4, 10 e 22 %",
         {{L"46.9085", L"11", L"0.15, 0.12, 0.07", "22"},
          {L"6.871", L"3", L"0.03, 0.07, 0.03", "10"},
          {L"5.9569", L"11", L"0.25, 0.25, 0.05", "4"},
          {L"2.9188", L"3", L"0.1, 0.03, 0.25", "22"},
          {L"5.2581", L"2.5", L"0.07, 0.15, 0.05", "10"},
          {L"51.4957", L"0.75", L"0.1, 0.2, 0.15", "4"},
          {L"58.9128", L"11", L"0.02, 0.15, 0.2", "22"},
          {L"4.3982", L"6", L"0.3, 0.02, 0.15", "10"},
          {L"19.7684", L"0.75", L"0.02, 0.12, 0.15", "4"},
          {L"15.6226", L"11", L"0.2, 0.3, 0.02", "22"},
          {L"37.144", L"4", L"0.03, 0.03, 0.05", "10"},
          {L"12.3371", L"7", L"0.15, 0.02, 0.03", "4"}},
         L"", L"", false,
         {"358,95", "18,04", "35,02", "5,73", "9,87", "23,64", "431,85", "15,39", "10,87", "94,31", "132,81", "69,78"},
         // 890,84 + 176,11 + 139,31; 195,98 + 17,61 + 5,57 (the rows unrounded would give 1.206,2453,
         // 219,1679 and 1.425,4132).
         "1.206,26", "219,16", "1.425,42", {{"22", "195,98"}, {"10", "17,61"}, {"4", "5,57"}}, {"1.425,42"}},
        {"105 righe a 10,0034", {{L"10.0034", L"1", L"", "22", 105}}, L"", L"", false, dieciEuro, "1.050,00",
         "231,00", "1.281,00", {{"22", "231,00"}}, {"1.281,00"}},
        {"prezzi a quattro decimali e un'aliquota esente",
         {{L"0.0125", L"3", L"", "22"},
          {L"99.9999", L"1", L"", "esente"},
          {L"1.0049", L"10", L"", "10"},
          {L"0.3333", L"7", L"", "22"},
          {L"2.4445", L"2", L"", "esente"}},
         L"", L"", false, {"0,04", "100,00", "10,05", "2,33", "4,89"}, "117,31", "1,53", "118,84",
         {{"22", "0,52"}, {"10", "1,01"}, {"esente", "0,00"}}, {"118,84"}},
        // The final discount lowers the taxable amount before its VAT: 90,00 + 19,80.
        {"sconto finale", {{L"100", L"1", L"", "22"}}, L", ScFinale", L", 0.1", false, {"100,00"}, "90,00", "19,80",
         "109,80", {{"22", "19,80"}}, {"109,80"}},
        {"sconto finale su due aliquote", {{L"100", L"1", L"", "22"}, {L"33.33", L"1", L"", "10"}}, L", ScFinale",
         L", 0.1", false, {"100,00", "33,33"}, "120,00", "22,80", "142,80", {{"22", "19,80"}, {"10", "3,00"}},
         {"142,80"}},
        // 123,45 + 27,16 less the withholding of 20 % of the taxable amount.
        {"ritenuta d'acconto", {{L"123.45", L"1", L"", "22"}}, L", TipoVal1, ValVal1, PercVal1, SuVal1",
         L", 'Rit.Acc.', 24.69, 0.2, 0", false, {"123,45"}, "123,45", "27,16", "125,92", {{"22", "27,16"}},
         {"125,92"}},
        {"tre rate", {{L"81.97", L"1", L"", "22"}}, L"", L"", true, {"81,97"}, "81,97", "18,03", "100,00",
         {{"22", "18,03"}}, {"33,33", "33,33", "33,34"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long fattura = Invoice("C1", 1, c.treRate, c.columns, c.values);
        Rows(fattura, c.righe);
        ASSERT_EQ(Save(fattura), S_OK);

        const Printed printed = Print(fattura);
        EXPECT_EQ(printed.rows, c.rows);
        EXPECT_EQ(printed.totals, std::string(c.taxable) + " " + c.tax + " " + c.total);
        // The printed rows add up (before a final discount) to the rows' taxable amount.
        long long rows = 0;
        for (const std::string& row : printed.rows)
            rows += Scaled(row.c_str());
        if (c.columns.find(L"ScFinale") == std::wstring::npos) {
            EXPECT_EQ(Text(rows), c.taxable);
        }

        // The summary row holds the same figures, exactly.
        EXPECT_EQ(Summary(fattura), (std::vector<long long>{Scaled(c.taxable), Scaled(c.tax), Scaled(c.total)}));

        // The journal posts the VAT of each code and takes the total from the customer.
        const Journal journal = Posted(fattura, "C1");
        std::map<std::string, long long> vat;
        for (const auto& [code, amount] : c.vat)
            vat[code] = Scaled(amount);
        EXPECT_EQ(journal.vat, vat);
        EXPECT_EQ(journal.customerLines, 1);
        EXPECT_EQ(Text(journal.customer), c.total);
        EXPECT_EQ(journal.customer, Scaled(c.total));

        // Each instalment in cents, together the total.
        const std::vector<std::string> reminders = Reminders(fattura);
        ASSERT_EQ(reminders.size(), c.instalments.size());
        for (size_t n = 0; n < reminders.size(); ++n)
            EXPECT_NE(reminders[n].find("la rata N." + std::to_string(n + 1) + " dell'ammontare di " +
                                        c.instalments[n] + "  a Rossi Impianti, riguardante"),
                      std::string::npos)
                << reminders[n];
    }
}

// The rows of the invoices in francs, prices in euro.
const std::vector<Riga> kFrancs{
    {L"12.3456", L"7", L"", "22"}, {L"99.99", L"2", L"0.1, NULL, NULL", "22"}, {L"5.5555", L"3", L"", "10"}};

// An invoice in the customer's francs (0,95 a euro when saved): printed from its rows converted,
// the totals those rows' sum; kept and posted in euro; the reminders in francs, naming them. Printed
// again after the rate has changed it tells the same figures.
TEST_P(InvoiceFiguresTest, AForeignCurrencyInvoiceReprintsAtTheRateItWasSavedWith)
{
    const long fattura = Invoice("C2", 0, true);
    Rows(fattura, kFrancs);
    ASSERT_EQ(Save(fattura), S_OK);
    const std::vector<std::string> rows{"CHF 82,10", "CHF 170,98", "CHF 15,83"};
    const std::string totals = "CHF 268,91 CHF 57,26 CHF 326,17";
    Printed printed = Print(fattura);
    EXPECT_EQ(printed.rows, rows);
    EXPECT_EQ(printed.totals, totals);

    // In euro: 86,42 + 179,98 + 16,67 and the VAT of each code on them.
    EXPECT_EQ(Summary(fattura), (std::vector<long long>{Scaled("283,07"), Scaled("60,28"), Scaled("343,35")}));
    const Journal journal = Posted(fattura, "C2");
    EXPECT_EQ(journal.vat, (std::map<std::string, long long>{{"22", Scaled("58,61")}, {"10", Scaled("1,67")}}));
    EXPECT_EQ(journal.customer, Scaled("343,35"));

    const std::vector<std::string> reminders = Reminders(fattura);
    ASSERT_EQ(reminders.size(), 3u);
    const char* const instalments[] = {"CHF 108,72", "CHF 108,72", "CHF 108,73"};
    for (size_t n = 0; n < 3; ++n)
        EXPECT_NE(reminders[n].find(std::string("dell'ammontare di ") + instalments[n] + "  a Dupont Chauffage,"),
                  std::string::npos)
            << reminders[n];

    Exec(L"UPDATE Cambi SET Valore = 0.93 WHERE IDCambio = " + to_wstring(fx.valuta));
    printed = Print(fattura);
    EXPECT_EQ(printed.rows, rows);
    EXPECT_EQ(printed.totals, totals);
}

// A database made before documents kept their rate (no Cambio column) saves and prints an invoice in
// the customer's currency as before: at today's rate.
TEST_P(InvoiceFiguresTest, ADatabaseWithoutTheRateColumnPrintsAtTodaysRate)
{
    Exec(L"ALTER TABLE Fatture DROP COLUMN Cambio");
    const long fattura = Invoice("C2", 0, false);
    Rows(fattura, kFrancs);
    ASSERT_EQ(Save(fattura), S_OK);
    Printed printed = Print(fattura);
    EXPECT_EQ(printed.rows, (std::vector<std::string>{"CHF 82,10", "CHF 170,98", "CHF 15,83"}));
    EXPECT_EQ(printed.totals, "CHF 268,91 CHF 57,26 CHF 326,17");
    EXPECT_EQ(Summary(fattura), (std::vector<long long>{Scaled("283,07"), Scaled("60,28"), Scaled("343,35")}));

    // 12,3456 at 2 is 24,6912 (× 7: 172,84); 99,99 at 2 less 10 %: 359,96; 5,5555 at 2: 33,33.
    Exec(L"UPDATE Cambi SET Valore = 2 WHERE IDCambio = " + to_wstring(fx.valuta));
    printed = Print(fattura);
    EXPECT_EQ(printed.rows, (std::vector<std::string>{"CHF 172,84", "CHF 359,96", "CHF 33,33"}));
}

SHVW_ENGINES(InvoiceFiguresTest);

} // namespace
