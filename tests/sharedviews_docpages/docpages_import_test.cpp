// The rows import on both engines: which earlier documents and rows are offered, with the
// quantity left and the amounts, and the rows and links the import writes.
#include "DocFixtureTest.h"

#include "docpages/ScaricaRows.h"
#include "utl/Format.h"

#include <string>
#include <vector>

using namespace docpages;

namespace {

// Seeds earlier documents around a target dated 10 April 2026 for customer C1, so that a row is
// either offered or left out for one known reason: a later date, another party, an article outside
// the list, or nothing left. The tests compare the offer with the row ids kept in the members.
class ImportTest : public docpagestest::DocFixtureTest {
protected:
    static std::wstring N(long v) { return std::to_wstring(v); }

    void SetUp() override
    {
        DocFixtureTest::SetUp();
        // A skip or a fatal failure in the base set-up returns from that function alone, so it has
        // to be looked for here before inserting with ids that may not have been filled.
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::wstring d = N(fx.ditta);
        const long c1 = fx.clienti.at("C1"), c2 = fx.clienti.at("C2");
        // An accompanying invoice that sells from the warehouse.
        const long fav = Insert(L"Causali", L"IDCausale", L"Codice, Descrizione, IDDitta, Numerazione, Tipo",
                                L"'FAV', 'Fattura accompagnatoria di vendita', " + d + L", 0, 2");
        Insert(L"CauFatt", L"IDCauFatt", L"CauMag, IDCauMag, IDCausale, TipoFatt",
               L"1, " + N(C("vendita")) + L", " + N(fav) + L", 1");
        // The documents go from the warehouse (IDDa) to a customer (IDA). The target has the
        // customer in idDa, so the offer pairs the target's origin with the destination of the
        // earlier documents.
        auto doc = [&](const wchar_t* table, const wchar_t* key, long causal, long idA, const wchar_t* numero,
                       const wchar_t* data) {
            return Insert(table, key, L"Data, IDCausale, IDDa, IDA, IDDitta, Numero",
                          std::wstring(L"'") + data + L"', " + N(causal) + L", " + N(fx.magazzino) + L", " + N(idA) +
                              L", " + d + L", '" + numero + L"'");
        };
        const long n1 = doc(L"Bolle", L"IDBolla", C("vendita"), c1, L"N1", L"2026-04-01 00:00:00");
        const long n2 = doc(L"Bolle", L"IDBolla", C("vendita"), c1, L"N2", L"2026-04-20 00:00:00"); // later
        const long n3 = doc(L"Bolle", L"IDBolla", C("vendita"), c2, L"N3", L"2026-04-01 00:00:00"); // another party
        const long f1 = doc(L"Fatture", L"IDFattura", fav, c1, L"F1", L"2026-04-10 00:00:00");        // the same day
        // The last argument fills Prezzo, Sconto1 and IDIva in that order. Rows that leave it out
        // have no price, so they are offered without amounts.
        auto row = [&](const wchar_t* table, const wchar_t* key, const wchar_t* docKey, long idDoc, long art,
                       const wchar_t* qt, const wchar_t* extra = L"NULL, NULL, NULL") {
            return Insert(table, key, std::wstring(L"IDArticolo, ") + docKey + L", IDUM, Qt, Prezzo, Sconto1, IDIva",
                          N(art) + L", " + N(idDoc) + L", " + N(fx.umPezzi) + L", " + qt + L", " + extra);
        };
        priced = row(L"SottoBolle", L"IDSottoBolla", L"IDBolla", n1, fx.articolo, L"5", (L"100, 0.1, " + N(fx.iva)).c_str());
        row(L"SottoBolle", L"IDSottoBolla", L"IDBolla", n1, 0, L"1");             // generic: never offered
        row(L"SottoBolle", L"IDSottoBolla", L"IDBolla", n1, fx.kit, L"1");        // not allowed
        // Its link below takes 2 of 2, so nothing is left and the row must drop out of the offer.
        const long full = row(L"SottoBolle", L"IDSottoBolla", L"IDBolla", n1, fx.articolo, L"2");
        partial = row(L"SottoBolle", L"IDSottoBolla", L"IDBolla", n1, fx.articolo, L"4");
        row(L"SottoBolle", L"IDSottoBolla", L"IDBolla", n2, fx.articolo, L"1");
        row(L"SottoBolle", L"IDSottoBolla", L"IDBolla", n3, fx.articolo, L"1");
        invoiceRow = row(L"SottoFatture", L"IDSottoFattura", L"IDFattura", f1, fx.articolo, L"3", L"10, NULL, NULL");
        // TipoDa says which table the IDDa row is in: 2 for a delivery-note row, 3 for an invoice
        // row. TipoA does the same for the receiving row: 1 for a note, 2 for an invoice. Ids of
        // different tables can coincide, so a link is matched on id and type together.
        Insert(L"AssMov", L"IDA", L"IDA, IDDa, Qt, TipoA, TipoDa", L"9001, " + N(full) + L", 2, 1, 2");
        Insert(L"AssMov", L"IDA", L"IDA, IDDa, Qt, TipoA, TipoDa", L"9002, " + N(partial) + L", 1, 1, 2");
        // Links into notes and into invoices both use up the row: 4 less 1 less 1 leaves 2.
        Insert(L"AssMov", L"IDA", L"IDA, IDDa, Qt, TipoA, TipoDa", L"9003, " + N(partial) + L", 1, 2, 2");
        // A link from an order row with the same id counts nothing here.
        Insert(L"AssMov", L"IDA", L"IDA, IDDa, Qt, TipoA, TipoDa", L"9004, " + N(priced) + L", 5, 1, 1");
        n1Id = n1;
    }

    // The current document: a delivery note from customer C1 of a causal, dated 10 April.
    ImportTarget Target(const char* causal)
    {
        ImportTarget t;
        t.idDitta = fx.ditta;
        t.idCausale = C(causal);
        t.idDa = fx.clienti.at("C1");
        t.data = COleDateTime(2026, 4, 10, 0, 0, 0);
        return t;
    }

    // The causal is read first because the type and the invoiceable flag it gives decide what the
    // second call offers. The list holds one article, which is what keeps the kit row out. The
    // checks are EXPECT since ASSERT cannot be used in a function that returns a value.
    std::vector<ImportDocument> Read(const ImportTarget& t)
    {
        int tipoDa = -1;
        bool fatturare = false;
        EXPECT_EQ(ReadImportCausal(m_session, t, tipoDa, fatturare), S_OK);
        std::vector<ImportDocument> out;
        EXPECT_EQ(ReadImportable(m_session, t, tipoDa, fatturare, {LONG(fx.articolo)}, out), S_OK);
        return out;
    }

    // "text: id=left ..." per document.
    static std::vector<std::string> Shown(const std::vector<ImportDocument>& docs)
    {
        // Puts the whole offer into text, so that one comparison checks the documents, their
        // order, their rows, the quantities left and, by the "$", whether amounts are shown.
        std::vector<std::string> out;
        for (const ImportDocument& d : docs) {
            std::string line = d.text.utf8_string() + " " + FormatDate(d.data).utf8_string() + ":";
            // No decimals are shown, so a fractional quantity such as 1.5 has to be compared on
            // the row itself.
            for (const ImportRow& r : d.rows)
                line += " " + std::to_string(r.id) + "=" + FormatNumber(r.left, 0).utf8_string() + (r.amounts ? "$" : "");
            out.push_back(line);
        }
        return out;
    }

    // Ids from SetUp: priced has 5 left with price, discount and VAT, partial has 2 left of 4 and
    // no price, invoiceRow has 3 left at price 10, and n1Id is the note holding the first two.
    long priced = 0, partial = 0, invoiceRow = 0, n1Id = 0;
};

TEST_P(ImportTest, OffersTheRowsLeftOfTheOriginPartysEarlierDocuments)
{
    // N2 is dated after the target and N3 belongs to C2, so neither is listed, while F1 on the
    // target's own day is: the date limit is inclusive. The partial row has no "$" even for the
    // invoiceable causal, as it has no price.
    const std::string p = std::to_string(priced), q = std::to_string(partial), i = std::to_string(invoiceRow);
    // Invoiceable: every priced row shows its amounts; the row taken in full is not offered.
    EXPECT_EQ(Shown(Read(Target("completa"))),
              (std::vector<std::string>{"D.D.T. N.N1 01/04/2026: " + p + "=5$ " + q + "=2",
                                        "Fattura N.F1 10/04/2026: " + i + "=3$"}));
    // Not invoiceable: delivery-note rows without amounts, invoice rows keep theirs.
    EXPECT_EQ(Shown(Read(Target("semplice"))),
              (std::vector<std::string>{"D.D.T. N.N1 01/04/2026: " + p + "=5 " + q + "=2",
                                        "Fattura N.F1 10/04/2026: " + i + "=3$"}));
    const std::vector<ImportDocument> docs = Read(Target("completa"));
    // The first row is the priced one: 5 at 100 is 500, the discount of 0.1 takes 50, the taxable
    // 450 bears 99 of VAT (22%), and the total is 549.
    const ImportRow& row = docs.front().rows.front();
    EXPECT_EQ(row.text, L"[CALD1] Caldaia murale");
    EXPECT_EQ(row.um, L"PZ");
    EXPECT_EQ(FormatCurrency(row.importo), L"500,00");
    EXPECT_EQ(FormatCurrency(row.sconti), L"50,00");
    EXPECT_EQ(FormatCurrency(row.imponibile), L"450,00");
    EXPECT_EQ(FormatCurrency(row.imposta), L"99,00");
    EXPECT_EQ(FormatCurrency(row.totale), L"549,00");
    // A causal that is gone is an error; without a record nothing matches.
    ImportTarget gone = Target("completa");
    gone.idCausale = 999999;
    // Read expects success, so the failing causal is tried on ReadImportCausal directly.
    int tipoDa = 0;
    bool fatturare = false;
    EXPECT_NE(ReadImportCausal(m_session, gone, tipoDa, fatturare), S_OK);
}

TEST_P(ImportTest, WritesRowsWithLinksAndTakesThemOutOfTheOffer)
{
    // This note has C1 in IDDa and no IDA, so it does not turn up among the earlier documents in
    // the last read of the test.
    const long target = Insert(L"Bolle", L"IDBolla", L"Data, IDCausale, IDDa, IDDitta, Numero",
                               L"'2026-04-10 00:00:00', " + N(C("semplice")) + L", " + N(fx.clienti.at("C1")) + L", " +
                                   N(fx.ditta) + L", 'R1'");
    LONG a = 0, b = 0;
    // The fifth argument is the kind of source row: 1 for a delivery note, stored in the link as
    // TipoDa 2, and 2 for an invoice, stored as TipoDa 3. The new row's id comes back in the last
    // argument and the queries below need it, hence ASSERT.
    ASSERT_EQ(ImportRowInto(m_session, false, target, priced, 1, 5, false, a), S_OK);
    ASSERT_EQ(ImportRowInto(m_session, false, target, invoiceRow, 2, 1.5, false, b), S_OK);
    LONG none = 0;
    // A source row that does not exist gives S_FALSE, which SUCCEEDED would take for success, so
    // the exact code is compared.
    EXPECT_EQ(ImportRowInto(m_session, false, target, 987654, 1, 1, false, none), S_FALSE);
    // A non-invoiceable note: no price, VAT, commission or discounts.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDBolla = " + N(target) +
                      L" AND Prezzo IS NULL AND IDIva IS NULL AND Sconto1 IS NULL AND Provvigione IS NULL")
                         .c_str()),
              2);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDSottoBolla = " + N(a) + L" AND Qt = 5 AND IDArticolo = " +
                      N(fx.articolo))
                         .c_str()),
              1);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AssMov WHERE IDA = " + N(a) + L" AND IDDa = " + N(priced) +
                      L" AND TipoDa = 2 AND TipoA = 1 AND Qt = 5")
                         .c_str()),
              1);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AssMov WHERE IDA = " + N(b) + L" AND IDDa = " + N(invoiceRow) +
                      L" AND TipoDa = 3 AND TipoA = 1 AND Qt = 1.5")
                         .c_str()),
              1);
    // Into an invoice the prices come along.
    const long invoice = Insert(L"Fatture", L"IDFattura", L"Data, IDDitta, Numero", L"'2026-04-10 00:00:00', " + N(fx.ditta) + L", 'X'");
    LONG c = 0;
    // Takes the 2 that were left of the partial row, which uses up the last of N1.
    ASSERT_EQ(ImportRowInto(m_session, true, invoice, partial, 1, 2, true, c), S_OK);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AssMov WHERE IDA = " + N(c) + L" AND TipoDa = 2 AND TipoA = 2").c_str()), 1);
    // Taken in full, the rows are offered no more; the invoice row keeps its 1.5 left.
    const auto docs = Read(Target("completa"));
    // N1 is gone as a document since none of its rows has anything left: 5 less 5, 2 less 2, and 4
    // less 1, 1 and 2. The size is asserted because front() on an empty vector is undefined.
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_TRUE(docs.front().invoice);
    EXPECT_DOUBLE_EQ(docs.front().rows.front().left, 1.5);
}

TEST_P(ImportTest, ListsTheDocumentsByDateThenNumberEachWithItsRowsInOrder)
{
    // Written after N1 but dated before it, and one written later on N1's day: the list follows
    // the dates, then the order the documents were written; rows too, whatever order they come in.
    auto note = [&](const wchar_t* numero, const wchar_t* data) {
        return Insert(L"Bolle", L"IDBolla", L"Data, IDCausale, IDDa, IDA, IDDitta, Numero",
                      std::wstring(L"'") + data + L"', " + N(C("vendita")) + L", " + N(fx.magazzino) + L", " +
                          N(fx.clienti.at("C1")) + L", " + N(fx.ditta) + L", '" + numero + L"'");
    };
    auto row = [&](long note) {
        return std::to_string(Insert(L"SottoBolle", L"IDSottoBolla", L"IDArticolo, IDBolla, IDUM, Qt",
                                     N(fx.articolo) + L", " + N(note) + L", " + N(fx.umPezzi) + L", 1"));
    };
    const long earlier = note(L"N0", L"2026-03-15 00:00:00");
    const long sameDay = note(L"N4", L"2026-04-01 00:00:00");
    // The declarations run from left to right, so the rows of N0 and N4 are written alternately
    // and N1 gets a row after both. Listing rows simply by id would mix the documents; they must
    // be grouped under their own.
    const std::string e1 = row(earlier), s1 = row(sameDay), e2 = row(earlier), n1Row = row(n1Id);
    const std::string p = std::to_string(priced), q = std::to_string(partial), i = std::to_string(invoiceRow);
    EXPECT_EQ(Shown(Read(Target("semplice"))),
              (std::vector<std::string>{"D.D.T. N.N0 15/03/2026: " + e1 + "=1 " + e2 + "=1",
                                        "D.D.T. N.N1 01/04/2026: " + p + "=5 " + q + "=2 " + n1Row + "=1",
                                        "D.D.T. N.N4 01/04/2026: " + s1 + "=1", "Fattura N.F1 10/04/2026: " + i + "=3$"}));
}

SHVW_ENGINES(ImportTest);

} // namespace
