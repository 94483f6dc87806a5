// The money of a document on both engines: the row sums read on the page's session, the
// surcharge lines and totals, the conversion between currencies, and the party whose currency
// the amounts are shown in.
#include "DocFixtureTest.h"

#include "data/ConvertValuta.h"
#include "db/Utf8.h"
#include "docpages/DocCausals.h"
#include "docpages/DocTotals.h"
#include "docpages/ThirdMovLayout.h"
#include "utl/Format.h"

#include <string>

using namespace docpages;

namespace {

COleCurrency Amount(const char* text)
{
    return ParseCurrency(wxString::FromUTF8(text), 1);
}

std::string Text(const COleCurrency& amount)
{
    return FormatCurrency(amount, wxString()).utf8_string();
}

// Four decimals, so that a sum that is off by a ten-thousandth shows.
std::string Exact(const COleCurrency& amount)
{
    return std::to_string(amount.m_cur.int64);
}

class DocTotalsTest : public docpagestest::DocFixtureTest {
protected:
    std::wstring N(long value) { return std::to_wstring(value); }
    void Exec(const std::wstring& sql) { ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK) << db::ToUtf8(sql); }
    // A row of the fixture's delivery note or invoice; empty texts are NULL.
    void Row(bool invoice, const std::wstring& prezzo, const std::wstring& qt, const std::wstring& sconti,
             const std::wstring& iva, const std::wstring& provvigione = L"NULL")
    {
        const std::wstring doc = invoice ? L"IDFattura" : L"IDBolla";
        Insert(invoice ? L"SottoFatture" : L"SottoBolle", invoice ? L"IDSottoFattura" : L"IDSottoBolla",
               L"Descrizione, " + doc + L", Prezzo, Qt, Sconto1, Sconto2, Sconto3, IDIva, Provvigione",
               L"'Riga', " + N(invoice ? fx.fattura : fx.bolla) + L", " + prezzo + L", " + qt + L", " + sconti + L", " +
                   iva + L", " + provvigione);
    }
};

TEST_P(DocTotalsTest, RowSumsApplyCascadeDiscountsAndEachRowsOwnVat)
{
    const long iva10 = Insert(L"Iva", L"IDIva", L"Codice, Descrizione, IDDitta, Valore",
                              L"'10', 'Aliquota 10%', " + N(fx.ditta) + L", 0.1");
    const long ivaAltra = Insert(L"Iva", L"IDIva", L"Codice, Descrizione, IDDitta, Valore",
                                 L"'4', 'Di un'' altra ditta', " + N(fx.dittaVuota) + L", 0.04");
    const struct {
        const char* what;
        std::wstring prezzo, qt, sconti, iva, provvigione;
        bool automezzi;
        const char *taxable, *tax, *commission, *discounts; // four decimals
    } cases[] = {
        {"10.00 x 3 less 10% and 5%, VAT 22%", L"10", L"3", L"0.1, 0.05, NULL", N(fx.iva), L"NULL", false, "256500",
         "56430", "0", "43500"},
        {"refuelling: the discount columns are not applied", L"10", L"3", L"12500, 0.05, NULL", N(fx.iva), L"0.05",
         true, "300000", "66000", "0", "0"},
        {"a commission on what the discounts leave", L"200", L"1", L"0.1, 0.05, NULL", L"NULL", L"0.05", false,
         "1710000", "0", "85500", "290000"},
        {"no price: nothing, not even VAT", L"NULL", L"2", L"NULL, NULL, NULL", N(fx.iva), L"NULL", false, "0", "0", "0",
         "0"},
        {"no quantity", L"5", L"NULL", L"NULL, NULL, NULL", N(fx.iva), L"NULL", false, "0", "0", "0", "0"},
        {"a VAT code of another company adds no tax", L"100", L"1", L"NULL, NULL, NULL", N(ivaAltra), L"NULL", false,
         "1000000", "0", "0", "0"},
        {"123,45 at 12.345,67: every digit of the quantity counts (1.524.072,96)", L"12345.67", L"123.45",
         L"NULL, NULL, NULL", L"NULL", L"NULL", false, "15240729615", "0", "0", "0"},
    };
    for (bool invoice : {false, true}) {
        const long doc = invoice ? fx.fattura : fx.bolla;
        for (const auto& c : cases) {
            Exec(std::wstring(L"DELETE FROM ") + (invoice ? L"SottoFatture" : L"SottoBolle"));
            Row(invoice, c.prezzo, c.qt, c.sconti, c.iva, c.provvigione);
            const RowSums sums = SumDocumentRows(m_session, fx.ditta, doc, invoice, c.automezzi);
            EXPECT_EQ(Exact(sums.taxable), c.taxable) << c.what << invoice;
            EXPECT_EQ(Exact(sums.tax), c.tax) << c.what << invoice;
            EXPECT_EQ(Exact(sums.commission), c.commission) << c.what << invoice;
            EXPECT_EQ(Exact(sums.discounts), c.discounts) << c.what << invoice;
        }
    }
    // Two rows at their own rates, written in the open transaction: 150 taxable, 27 VAT.
    Exec(L"DELETE FROM SottoBolle");
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    Row(false, L"100", L"1", L"NULL, NULL, NULL", N(fx.iva));
    Row(false, L"25", L"2", L"NULL, NULL, NULL", N(iva10));
    const RowSums sums = SumDocumentRows(m_session, fx.ditta, fx.bolla, false, false);
    m_session.Abort();
    EXPECT_EQ(Text(sums.taxable), "150,00");
    EXPECT_EQ(Text(sums.tax), "27,00");
    // No rows at all.
    const RowSums none = SumDocumentRows(m_session, fx.ditta, fx.bolla, false, false);
    EXPECT_EQ(Exact(none.taxable) + Exact(none.tax), "00");
}

TEST(DocTotalsArithmetic, LinesFinalDiscountAndChargesInTheirOrder)
{
    const auto line = [](int type, const char* value) {
        SurchargeLine l;
        l.type = type;
        l.value = Amount(value);
        return l;
    };
    const SurchargeLine none;
    const Totals start = StartTotals(Amount("1000"), Amount("220"));
    const struct {
        const char* what;
        std::array<SurchargeLine, kSurchargeLines> lines;
        const char *tax, *total;
    } cases[] = {
        {"withholding lowers the total", {line(LINE_RITACC, "200"), none, none}, "220,00", "1.020,00"},
        {"VAT raises tax and total", {line(LINE_IVA, "200"), none, none}, "420,00", "1.420,00"},
        {"other types raise the total", {line(LINE_INPS, "40"), line(LINE_CONAI, "1,5"), none}, "220,00", "1.261,50"},
        {"a typed text that is no type raises the total", {line(-1, "10"), none, none}, "220,00", "1.230,00"},
        {"a value that is no amount counts nothing", {line(LINE_RITACC, "abc"), none, none}, "220,00", "1.220,00"},
    };
    for (const auto& c : cases) {
        const Totals t = DocumentTotals(start, c.lines, std::nullopt, Charges());
        EXPECT_EQ(Text(t.taxable), "1.000,00") << c.what;
        EXPECT_EQ(Text(t.tax), c.tax) << c.what;
        EXPECT_EQ(Text(t.total), c.total) << c.what;
    }

    // Each base, and the earlier lines each base includes.
    EXPECT_EQ(Text(LineValue(start, BASE_IMPONIBILE, 0.2)), "200,00");
    EXPECT_EQ(Text(LineValue(start, BASE_IMPOSTA, 0.5)), "110,00");
    EXPECT_EQ(Text(LineValue(start, BASE_TOTALE, 0.1)), "122,00");
    EXPECT_EQ(Text(LineValue(start, BASE_IMPONIBILE_IMPOSTA, 0.1)), "122,00");
    EXPECT_EQ(Text(LineValue(start, 7, 0.1)), "0,00");
    for (int type : {LINE_INPS, LINE_IVA}) {
        Totals second = start;
        ApplyLine(second, line(type, "40"));
        EXPECT_EQ(Text(LineValue(second, BASE_TOTALE, 0.1)), "126,00") << type;
        EXPECT_EQ(Text(LineValue(second, BASE_IMPONIBILE_IMPOSTA, 0.1)), type == LINE_IVA ? "126,00" : "122,00") << type;
    }

    // The final discount after the lines and before the charges; the stamp exemption subtracted.
    Charges charges;
    charges.trasporto = Amount("5");
    const Totals small = StartTotals(Amount("100"), Amount("22"));
    EXPECT_EQ(Text(DocumentTotals(small, {none, none, none}, 0.1f, charges).total), "114,80");
    EXPECT_EQ(Text(DocumentTotals(small, {line(LINE_RITACC, "22"), none, none}, 0.1f, charges).total), "95,00");
    charges.varie = Amount("3");
    charges.incasso = Amount("2");
    charges.esenzBolli = Amount("2");
    EXPECT_EQ(Text(DocumentTotals(small, {none, none, none}, std::nullopt, charges).total), "130,00");
    charges.varie = Amount("non è un importo");
    EXPECT_EQ(Text(DocumentTotals(small, {none, none, none}, std::nullopt, charges).total), "127,00");
    // Nothing at all: every total zero.
    const Totals zero = DocumentTotals(StartTotals(COleCurrency(), COleCurrency()), {none, none, none}, std::nullopt,
                                       Charges());
    EXPECT_EQ(FormatCurrency(zero.total, L"CHF"), L"CHF 0,00");
    EXPECT_EQ(Text(zero.taxable) + Text(zero.tax), "0,000,00");
}

TEST_P(DocTotalsTest, ConvertValutaMultipliesIntoACurrencyAndDividesOutOfIt)
{
    const long senzaValore = Insert(L"Cambi", L"IDCambio", L"Descrizione, Simbolo, Stato, Valore",
                                    L"'Senza cambio', 'XXX', 'Nessuno', NULL");
    const long zero = Insert(L"Cambi", L"IDCambio", L"Descrizione, Simbolo, Stato, Valore", L"'Zero', 'ZZZ', 'Nessuno', 0");
    const long dollaro = Insert(L"Cambi", L"IDCambio", L"Descrizione, Simbolo, Stato, Valore",
                                L"'Dollaro', 'USD', 'Stati Uniti', 1.25");
    const struct {
        const char* amount;
        long target, source;
        const char* expected;
    } cases[] = {
        {"100", fx.valuta, 0, "95,00"},       // into the franc: × 0.95
        {"95", 0, fx.valuta, "100,00"},       // out of it: ÷ 0.95
        {"100", 0, 0, "100,00"},              // the system currency
        {"100", 99999, 0, "100,00"},          // a currency that is not there
        {"100", senzaValore, 0, "100,00"},    // without a value
        {"100", 0, zero, "100,00"},           // a value of 0 never divides
        {"95", dollaro, fx.valuta, "125,00"}, // franc to dollar through the system currency
        {"-40", fx.valuta, 0, "-38,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(ConvertValuta(Amount(c.amount), c.target, c.source, m_session)), c.expected)
            << c.amount << " " << c.target << " " << c.source;
    // An amount shown in the franc and typed back as shown is the same amount again.
    const COleCurrency stored = Amount("123,45");
    const COleCurrency shown = Amount(Text(ConvertValuta(stored, fx.valuta, 0, m_session)).c_str());
    EXPECT_EQ(Text(ConvertValuta(shown, 0, fx.valuta, m_session)), "123,45");
    // An invalid amount stays invalid.
    EXPECT_NE(ConvertValuta(Amount("x"), fx.valuta, 0, m_session).GetStatus(), COleCurrency::valid);
}

TEST_P(DocTotalsTest, ThePartysCurrencyFollowsTheKindsOfTheDocumentsCausal)
{
    MOVIMENTI::DocumentColumns record;
    record.m_Valuta = 0;
    record.m_ValutaStatus = DBSTATUS_S_OK;
    const auto currency = [&](const char* causal, bool invoice, long idDa, long idA, short valuta = 0) {
        record.m_Valuta = valuta;
        record.m_IDDa = idDa;
        record.m_IDDaStatus = idDa ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
        record.m_IDA = idA;
        record.m_IDAStatus = idA ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
        const PartyKinds kinds = ReadPartyKinds(m_session, C(causal), invoice);
        const PartyCurrency c = DocumentCurrency(m_session, fx.ditta, record, kinds.tipoDa, kinds.tipoA);
        return c.symbol.utf8_string() + "/" + std::to_string(c.id == fx.valuta);
    };
    const long c1 = fx.clienti.at("C1"), c2 = fx.clienti.at("C2"), f1 = fx.fornitori.at("F1"), f2 = fx.fornitori.at("F2");
    const struct {
        const char* causal;
        bool invoice;
        long idDa, idA;
        const char* expected;
    } cases[] = {
        // Invoices of kinds 3 and 0 by their side code: the supplier IDDa, the customer IDA.
        {"fatturaFornitori", true, f2, c1, "CHF/1"},
        {"fatturaClienti", true, f1, c2, "CHF/1"},
        {"fatturaClienti", true, f2, c1, "/0"},
        {"ddtFornitori", true, f2, 0, "CHF/1"},
        {"ddtClienti", true, 0, c2, "CHF/1"},
        // Accompanying invoices by their warehouse causal, refuelling by its supplier.
        {"accompagnatoria", true, c2, 0, "CHF/1"},
        {"carburante", true, f2, 0, "CHF/1"},
        // Delivery notes with a warehouse causal: origin customer or supplier.
        {"completa", false, c2, 0, "CHF/1"},
        {"fatturazione", false, f2, 0, "CHF/1"},
        {"vendita", false, 0, c2, "CHF/1"},
        {"completa", false, c1, 0, "/0"},
        {"movimento", true, c2, c2, "/0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(currency(c.causal, c.invoice, c.idDa, c.idA), c.expected) << c.causal;
    // Amounts in the system currency (Valuta set): no currency at all.
    EXPECT_EQ(currency("fatturaClienti", true, 0, c2, 1), "/0");
}

TEST_P(DocTotalsTest, TheRowsPageTakesTheLastPartyThatHoldsAndTheTotalsTheFirst)
{
    MOVIMENTI::DocumentColumns record;
    const long c2 = fx.clienti.at("C2"), f1 = fx.fornitori.at("F1"), f2 = fx.fornitori.at("F2");
    const auto symbol = [&](long idDa, long idA, int tipoDa, int tipoA, bool lastWins) {
        record.m_IDDa = idDa;
        record.m_IDDaStatus = idDa ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
        record.m_IDA = idA;
        record.m_IDAStatus = idA ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
        return KindsCurrency(m_session, fx.ditta, record, tipoDa, tipoA, lastWins).symbol.utf8_string();
    };
    // From a customer in francs to a supplier without currency: the supplier's (none) for the
    // rows, the customer's for the totals.
    EXPECT_EQ(symbol(c2, f1, 1, 1, true), "");
    EXPECT_EQ(symbol(c2, f1, 1, 1, false), "CHF");
    // Origin supplier after destination customer: the supplier wins for the rows.
    EXPECT_EQ(symbol(f2, fx.clienti.at("C1"), 2, 0, true), "CHF");
    // A party whose column is empty does not count; the record's Valuta is not read.
    EXPECT_EQ(symbol(0, c2, 1, 0, true), "CHF");
    record.m_Valuta = 1;
    EXPECT_EQ(symbol(0, c2, -1, 0, true), "CHF");
}

TEST(RowLayout, ColumnsEntriesAndStoredOrders)
{
    const RowLayout note{false, RowLayoutKind::Vehicle, true, -1};
    EXPECT_EQ(RowColumns(note).size(), 12u);
    EXPECT_EQ(WidthEntry(note, 4), "ColMovRow4");
    EXPECT_EQ(WidthEntry(note, 5), "ColMARow5");
    EXPECT_EQ(OrderEntry(note), "AutoFABolle");
    const RowLayout site{false, RowLayoutKind::Site, false, 2};
    EXPECT_EQ(RowColumns(site)[6].caption, "Contratto");
    EXPECT_EQ(WidthEntry(site, 6), "ColMARow6");
    EXPECT_EQ(OrderEntry(site), "NormNFBolle");
    EXPECT_EQ(RowColumns(RowLayout{false, RowLayoutKind::Site, true, 7}).size(), 10u);
    const RowLayout invoice{true, RowLayoutKind::Standard, true, -1};
    EXPECT_EQ(WidthEntry(invoice, 9), "ColMovFRow9");
    EXPECT_EQ(OrderEntry(invoice), "NormFAFatt");
    EXPECT_EQ(WidthEntry(RowLayout{true, RowLayoutKind::Vehicle, true, -1}, 7), "ColMAFRow7");

    const std::vector<int> order{2, 0, 1};
    EXPECT_EQ(DecodeOrder(EncodeOrder(order), 3), order);
    EXPECT_EQ(EncodeOrder({258}), (std::vector<BYTE>{2, 1, 0, 0}));
    EXPECT_FALSE(DecodeOrder(EncodeOrder(order), 4));
    EXPECT_FALSE(DecodeOrder(EncodeOrder({0, 0, 1}), 3));
    EXPECT_FALSE(DecodeOrder(EncodeOrder({0, 3, 1}), 3));
    EXPECT_FALSE(DecodeOrder(EncodeOrder({0, -1, 1}), 3));
    EXPECT_FALSE(DecodeOrder(std::vector<BYTE>(11, 0), 3));
}

} // namespace

SHVW_ENGINES(DocTotalsTest);
