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
        // The code's VAT on its taxable amount, to the cent: 25,65 × 22 % = 5,643.
        {"10.00 x 3 less 10% and 5%, VAT 22%", L"10", L"3", L"0.1, 0.05, NULL", N(fx.iva), L"NULL", false, "256500",
         "56400", "0", "43500"},
        {"refuelling: the discount columns are not applied", L"10", L"3", L"12500, 0.05, NULL", N(fx.iva), L"0.05",
         true, "300000", "66000", "0", "0"},
        {"a commission on what the discounts leave", L"200", L"1", L"0.1, 0.05, NULL", L"NULL", L"0.05", false,
         "1710000", "0", "85500", "290000"},
        {"no price: nothing, not even VAT", L"NULL", L"2", L"NULL, NULL, NULL", N(fx.iva), L"NULL", false, "0", "0", "0",
         "0"},
        {"no quantity", L"5", L"NULL", L"NULL, NULL, NULL", N(fx.iva), L"NULL", false, "0", "0", "0", "0"},
        {"a VAT code of another company adds no tax", L"100", L"1", L"NULL, NULL, NULL", N(ivaAltra), L"NULL", false,
         "1000000", "0", "0", "0"},
        // 1.524.072,9615 to the cent; a single-precision 123,45 would give 1.524.072,92.
        {"123,45 at 12.345,67: every digit of the quantity counts (1.524.072,96)", L"12345.67", L"123.45",
         L"NULL, NULL, NULL", L"NULL", L"NULL", false, "15240729600", "0", "0", "0"},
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
        const Totals t = DocumentTotals(start, c.lines, Charges());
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

    // The charges after the lines; the stamp exemption subtracted.
    Charges charges;
    charges.trasporto = Amount("5");
    const Totals small = StartTotals(Amount("100"), Amount("22"));
    EXPECT_EQ(Text(DocumentTotals(small, {none, none, none}, charges).total), "127,00");
    EXPECT_EQ(Text(DocumentTotals(small, {line(LINE_RITACC, "22"), none, none}, charges).total), "105,00");
    charges.varie = Amount("3");
    charges.incasso = Amount("2");
    charges.esenzBolli = Amount("2");
    EXPECT_EQ(Text(DocumentTotals(small, {none, none, none}, charges).total), "130,00");
    charges.varie = Amount("non è un importo");
    EXPECT_EQ(Text(DocumentTotals(small, {none, none, none}, charges).total), "127,00");
    // Nothing at all: every total zero.
    const Totals zero = DocumentTotals(StartTotals(COleCurrency(), COleCurrency()), {none, none, none}, Charges());
    EXPECT_EQ(FormatCurrency(zero.total, L"CHF"), L"CHF 0,00");
    EXPECT_EQ(Text(zero.taxable) + Text(zero.tax), "0,000,00");
}

// The figures a document prints, keeps and posts: each row's amount to the cent, each VAT
// code's VAT on its taxable amount to the cent, a final discount taken off each code's taxable
// amount before its VAT, the lines and charges to the cent, the instalments in cents.
TEST(DocFigures, EachFigureToTheCent)
{
    const auto row = [](const char* prezzo, double qt, std::array<std::optional<double>, 3> sconti,
                        std::optional<double> aliquota, LONG idIva = 1) {
        FigureRow r;
        r.prezzo = Amount(prezzo);
        r.qt = qt;
        r.sconti = sconti;
        r.aliquota = aliquota;
        r.idIva = idIva;
        return r;
    };
    const struct {
        const char* what;
        FigureRow row;
        bool refuelling;
        std::optional<double> cambio;
        const char *price, *gross, *d1, *d2, *d3, *discounts, *net, *vat; // four decimals
    } rows[] = {
        // 37,0368 less 3,7037, 1,6667 and 0,6333 leaves 31,0331.
        {"three discounts in cascade", row("12,3456", 3, {0.1, 0.05, 0.02}, 0.22), false, std::nullopt, "123456",
         "370400", "37000", "16700", "6300", "60100", "310300", "68300"},
        {"a four-decimal price", row("10,0034", 1, {}, 0.22), false, std::nullopt, "100034", "100000", "0", "0", "0",
         "0", "100000", "22000"},
        {"refuelling: the discount columns hold readings", row("10", 3, {12500, 0.5, std::nullopt}, 0.22), true,
         std::nullopt, "100000", "300000", "0", "0", "0", "0", "300000", "66000"},
        // The price converted (11,7283), then the row's amount from it.
        {"in a foreign currency", row("12,3456", 7, {}, 0.22), false, 0.95, "117283", "821000", "0", "0", "0", "0",
         "821000", "180600"},
        {"an exempt code", row("99,9999", 1, {}, 0.0), false, std::nullopt, "999999", "1000000", "0", "0", "0", "0",
         "1000000", "0"},
    };
    for (const auto& c : rows) {
        const RowFigures f = FigureOfRow(c.row, c.refuelling, c.cambio);
        EXPECT_TRUE(f.priced) << c.what;
        const std::string got[] = {Exact(f.price), Exact(f.gross), Exact(f.discount[0]), Exact(f.discount[1]),
                                   Exact(f.discount[2]), Exact(f.discounts), Exact(f.net), Exact(f.vat)};
        const char* const want[] = {c.price, c.gross, c.d1, c.d2, c.d3, c.discounts, c.net, c.vat};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(got[i], want[i]) << c.what << " figure " << i;
    }
    FigureRow noQuantity = row("5", 0, {}, 0.22);
    noQuantity.qt.reset();
    EXPECT_FALSE(FigureOfRow(noQuantity, false, std::nullopt).priced);
    EXPECT_EQ(Exact(FigureOfRow(noQuantity, false, std::nullopt).net), "0");

    // 105 rows of 10,0034: the rows add up to the taxable amount, its VAT on it.
    const RowSums many = SumRows(std::vector<FigureRow>(105, row("10,0034", 1, {}, 0.22)), false, std::nullopt);
    EXPECT_EQ(Text(many.taxable) + " " + Exact(many.taxable), "1.050,00 10500000");
    EXPECT_EQ(Exact(many.tax), "2310000");
    ASSERT_EQ(many.codes.size(), 1u);

    // The codes apart, rows without a code first; a code that is not the company's gives no VAT.
    FigureRow noCode = row("10", 1, {}, std::nullopt);
    noCode.idIva.reset();
    const RowSums codes = SumRows({row("0,25", 1, {}, 0.22, 22), row("0,25", 1, {}, 0.22, 22), row("1", 1, {}, 0.1, 10),
                                   noCode, row("7", 1, {}, std::nullopt, 99)},
                                  false, std::nullopt);
    ASSERT_EQ(codes.codes.size(), 4u);
    EXPECT_FALSE(codes.codes[0].idIva);
    EXPECT_EQ(*codes.codes[1].idIva, 10);
    EXPECT_EQ(Exact(codes.codes[2].rows) + " " + Exact(codes.codes[2].vat), "5000 1100"); // 0,50 × 22 %
    EXPECT_EQ(Exact(codes.codes[3].vat), "0");
    EXPECT_EQ(Exact(codes.taxable) + " " + Exact(codes.tax), "185000 2100");

    // The final discount lowers each code's taxable amount before its VAT.
    const RowSums sale = SumRows({row("100", 1, {}, 0.22, 22), row("33,33", 1, {}, 0.1, 10)}, false, std::nullopt);
    const struct {
        std::optional<double> scFinale;
        const char *taxable, *tax, *total;
    } discounts[] = {
        {std::nullopt, "133,33", "25,33", "158,66"},
        {0.1f, "120,00", "22,80", "142,80"}, // 90,00 + 19,80 and 30,00 + 3,00
        {1.0f, "0,00", "0,00", "0,00"},
        {1.5f, "0,00", "0,00", "0,00"}, // nothing beyond the whole amount
    };
    for (const auto& d : discounts) {
        const Totals t = StartTotals(sale, d.scFinale);
        EXPECT_EQ(Text(t.taxable) + " " + Text(t.tax) + " " + Text(t.total),
                  std::string(d.taxable) + " " + d.tax + " " + d.total);
    }
    const Totals discounted = StartTotals(SumRows({row("100", 1, {}, 0.22)}, false, std::nullopt), 0.1f);
    EXPECT_EQ(Exact(discounted.taxable) + " " + Exact(discounted.tax) + " " + Exact(discounted.total),
              "900000 198000 1098000");

    // Lines and charges to the cent; a line's value to the cent.
    SurchargeLine iva;
    iva.type = LINE_IVA;
    iva.value = Amount("5,005");
    SurchargeLine ritenuta;
    ritenuta.type = LINE_RITACC;
    ritenuta.value = Amount("24,6949");
    Charges charges;
    charges.trasporto = Amount("10,005");
    const Totals lines =
        DocumentTotals(StartTotals(Amount("123,45"), Amount("27,16")), {iva, ritenuta, SurchargeLine()}, charges);
    EXPECT_EQ(Exact(lines.tax) + " " + Exact(lines.total), "321700 1409400"); // 150,61 + 5,01 − 24,69 + 10,01
    EXPECT_EQ(Exact(LineValue(StartTotals(Amount("123,45"), Amount("27,16")), BASE_IMPONIBILE, 0.2)), "246900");
    EXPECT_EQ(Exact(LineValue(StartTotals(Amount("0,25"), Amount("0")), BASE_IMPONIBILE, 0.04)), "100");

    // Instalments in cents, the last taking the rest.
    const struct {
        const char* total;
        int count;
        std::vector<std::string> parts;
    } instalments[] = {
        {"100", 3, {"33,33", "33,33", "33,34"}},
        {"200", 3, {"66,67", "66,67", "66,66"}},
        {"0,02", 3, {"0,01", "0,01", "0,00"}},
        {"326,17", 3, {"108,72", "108,72", "108,73"}},
        {"50", 1, {"50,00"}},
        {"50", 0, {}},
    };
    for (const auto& c : instalments) {
        std::vector<std::string> parts;
        for (const COleCurrency& part : Instalments(Amount(c.total), c.count))
            parts.push_back(Text(part));
        EXPECT_EQ(parts, c.parts) << c.total << " / " << c.count;
    }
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
