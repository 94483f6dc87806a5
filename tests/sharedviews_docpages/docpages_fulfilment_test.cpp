// The fulfilment of orders and delivery notes on both engines: which entries a document lists
// and how, the rows and links a tick writes with their prices and terms, what unticking takes
// away (and what it leaves), the best price's campaign, and the list's sort.
#include "DocFixtureTest.h"
#include "FulfilmentData.h"

#include "db/Utf8.h"
#include "docpages/DocPrices.h"
#include "docpages/Fulfilment.h"
#include "framework/BoundQuery.h"
#include "utl/Format.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace docpages;

namespace {

class FulfilmentTest : public docpagestest::WithFulfilmentData<docpagestest::DocFixtureTest> {
protected:
    static std::wstring N(long v) { return std::to_wstring(v); }
    void Exec(const std::wstring& sql) { ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK) << db::ToUtf8(sql); }

    // A delivery note of the "vendita" causal (warehouse to customer C1) as the document.
    FulfilDoc NoteToCustomer(long idBolla)
    {
        FulfilDoc doc;
        doc.idDitta = fx.ditta;
        doc.idDoc = idBolla;
        doc.tipoDa = 3;
        doc.tipoA = 0;
        doc.idA = fx.clienti.at("C1");
        return doc;
    }
    FulfilDoc Invoice(long idFattura, int tipoFatt, int tipoDa, int tipoA, long idDa, long idA)
    {
        FulfilDoc doc;
        doc.idDitta = fx.ditta;
        doc.invoice = true;
        doc.idDoc = idFattura;
        doc.tipoFatt = tipoFatt;
        doc.tipoDa = tipoDa;
        doc.tipoA = tipoA;
        doc.idDa = idDa;
        doc.idA = idA;
        return doc;
    }
    // "number:checked" for each entry, in order.
    std::vector<std::string> Listed(const FulfilDoc& doc, long party, bool customer)
    {
        std::vector<FulfilEntry> entries;
        EXPECT_TRUE(ReadFulfilEntries(m_session, doc, party, customer, entries));
        std::vector<std::string> out;
        for (const FulfilEntry& e : entries)
            out.push_back(e.numero.utf8_string() + (e.checked ? ":checked" : ":unchecked"));
        return out;
    }
    // The document's rows as "price qt sc1/sc2/sc3 iva prov", NULLs as "-".
    std::vector<std::string> Rows(bool invoice, long id)
    {
        shvw::CBoundQuery q;
        EXPECT_EQ(shvw::OpenBound(q, m_session,
                                  invoice ? L"SELECT Prezzo, Qt, Sconto1, Sconto2, Sconto3, IDIva, Provvigione FROM "
                                            L"SottoFatture WHERE IDFattura = ? ORDER BY IDSottoFattura"
                                          : L"SELECT Prezzo, Qt, Sconto1, Sconto2, Sconto3, IDIva, Provvigione FROM "
                                            L"SottoBolle WHERE IDBolla = ? ORDER BY IDSottoBolla",
                                  {LONG(id)}),
                  S_OK);
        std::vector<std::string> out;
        for (HRESULT hr = q.MoveFirst(); hr == S_OK; hr = q.MoveNext()) {
            std::string row;
            CURRENCY prezzo{};
            row += q.GetValue(1, prezzo) == DBSTATUS_S_OK ? FormatCurrency(COleCurrency(prezzo), wxString()).utf8_string()
                                                          : std::string("-");
            for (DBORDINAL c : {2, 3, 4, 5}) {
                double v = 0;
                row += c == 4 || c == 5 ? "/" : " ";
                row += q.GetValue(c, v) == DBSTATUS_S_OK ? wxString::Format("%g", v).utf8_string() : std::string("-");
            }
            LONG iva = 0;
            row += " ";
            row += q.GetValue(6, iva) == DBSTATUS_S_OK ? (iva == fx.iva ? "iva" : std::to_string(iva)) : std::string("-");
            double prov = 0;
            row += " ";
            row += q.GetValue(7, prov) == DBSTATUS_S_OK ? wxString::Format("%g", prov).utf8_string() : std::string("-");
            out.push_back(row);
        }
        return out;
    }
    long long Links(const std::wstring& where) { return Scalar((L"SELECT COUNT(*) FROM AssMov WHERE " + where).c_str()); }
};

TEST_P(FulfilmentTest, OrdersAreListedByTheirFulfilmentState)
{
    const long c1 = fx.clienti.at("C1");
    const long altra = data->Bolla(C("vendita"), 0, c1, L"90", L"2026-01-05");
    auto altraRiga = [&] { return data->RigaBolla(altra, L"1"); };
    auto questaRiga = [&] { return data->RigaBolla(fx.bolla, L"1"); };

    // Open: rows of 10 and 5, the first taken by another note.
    const long aperto = data->Ordine(1, c1, L"10", L"2026-02-01");
    data->Link(altraRiga(), data->RigaOrdine(aperto, L"10"), L"10", 1, 1);
    data->RigaOrdine(aperto, L"5");
    // Taken completely and exactly by this note.
    data->Link(questaRiga(), data->RigaOrdine(data->Ordine(1, c1, L"11", L"2026-02-02"), L"4"), L"4", 1, 1);
    // Taken by another note.
    data->Link(altraRiga(), data->RigaOrdine(data->Ordine(1, c1, L"12", L"2026-02-03"), L"4"), L"4", 1, 1);
    // A first row without quantity ends the scan: nothing open is seen.
    const long senzaQt = data->Ordine(1, c1, L"13", L"2026-02-04");
    data->RigaOrdine(senzaQt, L"");
    data->RigaOrdine(senzaQt, L"5");
    // Taken by more than ordered, partly by this note: complete, not exact.
    const long oltre = data->RigaOrdine(data->Ordine(1, c1, L"14", L"2026-02-05"), L"4");
    data->Link(questaRiga(), oltre, L"3", 1, 1);
    data->Link(altraRiga(), oltre, L"3", 1, 1);
    // Taken in full by an invoice row that carries the number of one of this note's rows:
    // not this note's.
    const long numeroUguale = questaRiga();
    data->Link(numeroUguale, data->RigaOrdine(data->Ordine(1, c1, L"15", L"2026-02-06"), L"4"), L"4", 2, 1);
    // A supplier's order of the same number, an order without rows, one half taken here.
    data->RigaOrdine(data->Ordine(0, c1, L"16", L"2026-02-07"), L"4");
    data->Ordine(1, c1, L"17", L"2026-02-08");
    data->Link(questaRiga(), data->RigaOrdine(data->Ordine(1, c1, L"18", L"2026-02-09"), L"4"), L"2", 1, 1);

    EXPECT_EQ(Listed(NoteToCustomer(fx.bolla), c1, true),
              (std::vector<std::string>{"10:unchecked", "11:checked", "18:unchecked"}));
    // Another note sees its own order checked, this one's as taken by another document.
    EXPECT_EQ(Listed(NoteToCustomer(altra), c1, true), (std::vector<std::string>{"10:unchecked", "12:checked", "18:unchecked"}));
    // The supplier's side, and no party at all.
    EXPECT_EQ(Listed(NoteToCustomer(fx.bolla), c1, false), (std::vector<std::string>{"16:unchecked"}));
    EXPECT_TRUE(Listed(NoteToCustomer(fx.bolla), 0, true).empty());
}

TEST_P(FulfilmentTest, InvoicesFromDeliveryNotesListTheInvoiceableNotesOfTheParty)
{
    const long c1 = fx.clienti.at("C1"), f1 = fx.fornitori.at("F1");
    const FulfilDoc clienti = Invoice(fx.fattura, 0, -1, 0, 0, c1);
    const long nonFatturare = Insert(L"Causali", L"IDCausale", L"Codice, Descrizione, IDDitta, Numerazione, Tipo",
                                     L"'MO', 'Omaggio', " + N(fx.ditta) + L", 0, 1");
    Insert(L"CauMag", L"IDCauMag", L"ContoLav, DatiBolla, DescGen, Fatturare, IDCausale, ImmArt, TipoA, TipoDa, TipoDest, Lettore",
           L"0, 1, 0, 0, " + N(nonFatturare) + L", 0, 0, 3, 0, 0");
    data->RigaBolla(data->Bolla(C("vendita"), 0, c1, L"1", L"2026-03-01"), L"3");
    const long fatturata = data->RigaBolla(data->Bolla(C("vendita"), 0, c1, L"2", L"2026-03-02"), L"3");
    data->Link(data->RigaFattura(fx.fattura, L"3"), fatturata, L"3", 2, 2);
    data->RigaBolla(data->Bolla(nonFatturare, 0, c1, L"3", L"2026-03-03"), L"3");
    EXPECT_EQ(Listed(clienti, c1, true), (std::vector<std::string>{"1:unchecked", "2:checked"}));

    // A supplier's notes, then the refuelling notes bought from it (even when older).
    data->RigaBolla(data->Bolla(C("fatturazione"), f1, 0, L"4", L"2026-03-04"), L"2");
    data->RigaBolla(data->Bolla(C("bolla"), f1, 0, L"5", L"2026-03-05"), L"2");
    data->RigaBolla(data->Bolla(C("autoFornitore"), f1, 0, L"6", L"2026-01-06"), L"40");
    data->RigaBolla(data->Bolla(C("autoMagazzino"), f1, 0, L"7", L"2026-01-07"), L"40");
    EXPECT_EQ(Listed(Invoice(fx.fattura, 0, 2, -1, f1, 0), f1, false),
              (std::vector<std::string>{"4:unchecked", "6:unchecked"}));
}

TEST_P(FulfilmentTest, TickingCopiesWhatIsOpenAtTheBestPriceWithThePartysTerms)
{
    const long c1 = fx.clienti.at("C1");
    Exec(L"UPDATE Clienti SET Sconto1 = 10, Sconto2 = 5 WHERE IDCliente = " + N(c1));
    Exec(L"UPDATE Articoli SET PesoSpec = 2.5 WHERE IDArticolo = " + N(fx.articolo));
    const long nuda = Insert(L"Articoli", L"IDArticolo", L"Codice, Descrizione, IDDitta, IDUMBase, Tipo",
                             L"'NUDO', 'Senza prezzo', " + N(fx.ditta) + L", " + N(fx.umPezzi) + L", 0");
    const long ordine = data->Ordine(1, c1, L"20", L"2026-02-01");
    const long presa = data->RigaOrdine(ordine, L"10");
    data->Link(data->RigaBolla(data->Bolla(C("vendita"), 0, c1, L"91", L"2026-01-05"), L"6"), presa, L"6", 1, 1);
    data->RigaOrdine(ordine, L"2", 0, fx.variante);
    data->RigaOrdine(ordine, L"3", 0, 0, fx.umKg);
    data->RigaOrdine(ordine, L"1", nuda);
    data->RigaOrdine(ordine, L"0");

    const COleDateTime now = COleDateTime::GetCurrentTime();
    ASSERT_EQ(FulfilSourceEntry(m_session, NoteToCustomer(fx.bolla), ordine, now), S_OK);
    // Open quantities only; the variant's price; a row in the second unit at the price of one
    // kilogram; an article without price nor VAT; the agent's commission of the customer.
    EXPECT_EQ(Rows(false, fx.bolla), (std::vector<std::string>{"1.200,00 4 10/5/- iva 0.05", "1.350,00 2 10/5/- iva 0.05",
                                                               "480,00 3 10/5/- iva 0.05", "0,00 1 10/5/- - 0.05"}));
    EXPECT_EQ(Links(L"TipoDa = 1 AND TipoA = 1 AND IDA IN (SELECT IDSottoBolla FROM SottoBolle WHERE IDBolla = " +
                    N(fx.bolla) + L")"),
              4);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AssMov WHERE IDDa = " + N(presa) + L" AND Qt = 4").c_str()), 1);
    // Nothing is open any more: a second tick adds nothing.
    ASSERT_EQ(FulfilSourceEntry(m_session, NoteToCustomer(fx.bolla), ordine, now), S_OK);
    EXPECT_EQ(Rows(false, fx.bolla).size(), 4u);
    EXPECT_EQ(Listed(NoteToCustomer(fx.bolla), c1, true), (std::vector<std::string>{"20:checked"}));

    // Into an accompanying invoice: the party's own VAT, the commission, no unit conversion;
    // an invoice of kind 3 pays no commission.
    const long iva4 = Insert(L"Iva", L"IDIva", L"Codice, Descrizione, IDDitta, Valore", L"'4', 'Aliquota 4%', " + N(fx.ditta) + L", 0.04");
    Exec(L"UPDATE Clienti SET IDIva = " + N(iva4) + L", Sconto2 = NULL WHERE IDCliente = " + N(c1));
    const long altro = data->Ordine(1, c1, L"21", L"2026-02-02");
    data->RigaOrdine(altro, L"3", 0, 0, fx.umKg);
    const long accompagnatoria = Insert(L"Fatture", L"IDFattura", L"Data, IDCausale, IDA, IDDitta, Numero, Valuta",
                                        L"'2026-03-12 00:00:00', " + N(C("accompagnatoria")) + L", " + N(c1) + L", " +
                                            N(fx.ditta) + L", '2', 1");
    ASSERT_EQ(FulfilSourceEntry(m_session, Invoice(accompagnatoria, 1, 3, 0, 0, c1), altro, now), S_OK);
    EXPECT_EQ(Rows(true, accompagnatoria), (std::vector<std::string>{"1.200,00 3 10/-/- " + std::to_string(iva4) + " 0.05"}));
    const long cliente = Insert(L"Fatture", L"IDFattura", L"Data, IDCausale, IDA, IDDitta, Numero, Valuta",
                                L"'2026-03-12 00:00:00', " + N(C("fatturaClienti")) + L", " + N(c1) + L", " +
                                    N(fx.ditta) + L", '3', 1");
    const long terzo = data->Ordine(1, c1, L"22", L"2026-02-03");
    data->RigaOrdine(terzo, L"1");
    ASSERT_EQ(FulfilSourceEntry(m_session, Invoice(cliente, 3, -1, 0, 0, c1), terzo, now), S_OK);
    EXPECT_EQ(Rows(true, cliente), (std::vector<std::string>{"1.200,00 1 10/-/- " + std::to_string(iva4) + " -"}));
    EXPECT_EQ(Links(L"TipoA = 2 AND TipoDa = 1"), 2);
}

// Quantities taken in parts add up as they show: 0.1 and 0.2 take a row of 0.3 in full, 0.7,
// 0.2 and 0.1 a row of 1 (their sums are not exactly the row's in binary), and what is open of
// 4.321,987 after 4.000 is 321,987 to its last digit.
TEST_P(FulfilmentTest, QuantitiesTakenInPartsAddUpAsTheyShow)
{
    const long c1 = fx.clienti.at("C1");
    const long altra = data->Bolla(C("vendita"), 0, c1, L"92", L"2026-01-05");
    const long decimi = data->Ordine(1, c1, L"30", L"2026-02-01");
    const long terzi = data->RigaOrdine(decimi, L"0.3");
    data->Link(data->RigaBolla(fx.bolla, L"0.1"), terzi, L"0.1", 1, 1);
    data->Link(data->RigaBolla(fx.bolla, L"0.2"), terzi, L"0.2", 1, 1);
    const long intero = data->Ordine(1, c1, L"31", L"2026-02-02");
    const long uno = data->RigaOrdine(intero, L"1");
    for (const wchar_t* part : {L"0.7", L"0.2", L"0.1"})
        data->Link(data->RigaBolla(altra, part), uno, part, 1, 1);
    const long resto = data->Ordine(1, c1, L"32", L"2026-02-03");
    data->Link(data->RigaBolla(altra, L"4000"), data->RigaOrdine(resto, L"4321.987"), L"4000", 1, 1);

    // Taken in full and exactly here: checked; taken in full elsewhere: not listed.
    EXPECT_EQ(Listed(NoteToCustomer(fx.bolla), c1, true), (std::vector<std::string>{"30:checked", "32:unchecked"}));

    const COleDateTime now = COleDateTime::GetCurrentTime();
    const long long before = Rows(false, fx.bolla).size();
    for (long ordine : {decimi, intero})
        ASSERT_EQ(FulfilSourceEntry(m_session, NoteToCustomer(fx.bolla), ordine, now), S_OK);
    EXPECT_EQ(static_cast<long long>(Rows(false, fx.bolla).size()), before) << "nothing is open of 0,3 and 1";

    ASSERT_EQ(FulfilSourceEntry(m_session, NoteToCustomer(fx.bolla), resto, now), S_OK);
    shvw::CBoundQuery copied;
    ASSERT_EQ(shvw::OpenBound(copied, m_session, L"SELECT Qt FROM SottoBolle WHERE IDBolla = ? ORDER BY IDSottoBolla DESC",
                              {LONG(fx.bolla)}),
              S_OK);
    ASSERT_EQ(copied.MoveFirst(), S_OK);
    double qt = 0;
    ASSERT_EQ(copied.GetValue(1, qt), DBSTATUS_S_OK);
    EXPECT_NEAR(qt, 321.987, 1e-9);
    EXPECT_EQ(Listed(NoteToCustomer(fx.bolla), c1, true), (std::vector<std::string>{"30:checked", "32:checked"}));
}

TEST_P(FulfilmentTest, TheCampaignPriceHoldsFromItsFirstToItsLastMoment)
{
    Exec(L"UPDATE Articoli SET PrezzoCam = 999, CamDal = '2026-06-01 00:00:00', CamAl = '2026-06-30 00:00:00' "
         L"WHERE IDArticolo = " + N(fx.articolo));
    const struct {
        const char* when;
        COleDateTime now;
        bool variant;
        const char* price;
    } cases[] = {
        {"before", COleDateTime(2026, 5, 31, 23, 59, 59), false, "1.200,00"},
        {"first moment", COleDateTime(2026, 6, 1, 0, 0, 0), false, "999,00"},
        {"last moment", COleDateTime(2026, 6, 30, 0, 0, 0), false, "999,00"},
        {"day after", COleDateTime(2026, 7, 1, 0, 0, 0), false, "1.200,00"},
        {"variant outside", COleDateTime(2026, 7, 1, 0, 0, 0), true, "1.350,00"},
        {"variant inside", COleDateTime(2026, 6, 15, 0, 0, 0), true, "999,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatCurrency(FindBestPrice(m_session, fx.ditta, c.variant ? fx.variante : fx.articolo, c.variant, c.now),
                                 wxString())
                      .utf8_string(),
                  c.price)
            << c.when;
    Exec(L"UPDATE Articoli SET CamAl = NULL WHERE IDArticolo = " + N(fx.articolo));
    EXPECT_EQ(FormatCurrency(FindBestPrice(m_session, fx.ditta, fx.articolo, false, COleDateTime(2030, 1, 1, 0, 0, 0)),
                             wxString()),
              "999,00");
    EXPECT_EQ(FindBestPrice(m_session, fx.ditta, 0, false), COleCurrency(0, 0));
}

TEST_P(FulfilmentTest, InvoicingADeliveryNoteCopiesItsOpenRows)
{
    const long f1 = fx.fornitori.at("F1");
    const long nota = data->Bolla(C("fatturazione"), f1, 0, L"4", L"2026-03-04");
    const long piena = data->RigaBolla(nota, L"5", L"80", L"10");
    const long altraFattura = Insert(L"Fatture", L"IDFattura", L"Data, IDCausale, IDDa, IDDitta, Numero, Valuta",
                                     L"'2026-03-12 00:00:00', " + N(C("ddtFornitori")) + L", " + N(f1) + L", " +
                                         N(fx.ditta) + L", '9', 1");
    data->Link(data->RigaFattura(altraFattura, L"2"), piena, L"2", 2, 2);
    data->RigaBolla(nota, L"1", L"30", L"5");
    const long rifornimento = data->Bolla(C("autoFornitore"), f1, 0, L"6", L"2026-01-06");
    data->RigaBolla(rifornimento, L"40", L"1.8", L"123456");

    const FulfilDoc doc = Invoice(fx.fattura, 0, 2, -1, f1, 0);
    ASSERT_EQ(FulfilSourceEntry(m_session, doc, nota, COleDateTime::GetCurrentTime()), S_OK);
    ASSERT_EQ(FulfilSourceEntry(m_session, doc, rifornimento, COleDateTime::GetCurrentTime()), S_OK);
    // The note's own prices and terms; a refuelling note's odometer reading is no discount.
    EXPECT_EQ(Rows(true, fx.fattura),
              (std::vector<std::string>{"80,00 3 10/-/- iva -", "30,00 1 5/-/- iva -", "1,80 40 -/-/- iva -"}));
    EXPECT_EQ(Links(L"TipoA = 2 AND TipoDa = 2"), 4);
    EXPECT_EQ(Listed(doc, f1, false), (std::vector<std::string>{"4:checked", "6:checked"}));
}

TEST_P(FulfilmentTest, UntickingRemovesOnlyThisDocumentsRowsLinksAndPlacements)
{
    const long c1 = fx.clienti.at("C1");
    const long ordine = data->Ordine(1, c1, L"30", L"2026-02-01");
    const long riga = data->RigaOrdine(ordine, L"10");
    data->RigaOrdine(ordine, L"4");
    const long altra = data->Bolla(C("vendita"), 0, c1, L"92", L"2026-01-05");
    const long rigaAltra = data->RigaBolla(altra, L"3");
    data->Link(rigaAltra, riga, L"3", 1, 1);
    ASSERT_EQ(FulfilSourceEntry(m_session, NoteToCustomer(fx.bolla), ordine, COleDateTime::GetCurrentTime()), S_OK);
    const long mia = static_cast<long>(
        Scalar((L"SELECT MIN(IDSottoBolla) FROM SottoBolle WHERE IDBolla = " + N(fx.bolla)).c_str()));
    Insert(L"ReordMag", L"IDSottoMov", L"BollaFattura, IDSottoMov, IDArticolo, Qt", L"1, " + N(mia) + L", " + N(fx.articolo) + L", 7");
    Insert(L"ReordMag", L"IDSottoMov", L"BollaFattura, IDSottoMov, IDArticolo, Qt", L"0, " + N(mia) + L", " + N(fx.articolo) + L", 7");
    // Another kind of link that carries the same two numbers.
    data->Link(mia, riga, L"7", 2, 2);

    ASSERT_EQ(UndoSourceEntry(m_session, NoteToCustomer(fx.bolla), ordine), S_OK);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDBolla = " + N(fx.bolla)).c_str()), 0);
    EXPECT_EQ(Links(L"TipoDa = 1 AND TipoA = 1"), 1);
    EXPECT_EQ(Links(L"TipoDa = 1 AND TipoA = 1 AND IDA = " + N(rigaAltra)), 1);
    EXPECT_EQ(Links(L"TipoDa = 2 AND TipoA = 2 AND IDA = " + N(mia) + L" AND IDDa = " + N(riga)), 1);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDSottoBolla = " + N(rigaAltra)).c_str()), 1);
    // The placement of this note's row goes; the invoice's of the same number stays.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM ReordMag WHERE IDSottoMov = " + N(mia) + L" AND BollaFattura = 1").c_str()), 0);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM ReordMag WHERE IDSottoMov = " + N(mia) + L" AND BollaFattura = 0").c_str()), 1);
    EXPECT_EQ(Listed(NoteToCustomer(fx.bolla), c1, true), (std::vector<std::string>{"30:unchecked"}));
}

// Unticking goes as the rows page deletes rows: while any row it would take away is carried into
// a later document (a note row invoiced, an invoice row carried on), none of them goes, nor a
// placement or link of theirs; with that link gone, all of them go.
TEST_P(FulfilmentTest, UntickingTakesNothingWhileARowOfItIsCarriedOn)
{
    const long c1 = fx.clienti.at("C1"), f1 = fx.fornitori.at("F1");
    struct Case {
        bool invoice;
        int carried; // which of the two rows made
    };
    for (const Case& c : {Case{false, 0}, Case{false, 1}, Case{true, 1}}) {
        SCOPED_TRACE(std::string(c.invoice ? "invoice" : "note") + " row " + std::to_string(c.carried));
        // The document and the entry it takes two rows from: an order into a note, a supplier's
        // note into an invoice.
        long entry = 0;
        FulfilDoc doc;
        if (c.invoice) {
            entry = data->Bolla(C("fatturazione"), f1, 0, L"4", L"2026-03-04");
            data->RigaBolla(entry, L"5");
            data->RigaBolla(entry, L"1");
            doc = Invoice(Insert(L"Fatture", L"IDFattura", L"Data, IDCausale, IDDa, IDDitta, Numero, Valuta",
                                 L"'2026-03-12 00:00:00', " + N(C("ddtFornitori")) + L", " + N(f1) + L", " +
                                     N(fx.ditta) + L", '8', 1"),
                          0, 2, -1, f1, 0);
        } else {
            entry = data->Ordine(1, c1, L"31", L"2026-02-01");
            data->RigaOrdine(entry, L"5");
            data->RigaOrdine(entry, L"1");
            doc = NoteToCustomer(data->Bolla(C("vendita"), 0, c1, L"93", L"2026-02-02"));
        }
        ASSERT_EQ(FulfilSourceEntry(m_session, doc, entry, COleDateTime::GetCurrentTime()), S_OK);
        const std::wstring rows = std::wstring(doc.invoice ? L"SELECT IDSottoFattura FROM SottoFatture WHERE IDFattura = "
                                                           : L"SELECT IDSottoBolla FROM SottoBolle WHERE IDBolla = ") +
                                  N(doc.idDoc);
        std::vector<LONG> made;
        ASSERT_TRUE(shvw::ReadIds(m_session, (rows + L" ORDER BY 1").c_str(), {}, made));
        ASSERT_EQ(made.size(), 2u);
        for (const LONG row : made)
            Insert(L"ReordMag", L"IDSottoMov", L"BollaFattura, IDSottoMov, IDArticolo, Qt",
                   std::wstring(doc.invoice ? L"0, " : L"1, ") + N(row) + L", " + N(fx.articolo) + L", 1");
        // A row of a later invoice that the link carries one row into.
        const long later = data->RigaFattura(Insert(L"Fatture", L"IDFattura", L"Data, IDCausale, IDA, IDDitta, Numero, Valuta",
                                                    L"'2026-03-20 00:00:00', " + N(C("fatturaClienti")) + L", " +
                                                        N(c1) + L", " + N(fx.ditta) + L", '9', 1"),
                                             L"1");
        const long carried = made[static_cast<size_t>(c.carried)];
        data->Link(later, carried, L"1", 2, doc.invoice ? 3 : 2);
        // Keys of different tables meet: the link by its kinds too.
        const std::wstring carrying = L"TipoA = 2 AND TipoDa = " + N(doc.invoice ? 3 : 2) + L" AND IDA = " + N(later);
        // The document's rows, their links from the entry's rows, their placements.
        const auto state = [&] {
            return std::to_string(Scalar((L"SELECT COUNT(*) FROM (" + rows + L") AS R").c_str())) + " " +
                   std::to_string(Links(L"TipoDa = " + N(doc.LinkFrom()) + L" AND IDA IN (" + rows + L")")) + " " +
                   std::to_string(Scalar((L"SELECT COUNT(*) FROM ReordMag WHERE BollaFattura = " + N(doc.invoice ? 0 : 1) +
                                          L" AND IDSottoMov IN (" + rows + L")").c_str()));
        };
        ASSERT_EQ(state(), "2 2 2");

        EXPECT_EQ(UndoSourceEntry(m_session, doc, entry), S_FALSE);
        EXPECT_EQ(state(), "2 2 2");
        EXPECT_EQ(Links(carrying + L" AND IDDa = " + N(carried)), 1);

        Exec(L"DELETE FROM AssMov WHERE " + carrying);
        EXPECT_EQ(UndoSourceEntry(m_session, doc, entry), S_OK);
        EXPECT_EQ(state(), "0 0 0");
    }
}

// A delete that fails half-way takes nothing: the entry stays ticked with all of its rows.
TEST_P(FulfilmentTest, UntickingThatFailsHalfWayTakesNothing)
{
    if (GetParam() != db::Engine::SQLite)
        GTEST_SKIP() << "the failure is forced with an SQLite trigger";
    const long c1 = fx.clienti.at("C1");
    const long ordine = data->Ordine(1, c1, L"31", L"2026-02-01");
    data->RigaOrdine(ordine, L"5");
    data->RigaOrdine(ordine, L"1");
    ASSERT_EQ(FulfilSourceEntry(m_session, NoteToCustomer(fx.bolla), ordine, COleDateTime::GetCurrentTime()), S_OK);
    Exec(L"CREATE TEMP TRIGGER Rifiuta BEFORE DELETE ON SottoBolle WHEN OLD.Qt = 1 BEGIN SELECT RAISE(ABORT, "
         L"'rifiutato'); END");
    EXPECT_TRUE(FAILED(UndoSourceEntry(m_session, NoteToCustomer(fx.bolla), ordine)));
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDBolla = " + N(fx.bolla)).c_str()), 2);
    EXPECT_EQ(Links(L"TipoDa = 1 AND TipoA = 1"), 2);
    EXPECT_EQ(Listed(NoteToCustomer(fx.bolla), c1, true), (std::vector<std::string>{"31:checked"}));
}

SHVW_ENGINES(FulfilmentTest);

// Two invoices of one supplier's delivery note 4 (5 and 1 pieces, 2 of the first already
// invoiced by an earlier invoice), each made in its own session as two workstations would.
class SourcesAtFinishTest : public FulfilmentTest {
protected:
    void SetUp() override
    {
        FulfilmentTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        f1 = fx.fornitori.at("F1");
        nota = data->Bolla(C("fatturazione"), f1, 0, L"4", L"2026-03-04");
        const long riga = data->RigaBolla(nota, L"5");
        data->RigaBolla(nota, L"1");
        data->Link(data->RigaFattura(Invoice(L"1"), L"2"), riga, L"2", 2, 2);
        mine = Invoice(L"2");
        theirs = Invoice(L"3");
        ASSERT_EQ(other.Open(m_dataSource), S_OK);
    }
    long Invoice(const std::wstring& numero)
    {
        return Insert(L"Fatture", L"IDFattura", L"Data, IDCausale, IDDa, IDDitta, Numero, Valuta",
                      L"'2026-03-12 00:00:00', " + N(C("ddtFornitori")) + L", " + N(f1) + L", " + N(fx.ditta) + L", '" +
                          numero + L"', 1");
    }
    FulfilDoc Doc(long id) { return FulfilmentTest::Invoice(id, 0, 2, -1, f1, 0); }
    // The other workstation's whole save of `work`, committed.
    void OtherSaves(const std::function<HRESULT(db::CSession&)>& work)
    {
        ASSERT_EQ(other.StartTransaction(), S_OK);
        ASSERT_EQ(work(other), S_OK);
        ASSERT_EQ(other.Commit(), S_OK);
    }
    SourceConflict Check()
    {
        SourceConflict conflict;
        EXPECT_EQ(CheckSourcesAtFinish(m_session, true, mine, conflict), S_OK);
        return conflict;
    }
    long long MyRows() { return Scalar((L"SELECT COUNT(*) FROM SottoFatture WHERE IDFattura = " + N(mine)).c_str()); }

    db::CSession other;
    long f1 = 0, nota = 0, mine = 0, theirs = 0;
};

TEST_P(SourcesAtFinishTest, TheSecondOfTwoInvoicesOfOneNoteIsRefusedAtFinish)
{
    const auto fulfil = [&](long invoice) {
        return [=, this](db::CSession& session) {
            return FulfilSourceEntry(session, Doc(invoice), nota, COleDateTime::GetCurrentTime());
        };
    };
    if (GetParam() == db::Engine::SQLite) {
        // The file's write lock orders the two: the second finds nothing left to copy.
        OtherSaves(fulfil(theirs));
        ASSERT_EQ(m_session.StartTransaction(), S_OK);
        ASSERT_EQ(fulfil(mine)(m_session), S_OK);
        EXPECT_EQ(MyRows(), 0);
        EXPECT_EQ(Check().kind, SourceConflict::Kind::None);
        return;
    }
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    ASSERT_EQ(fulfil(mine)(m_session), S_OK);
    ASSERT_EQ(MyRows(), 2); // the 3 still open of the first row, and the second
    // Alone, this invoice takes what was open, the earlier invoice's 2 pieces beside it.
    EXPECT_EQ(Check().kind, SourceConflict::Kind::None);
    OtherSaves(fulfil(theirs));
    const SourceConflict conflict = Check();
    EXPECT_EQ(conflict.kind, SourceConflict::Kind::Taken);
    EXPECT_EQ(conflict.tipoDa, 2);
    EXPECT_EQ(conflict.numero, "4");
    EXPECT_EQ(conflict.data, "04/03/2026");
    EXPECT_EQ(SourceConflictMessage(conflict),
              wxString::FromUTF8("Mentre il documento era aperto, un'altra postazione ha già evaso il D.D.T. N.4 del "
                                 "04/03/2026: le quantità riportate in questo documento non sono più disponibili. "
                                 "Togliere il D.D.T. dall'evasione nella pagina \"Intestazione\" e salvare di nuovo."));
}

TEST_P(SourcesAtFinishTest, ANoteDeletedMeanwhileIsTold)
{
    if (GetParam() == db::Engine::SQLite)
        GTEST_SKIP() << "a SQLite transaction holds the whole file";
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    ASSERT_EQ(FulfilSourceEntry(m_session, Doc(mine), nota, COleDateTime::GetCurrentTime()), S_OK);
    OtherSaves([&](db::CSession& session) {
        const std::wstring sql = L"DELETE FROM SottoBolle WHERE IDBolla = " + N(nota);
        return session.Execute(sql.c_str());
    });
    const SourceConflict conflict = Check();
    EXPECT_EQ(conflict.kind, SourceConflict::Kind::Gone);
    EXPECT_TRUE(SourceConflictMessage(conflict).Contains(L"ha cancellato il D.D.T.")) << SourceConflictMessage(conflict);
}

SHVW_ENGINES(SourcesAtFinishTest);

std::vector<std::string> Sorted(std::vector<FulfilRow> rows, int column, bool ascending)
{
    SortFulfilRows(rows, column, ascending);
    std::vector<std::string> out;
    for (const FulfilRow& r : rows)
        out.push_back(r.texts[static_cast<size_t>(column)].utf8_string() + (r.checked ? "+" : "") + "#" +
                      std::to_string(r.data));
    return out;
}

TEST(FulfilmentSort, NumbersDatesAndDescriptionsKeepTheirMarksAndData)
{
    const std::vector<FulfilRow> rows = {
        {{"10", "03/02/2026", "caldaia"}, 1, true},  {{"9", "01/02/2026", "Bruciatore"}, 2, false},
        {{"010", "", "ANELLO"}, 3, false},           {{"2", "02/02/2026", "bruciatore"}, 4, true},
    };
    const struct {
        int column;
        bool ascending;
        std::vector<std::string> expected;
    } cases[] = {
        // As whole numbers; "010" and "10" are equal numbers, then compared as text.
        {0, true, {"2+#4", "9#2", "010#3", "10+#1"}},
        {0, false, {"10+#1", "010#3", "9#2", "2+#4"}},
        // Dates up to the first that does not read; the rest stays where it is.
        {1, true, {"01/02/2026#2", "03/02/2026+#1", "#3", "02/02/2026+#4"}},
        {1, false, {"03/02/2026+#1", "01/02/2026#2", "#3", "02/02/2026+#4"}},
        // Ignoring case, equal texts keeping their order.
        {2, true, {"ANELLO#3", "Bruciatore#2", "bruciatore+#4", "caldaia+#1"}},
        {2, false, {"caldaia+#1", "Bruciatore#2", "bruciatore+#4", "ANELLO#3"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sorted(rows, c.column, c.ascending), c.expected) << c.column << (c.ascending ? " up" : " down");
    std::vector<FulfilRow> dated = {rows[0], rows[1], rows[3], rows[2]};
    EXPECT_EQ(Sorted(dated, 1, true), (std::vector<std::string>{"01/02/2026#2", "02/02/2026+#4", "03/02/2026+#1", "#3"}));
}

} // namespace
