// The five stock figures of an article and of its variants over a fixture of documents worked
// out by hand, on both engines: loads, unloads, a transfer, second-unit rows, rows without a
// price, invoices that move goods and one that does not, documents after the moment, and the
// document left out by kind; and on the servers, quantities kept in single precision.
#include "SharedSchema.h"

#include "data/Giacenza.h"
#include "db/Utf8.h"

#include <memory>
#include <string>

namespace {

class Stock : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Article A: base unit 1, second unit 2 with 4 of it to a base unit, list price 10.00;
        // variant V1 priced 6.00, variant V2 without a price. B only shares A's documents.
        a = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione, IDUMBase, IDUMSecondo, PesoSpec, Prezzo",
                   L"1, 'A', 1, 2, 4, 10");
        b = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione, IDUMBase, PesoSpec, Prezzo", L"1, 'B', 1, 1, 3");
        v1 = Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Descrizione, Prezzo", std::to_wstring(a) + L", 'V1', 6");
        v2 = Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Descrizione", std::to_wstring(a) + L", 'V2'");

        const long carico = WarehouseCausal(2, 2), scarico = WarehouseCausal(3, 0), trasferimento = WarehouseCausal(3, 2),
                   vendita = WarehouseCausal(1, 0);
        const long accompagnatoria = InvoiceCausal(1, scarico), differita = InvoiceCausal(3, scarico);

        // The first note and the first invoice share the key 1: the left-out document's kind tells them apart.
        n1 = Note(carico, L"2024-01-10 00:00:00");
        Row(L"SottoBolle", L"IDBolla", n1, a, 0, L"10", L"2.5", 1);   // 10 at 25.00
        Row(L"SottoBolle", L"IDBolla", n1, a, v1, L"8", L"NULL", 2);  // 2 base units at V1's 6.00: 12.00
        Row(L"SottoBolle", L"IDBolla", n1, a, v2, L"4", L"NULL", 1);  // V2 has no price: A's 10.00, 40.00
        Row(L"SottoBolle", L"IDBolla", n1, a, 0, L"NULL", L"5", 1);   // no quantity: nothing
        Row(L"SottoBolle", L"IDBolla", n1, b, 0, L"7", L"1", 1);      // another article
        const long n2 = Note(scarico, L"2024-02-01 00:00:00");
        Row(L"SottoBolle", L"IDBolla", n2, a, 0, L"3", L"3", 1);      // 9.00
        Row(L"SottoBolle", L"IDBolla", n2, a, v1, L"1", L"NULL", 1);  // 6.00
        const long n3 = Note(trasferimento, L"2024-03-01 00:00:00");
        Row(L"SottoBolle", L"IDBolla", n3, a, 0, L"2", L"1.25", 1);   // in and out: 2.50 each way
        Row(L"SottoBolle", L"IDBolla", Note(vendita, L"2024-03-05 00:00:00"), a, 0, L"100", L"1", 1);
        Row(L"SottoBolle", L"IDBolla", Note(carico, L"2024-07-01 00:00:00"), a, 0, L"50", L"1", 1); // after
        // On the moment's day before its hour; half a unit at 1.0001 is 0.50005, rounded 0.5001.
        Row(L"SottoBolle", L"IDBolla", Note(carico, L"2024-06-30 00:00:00"), a, 0, L"0.5", L"1.0001", 1);

        f1 = Invoice(accompagnatoria, L"2024-04-01 00:00:00");
        Row(L"SottoFatture", L"IDFattura", f1, a, v1, L"12", L"0.5", 2); // 3 base units out, 12 at 0.50: 6.00
        Row(L"SottoFatture", L"IDFattura", Invoice(differita, L"2024-04-02 00:00:00"), a, 0, L"20", L"1", 1);
    }

    long WarehouseCausal(int tipoDa, int tipoA)
    {
        const long causale = Insert(L"Causali", L"IDCausale", L"IDDitta, Codice, Numerazione, Tipo",
                                    L"1, 'M" + std::to_wstring(++codes) + L"', 1, 1");
        Insert(L"CauMag", L"IDCauMag", L"IDCausale, TipoDa, TipoA",
               std::to_wstring(causale) + L", " + std::to_wstring(tipoDa) + L", " + std::to_wstring(tipoA));
        return causale;
    }
    long InvoiceCausal(int tipoFatt, long causaleMagazzino)
    {
        const long causale = Insert(L"Causali", L"IDCausale", L"IDDitta, Codice, Numerazione, Tipo",
                                    L"1, 'F" + std::to_wstring(++codes) + L"', 1, 2");
        Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, TipoFatt, IDCauMag",
               std::to_wstring(causale) + L", " + std::to_wstring(tipoFatt) + L", " + std::to_wstring(causaleMagazzino));
        return causale;
    }
    long Note(long causale, const wchar_t* data)
    {
        return Insert(L"Bolle", L"IDBolla", L"IDDitta, IDCausale, Numero, Data",
                      L"1, " + std::to_wstring(causale) + L", '1', '" + data + L"'");
    }
    long Invoice(long causale, const wchar_t* data)
    {
        return Insert(L"Fatture", L"IDFattura", L"IDDitta, IDCausale, Numero, Data",
                      L"1, " + std::to_wstring(causale) + L", '1', '" + data + L"'");
    }
    void Row(const wchar_t* table, const wchar_t* parent, long document, long articolo, long variante,
             const wchar_t* qt, const wchar_t* prezzo, long um)
    {
        Insert(table, std::wstring(L"ID") + (table[5] == L'B' ? L"SottoBolla" : L"SottoFattura"),
               std::wstring(parent) + L", IDArticolo, IDVariante, Qt, Prezzo, IDUM",
               std::to_wstring(document) + L", " + std::to_wstring(articolo) + L", " + std::to_wstring(variante) +
                   L", " + qt + L", " + prezzo + L", " + std::to_wstring(um));
    }

    struct Figures {
        double giacenza, carico, scarico;
        double valCarico, valScarico;
    };
    Figures At(long articolo, long variante, long escluso = 0, MovDoc kind = MovDoc::Bolla)
    {
        SYSTEMTIME moment{};
        moment.wYear = 2024;
        moment.wMonth = 6;
        moment.wDay = 30;
        moment.wHour = 12;
        return {GetGiacenza(&m_session, articolo, variante, moment, escluso, kind),
                GetCarico(&m_session, articolo, variante, moment, escluso, kind),
                GetScarico(&m_session, articolo, variante, moment, escluso, kind),
                GetValCarico(&m_session, articolo, variante, moment, escluso, kind).m_cur.int64 / 10000.0,
                GetValScarico(&m_session, articolo, variante, moment, escluso, kind).m_cur.int64 / 10000.0};
    }

    long a = 0, b = 0, v1 = 0, v2 = 0, n1 = 0, f1 = 0;
    int codes = 0;
};

TEST_P(Stock, TheFiveFiguresMatchTheHandWorkedFixture)
{
    ASSERT_EQ(n1, f1); // the same key names a delivery note and an invoice
    struct Case {
        const char* what;
        long articolo, variante, escluso;
        MovDoc kind;
        Figures want;
    };
    const Case cases[] = {
        {"the whole article", a, 0, 0, MovDoc::Bolla, {9.5, 18.5, 9, 80.0001, 23.5}},
        {"variant V1 alone", a, v1, 0, MovDoc::Bolla, {-2, 2, 4, 12, 12}},
        {"variant V2 alone", a, v2, 0, MovDoc::Bolla, {4, 4, 0, 40, 0}},
        {"without the first delivery note", a, 0, n1, MovDoc::Bolla, {-6.5, 2.5, 9, 3.0001, 23.5}},
        {"without the invoice of the same key", a, 0, f1, MovDoc::Fattura, {12.5, 18.5, 6, 80.0001, 17.5}},
        {"another article", b, 0, 0, MovDoc::Bolla, {7, 7, 0, 7, 0}},
        {"an article without movements", b + 100, 0, 0, MovDoc::Bolla, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Figures got = At(c.articolo, c.variante, c.escluso, c.kind);
        EXPECT_NEAR(got.giacenza, c.want.giacenza, 1e-9);
        EXPECT_NEAR(got.carico, c.want.carico, 1e-9);
        EXPECT_NEAR(got.scarico, c.want.scarico, 1e-9);
        EXPECT_DOUBLE_EQ(got.valCarico, c.want.valCarico);
        EXPECT_DOUBLE_EQ(got.valScarico, c.want.valScarico);
    }
}

TEST_P(Stock, RowsOfTheSessionsOpenTransactionCount)
{
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    Row(L"SottoBolle", L"IDBolla", Note(WarehouseCausal(0, 2), L"2024-05-01 00:00:00"), a, v2, L"6", L"2", 1);
    const Figures inside = At(a, v2);
    EXPECT_DOUBLE_EQ(inside.carico, 10);
    EXPECT_DOUBLE_EQ(inside.valCarico, 52);
    ASSERT_EQ(m_session.Abort(), S_OK);
    EXPECT_DOUBLE_EQ(At(a, v2).carico, 4);
}

TEST_P(Stock, AFailedStatementGivesZeroAndLeavesItsError)
{
    ASSERT_EQ(m_session.Execute(L"DROP TABLE CauMag"), S_OK);
    const Figures got = At(a, 0);
    EXPECT_EQ(got.giacenza, 0);
    EXPECT_EQ(got.carico, 0);
    EXPECT_EQ(got.valScarico, 0);
    SYSTEMTIME moment{};
    moment.wYear = 2024;
    moment.wMonth = 1;
    moment.wDay = 1;
    EXPECT_EQ(GetGiacenza(nullptr, a, 0, moment), 0);
}

SHVW_ENGINES(Stock);

// A server database made before keeps the rows' quantities in single precision (until a later
// connection widens them); the figures still add them up in double precision: ten thousand
// unloads of 2.7 come to 27,000, and loads of 16,777,216, 1 and 1 to 16,777,218 (the
// PostgreSQL sum of a `real` gave 26,997.76 and 16,777,216).
class SinglePrecisionStock : public Stock {
protected:
    void SetUp() override
    {
        Stock::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const wchar_t* table : {L"SottoBolle", L"SottoFatture"}) {
            const std::wstring sql = GetParam() == db::Engine::MariaDB
                                         ? std::wstring(L"ALTER TABLE ") + table + L" MODIFY Qt FLOAT"
                                         : std::wstring(L"ALTER TABLE ") + table + L" ALTER COLUMN Qt TYPE real";
            ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK) << db::ToUtf8(sql);
        }
    }
};

TEST_P(SinglePrecisionStock, FiguresAddUpInDoublePrecision)
{
    const long c = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione, IDUMBase, PesoSpec, Prezzo", L"1, 'C', 1, 1, 1");
    const long d = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione, IDUMBase, PesoSpec, Prezzo", L"1, 'D', 1, 1, 1");
    const long carico = WarehouseCausal(2, 2), scarico = WarehouseCausal(3, 0);
    Row(L"SottoBolle", L"IDBolla", Note(carico, L"2024-01-10 00:00:00"), c, 0, L"30000", L"1", 1);
    const long load = Note(carico, L"2024-01-11 00:00:00");
    for (const wchar_t* qt : {L"16777216", L"1", L"1"})
        Row(L"SottoBolle", L"IDBolla", load, d, 0, qt, L"1", 1);
    const long unload = Note(scarico, L"2024-02-01 00:00:00");
    std::unique_ptr<db::Statement> insert;
    ASSERT_EQ(m_session.GetConnection()->Prepare(
                  "INSERT INTO SottoBolle (IDBolla, IDArticolo, IDVariante, Qt, Prezzo, IDUM) VALUES (?, ?, 0, 2.7, 1, 1)",
                  insert),
              S_OK);
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    for (int i = 0; i < 10000; ++i) {
        ASSERT_EQ(insert->BindInt(1, unload), S_OK);
        ASSERT_EQ(insert->BindInt(2, c), S_OK);
        ASSERT_EQ(insert->Execute(), S_OK);
    }
    ASSERT_EQ(m_session.Commit(), S_OK);

    const Figures many = At(c, 0);
    EXPECT_NEAR(many.scarico, 27000, 0.01);
    EXPECT_NEAR(many.carico, 30000, 0.01);
    EXPECT_NEAR(many.giacenza, 3000, 0.01);
    const Figures large = At(d, 0);
    EXPECT_EQ(large.carico, 16777218);
    EXPECT_EQ(large.giacenza, 16777218);
    // The figures a save reads, in one statement.
    SYSTEMTIME moment{};
    moment.wYear = 2024;
    moment.wMonth = 6;
    moment.wDay = 30;
    EXPECT_NEAR(giacenza::ReadStockFigures(m_session, c, moment).scarico, 27000, 0.01);
    EXPECT_EQ(giacenza::ReadStockFigures(m_session, d, moment).carico, 16777218);
}

SHVW_SERVERS(SinglePrecisionStock);

} // namespace
