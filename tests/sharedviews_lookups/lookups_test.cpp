// The lookups that show no message, on both engines: uniqueness, article, unit, currency and
// fixed-asset value; and the rectangle test.
#include "SharedSchema.h"

#include "Lookups.h"

namespace {

using shvwtest::SharedDbTest;

// Adds nothing to SharedDbTest; the separate type gives these tests a suite name of their own, the
// one handed to SHVW_ENGINES below.
class Lookups : public SharedDbTest {};

TEST_P(Lookups, IsUniqueAnswersZeroForARowAndOneWithoutAndBindsTheValuesItCompares)
{
    // This single row serves both answers: 'kg' is found and gives 0, 'lt' finds nothing and gives
    // 1.
    Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla, Descrizione", L"1, 'kg', 'Chilogrammi'");
    EXPECT_EQ(IsUnique(&m_session, L"SELECT IDUM FROM UnMis WHERE Sigla = 'kg'"), 0);
    EXPECT_EQ(IsUnique(&m_session, L"SELECT IDUM FROM UnMis WHERE Sigla = 'lt'"), 1);

    // The values are bound in the order of the question marks, company first. The same 'kg' is
    // taken in company 1 and free in company 2, so the answer depends on both.
    const wxString sql = L"SELECT IDUM FROM UnMis WHERE IDDitta = ? AND Sigla = ?";
    EXPECT_EQ(IsUnique(&m_session, sql, {LONG(1), std::wstring(L"kg")}), 0);
    EXPECT_EQ(IsUnique(&m_session, sql, {LONG(2), std::wstring(L"kg")}), 1);
    // A value with a quote is a value, not SQL.
    EXPECT_EQ(IsUnique(&m_session, sql, {LONG(1), std::wstring(L"x' OR '1'='1")}), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM UnMis"), 1);
}

TEST_P(Lookups, GetArtInfoReadsTheArticleAndAppendsItsVariant)
{
    // This article has codes, units and weight, while the next one leaves them null to show what a
    // null column does to the outputs.
    const long art = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice, CodForn, Descrizione, IDUMBase, IDUMSecondo, PesoSpec",
                            L"3, 'A01', 'F-77', 'Caldaia murale', 11, 12, 2.5");
    const long bare = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione", L"4, 'Senza codici'");
    // One variant has its own code and text, the next has neither. The first replaces the
    // article's code and lengthens its description; the second leaves both as the article has
    // them.
    const long var = Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Codice, Descrizione",
                            std::to_wstring(art) + L", 'A01-B', 'Bianca'");
    const long varNoText = Insert(L"VarArt", L"IDVarArt", L"IDArticolo", std::to_wstring(art));

    struct Row {
        long art, var;
        bool ok;
        const wchar_t *codice, *codForn, *descrizione;
        long um1, um2;
        float peso;
    };
    const Row rows[] = {
        {art, 0, true, L"A01", L"F-77", L"Caldaia murale", 11, 12, 2.5f},
        {art, var, true, L"A01-B", L"F-77", L"Caldaia murale --> Bianca", 11, 12, 2.5f},
        {art, varNoText, true, L"A01", L"F-77", L"Caldaia murale", 11, 12, 2.5f},
        // A variant that does not exist: false, the article's outputs already set.
        {art, 99999, false, L"A01", L"F-77", L"Caldaia murale", 11, 12, 2.5f},
        // Null columns keep the caller's values; a null weight gives 1.
        {bare, 0, true, L"prima", L"prima", L"Senza codici", -1, -1, 1.0f},
        {99999, 0, false, L"prima", L"prima", L"prima", -1, -1, -7.0f},
        {0, 0, false, L"prima", L"prima", L"prima", -1, -1, -7.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "article " << r.art << " variant " << r.var);
        // No row inserted here holds these starting values, so an output left alone can be told
        // from one that was written. A null weight turns -7 into 1, but an article that is not
        // found leaves -7.
        wxString codice = L"prima", codForn = L"prima", descrizione = L"prima";
        long um1 = -1, um2 = -1;
        float peso = -7.0f;
        EXPECT_EQ(GetArtInfo(&m_session, r.art, r.var, codice, codForn, descrizione, um1, um2, peso), r.ok);
        EXPECT_EQ(codice, r.codice);
        EXPECT_EQ(codForn, r.codForn);
        EXPECT_EQ(descrizione, r.descrizione);
        EXPECT_EQ(um1, r.um1);
        EXPECT_EQ(um2, r.um2);
        EXPECT_FLOAT_EQ(peso, r.peso);
    }
}

TEST_P(Lookups, GetUmSiglaAndFindValutaEx)
{
    const long kg = Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla", L"1, 'kg'");
    // A unit with a null symbol gives the same empty text as an id that does not exist, so a
    // caller cannot tell the two apart by the result.
    const long senza = Insert(L"UnMis", L"IDUM", L"IDDitta, Descrizione", L"1, 'Senza sigla'");
    EXPECT_EQ(GetUmSigla(&m_session, kg), L"kg");
    EXPECT_EQ(GetUmSigla(&m_session, senza), L"");
    EXPECT_EQ(GetUmSigla(&m_session, 9999), L"");

    const long chf = Insert(L"Cambi", L"IDCambio", L"Descrizione, Simbolo, Valore", L"'Franco svizzero', 'CHF', 1.1");
    const long noSym = Insert(L"Cambi", L"IDCambio", L"Descrizione", L"'Senza simbolo'");
    const long cli = Insert(L"Clienti", L"IDCliente", L"IDDitta, RagSoc, IDValuta", L"1, 'Rossi', " + std::to_wstring(chf));
    const long cliNone = Insert(L"Clienti", L"IDCliente", L"IDDitta, RagSoc", L"1, 'Bianchi'");
    const long cliNoSym = Insert(L"Clienti", L"IDCliente", L"IDDitta, RagSoc, IDValuta", L"1, 'Verdi', " + std::to_wstring(noSym));
    const long forn = Insert(L"Fornitori", L"IDFornitore", L"IDDitta, RagSoc, IDValuta", L"1, 'Idraulica', " + std::to_wstring(chf));

    struct Row {
        long id;
        bool cliente;
        long ditta;
        const wchar_t* symbol;
        long idAfter;
    };
    const Row rows[] = {
        {cli, true, 1, L"CHF", chf},
        {cliNone, true, 1, L"", cliNone},   // no currency: the id stays the customer's
        {cliNoSym, true, 1, L"", cliNoSym}, // a currency without symbol
        {cli, true, 2, L"", cli},           // another company's customer
        {forn, false, 1, L"CHF", chf},
        {9999, false, 1, L"", 9999},        // no such supplier
    };
    for (const Row& r : rows) {
        // FindValutaEx takes the id by reference: a customer or supplier goes in and, when a
        // symbol is found, the currency's id comes out. The copy keeps the row intact, and the
        // call must come before the check on id.
        long id = r.id;
        EXPECT_EQ(FindValutaEx(id, r.cliente, &m_session, r.ditta), r.symbol) << r.id;
        EXPECT_EQ(id, r.idAfter) << r.id;
    }
}

TEST_P(Lookups, GetValCespOverAllYearsAndUpToOneYear)
{
    // TipoMov: 0 cost, 1 amortisation, 2 revaluation, 3 write-down, 4 disposal, 9 unknown.
    const std::pair<int, const wchar_t*> moves[] = {
        {2008, L"0, 10000"}, {2008, L"1, 1000"}, {2009, L"1, 1500"}, {2009, L"2, 500"}, {2010, L"1, 2000"},
        {2010, L"3, 300"},   {2010, L"4, 50"},   {2011, L"1, 2500"}, {2011, L"4, 700"}, {2011, L"9, 5"},
        {2012, L"2, 999"},
    };
    for (const auto& [year, rest] : moves)
        Insert(L"MovCesp", L"IDMovCes", L"IDCespite, Anno, TipoMov, ValoreAmm", L"7, " + std::to_wstring(year) + L", " + rest);
    // A movement of another asset: if it were let into the sums of asset 7, the value would be off
    // by 123456.
    Insert(L"MovCesp", L"IDMovCes", L"IDCespite, Anno, TipoMov, ValoreAmm", L"8, 2010, 0, 123456");

    struct Row {
        short year;
        double valore, ammortamento, dismissioni;
    };
    // Over all years the value is 10000 + 500 - 300 + 999 = 11199, the amortisation 7000 and the
    // disposals 750; the 5 of type 9 enters none of them. Years 0 and -1 both mean no limit.
    const Row rows[] = {
        {0, 10000 + 500 - 300 + 999, 1000 + 1500 + 2000 + 2500, 50 + 700},
        {-1, 10000 + 500 - 300 + 999, 1000 + 1500 + 2000 + 2500, 50 + 700},
        // Up to 2010: cost, revaluations, write-downs and disposals up to 2010, the
        // amortisation of 2010 alone.
        {2010, 10000 + 500 - 300, 2000, 50},
        {2008, 10000, 1000, 0},
        {2007, 0, 0, 0},
    };
    for (const Row& r : rows) {
        // Starting from 1 shows that the outputs are overwritten, not added to: for 2007 they must
        // come back as 0, and the call still returns true.
        COleCurrency v(1, 0), a(1, 0), d(1, 0);
        EXPECT_TRUE(GetValCesp(&m_session, 7, v, a, d, r.year));
        EXPECT_EQ(v.ToDouble(), r.valore) << r.year;
        EXPECT_EQ(a.ToDouble(), r.ammortamento) << r.year;
        EXPECT_EQ(d.ToDouble(), r.dismissioni) << r.year;
    }
    COleCurrency v(1, 0), a(1, 0), d(1, 0);
    EXPECT_TRUE(GetValCesp(&m_session, 99, v, a, d, 0)); // an asset without movements
    EXPECT_EQ(v.ToDouble() + a.ToDouble() + d.ToDouble(), 0.0);
}

TEST_P(Lookups, QueriesThatCannotRunGiveTheNotFoundResult)
{
    // With the tables gone the statements themselves fail, which is not the same as finding no
    // row: GetValCesp returns false, where an asset without movements gave true. The outputs still
    // drop from 5 to 0.
    ASSERT_EQ(m_session.Execute(L"DROP TABLE MovCesp"), S_OK);
    ASSERT_EQ(m_session.Execute(L"DROP TABLE UnMis"), S_OK);
    COleCurrency v(5, 0), a(5, 0), d(5, 0);
    EXPECT_FALSE(GetValCesp(&m_session, 7, v, a, d, 2010));
    EXPECT_EQ(v.ToDouble() + a.ToDouble() + d.ToDouble(), 0.0);
    EXPECT_EQ(GetUmSigla(&m_session, 1), L"");
}

SHVW_ENGINES(Lookups);

TEST(RectInRect, InsideWithEdgesIncludedAndTheVerticalAxisUp)
{
    // Both rectangles are given as left, top, right, bottom, and r1 is the one that must contain
    // r2. With the axis up the top is the larger number; in the last row r1 has its top at 0, so
    // r2's top of 10 is already above it.
    struct Row {
        int r1[4], r2[4];
        bool inside;
    };
    const Row rows[] = {
        {{0, 100, 200, 0}, {0, 100, 200, 0}, true},     // equal
        {{0, 100, 200, 0}, {0, 101, 200, 0}, false},    // one unit taller at the top
        {{0, 100, 200, 0}, {10, 90, 190, 10}, true},    // well inside
        {{0, 100, 200, 0}, {-1, 90, 190, 10}, false},   // left edge out
        {{0, 100, 200, 0}, {10, 90, 201, 10}, false},   // right edge out
        {{0, 100, 200, 0}, {10, 90, 190, -1}, false},   // below the bottom
        {{0, 0, 200, 100}, {10, 10, 190, 90}, false},   // a first rectangle with the axis down holds nothing
    };
    for (const Row& r : rows)
        EXPECT_EQ(RectInRect(r.r1[0], r.r1[1], r.r1[2], r.r1[3], r.r2[0], r.r2[1], r.r2[2], r.r2[3]), r.inside)
            << r.r2[0] << "," << r.r2[1] << "," << r.r2[2] << "," << r.r2[3];
}

} // namespace
