// Stock placements on both engines: the stock of a location and what a row placed there, the
// one writer of a placement, the L.I.F.O./F.I.F.O. proposal over real loads, the new-stock
// column, and the removal of a row whose placement failed.
#include "DocFixtureTest.h"

#include "docpages/RMagLines.h"
#include "docpages/StockPlacement.h"

#include <string>
#include <vector>

using namespace docpages;

namespace {

class PlacementTest : public docpagestest::DocFixtureTest {
protected:
    static std::wstring N(long v) { return std::to_wstring(v); }

    void SetUp() override
    {
        DocFixtureTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Base unit pieces, second unit kilograms, 12 kilograms in a piece.
        art = Insert(L"Articoli", L"IDArticolo", L"Codice, Descrizione, IDDitta, IDUMBase, IDUMSecondo, PesoSpec, Tipo",
                     L"'TUBO', 'Tubo', " + N(fx.ditta) + L", " + N(fx.umPezzi) + L", " + N(fx.umKg) + L", 12, 0");
        altro = Insert(L"Reparti", L"IDReparto", L"Descrizione, IDMagazzino, IDParent",
                       L"'Scaffale B', " + N(fx.magazzino) + L", 0");
    }

    // One placement: kind 1 a delivery-note row, entrata 1 in.
    void Place(long row, int bolla, long reparto, int entrata, double qt, long um, long variante = 0,
               const wchar_t* data = L"2026-03-01 00:00:00")
    {
        Insert(L"ReordMag", L"IDSottoMov",
               L"BollaFattura, Data, Entrata, IDArticolo, IDMagazzino, IDReparto, IDSottoMov, IDUM, IDVariante, Qt",
               N(bolla) + L", '" + data + L"', " + N(entrata) + L", " + N(art) + L", " + N(fx.magazzino) + L", " +
                   N(reparto) + L", " + N(row) + L", " + N(um) + L", " + N(variante) + L", " + std::to_wstring(qt));
    }

    PlacedRow Row(long id, long um, long variante = 0, bool bolla = true)
    {
        PlacedRow r;
        r.idSottoMov = id;
        r.bolla = bolla;
        r.idMagazzino = fx.magazzino;
        r.idArticolo = art;
        r.idVariante = variante;
        r.idUM = um;
        return r;
    }

    long art = 0, altro = 0;
};

TEST_P(PlacementTest, StockOfALocation)
{
    const long pz = fx.umPezzi, kg = fx.umKg, rep = fx.reparto, sub = fx.sottoReparto;
    Place(900, 1, rep, 1, 10, pz);      // department A: 10 in
    Place(901, 1, rep, 0, 4, pz);       // department A: 4 out
    Place(902, 0, sub, 1, 5, pz, 7);    // shelf A1: 5 in, variant 7
    Place(903, 1, 0, 1, 24, kg);        // the warehouse itself: 24 kg in
    Place(904, 1, altro, 0, 3, pz);     // department B: 3 out, nothing in
    Place(500, 1, rep, 1, 100, pz);     // the current row, as a delivery-note row
    Place(500, 0, rep, 1, 50, pz);      // an invoice row with the same id

    struct Case {
        const char* what;
        long article;
        long reparto, variante, um;
        float stock;
    } cases[] = {
        {"article 0 reads nothing", 0, rep, 0, pz, 0},
        {"a location without placements", art, fx.sottoReparto + altro + 1000, 0, pz, 0},
        {"more out than in is negative", art, altro, 0, pz, -3},
        {"one department counts itself only", art, rep, 0, pz, 6},
        // 24 kg count as 2 pieces
        {"department 0 counts the whole warehouse", art, 0, 0, pz, 6 + 5 + 2 - 3},
        {"one variant", art, 0, 7, pz, 5},
        {"a variant elsewhere", art, rep, 7, pz, 0},
        {"in the second unit, base-unit placements times PesoSpec", art, rep, 0, kg, 72},
        {"in the second unit, its own unchanged", art, 0, 0, kg, 6 * 12 + 5 * 12 + 24 - 3 * 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlacedRow row = Row(500, c.um, c.variante);
        row.idArticolo = c.article;
        EXPECT_FLOAT_EQ(GetMagGiac(m_session, row, c.reparto), c.stock);
    }
}

TEST_P(PlacementTest, WhatTheRowPlacedAndTheOneWriter)
{
    const long pz = fx.umPezzi;
    PlacedRow row = Row(700, pz);
    EXPECT_FLOAT_EQ(GetMagROrd(m_session, row, fx.reparto), 0);
    const DATE day = COleDateTime(2026, 3, 5, 0, 0, 0).m_dt;
    ASSERT_EQ(WritePlacement(m_session, row, fx.reparto, false, 4, day), S_OK);
    ASSERT_EQ(WritePlacement(m_session, row, fx.sottoReparto, false, 6, day), S_OK);
    // The same location and direction again: updated, never doubled.
    ASSERT_EQ(WritePlacement(m_session, row, fx.reparto, false, 7, day), S_OK);
    EXPECT_FLOAT_EQ(GetMagROrd(m_session, row, fx.reparto), 7);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM ReordMag WHERE IDSottoMov = 700 AND IDReparto = " + N(fx.reparto)).c_str()), 1);
    // The invoice row with the same id has placed nothing.
    EXPECT_FLOAT_EQ(GetMagROrd(m_session, Row(700, pz, 0, false), fx.reparto), 0);
    // Set to 0: the placement goes.
    ASSERT_EQ(WritePlacement(m_session, row, fx.sottoReparto, false, 0, day), S_OK);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM ReordMag WHERE IDSottoMov = 700"), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM ReordMag WHERE IDSottoMov = 700 AND Entrata = 0 AND BollaFattura = 1"), 1);
}

// A new outgoing row of 10 over loads of 4 on 1 March and 8 on 5 March.
TEST_P(PlacementTest, ProposalByLoadDates)
{
    const long pz = fx.umPezzi;
    struct Case {
        bool lifo;
        double loadA, loadB;
        std::vector<double> expected; // warehouse, A, B
    } cases[] = {
        {true, 4, 8, {0, 2, 8}},
        {false, 4, 8, {0, 4, 6}},
        {true, 3, 4, {3, 3, 4}}, // a shortfall goes to the top row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lifo ? "lifo" : "fifo");
        ASSERT_EQ(m_session.Execute(L"DELETE FROM ReordMag"), S_OK);
        Place(800, 1, fx.reparto, 1, c.loadA, pz, 0, L"2026-03-01 00:00:00");
        Place(801, 1, altro, 1, c.loadB, pz, 0, L"2026-03-05 00:00:00");
        PlacedRow row = Row(600, pz);
        std::vector<RMagLine> lines(3);
        lines[0] = {0, 0, GetMagGiac(m_session, row, 0)};
        lines[1] = {LONG(fx.reparto), 1, GetMagGiac(m_session, row, fx.reparto)};
        lines[2] = {LONG(altro), 1, GetMagGiac(m_session, row, altro)};
        UpdateNewGiac(lines, true);
        std::vector<LONG> order;
        ASSERT_TRUE(LoadDepartments(m_session, row, c.lifo, order));
        ProposeByLoads(lines, order, 10);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(lines[i].quantita, c.expected[i]) << i;
    }
    // A department loaded on two dates is offered twice.
    Place(802, 1, fx.reparto, 1, 1, pz, 0, L"2026-03-09 00:00:00");
    std::vector<LONG> order;
    ASSERT_TRUE(LoadDepartments(m_session, Row(600, pz), true, order));
    EXPECT_EQ(order, (std::vector<LONG>{LONG(fx.reparto), LONG(altro), LONG(fx.reparto)}));
}

TEST_P(PlacementTest, RemovingAnUnplacedRowTakesItsPlacementsAndLinks)
{
    const long row = Insert(L"SottoBolle", L"IDSottoBolla", L"IDBolla, IDArticolo, Qt", N(fx.bolla) + L", " + N(art) + L", 3");
    Place(row, 1, fx.reparto, 0, 3, fx.umPezzi);
    Place(row, 0, fx.reparto, 0, 2, fx.umPezzi); // an invoice row's, with the same id: stays
    Insert(L"AssMov", L"IDA", L"IDA, IDDa, Qt, TipoA, TipoDa", N(row) + L", 77, 3, 1, 2");
    Insert(L"AssMov", L"IDA", L"IDA, IDDa, Qt, TipoA, TipoDa", N(row) + L", 78, 3, 2, 2"); // into an invoice row: stays
    ASSERT_EQ(RemoveUnplacedRow(m_session, false, row), S_OK);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDSottoBolla = " + N(row)).c_str()), 0);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM ReordMag WHERE BollaFattura = 1 AND IDSottoMov = " + N(row)).c_str()), 0);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM ReordMag WHERE BollaFattura = 0 AND IDSottoMov = " + N(row)).c_str()), 1);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AssMov WHERE TipoA = 1 AND IDA = " + N(row)).c_str()), 0);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AssMov WHERE TipoA = 2 AND IDA = " + N(row)).c_str()), 1);
}

// The new stock: a lower row's quantity reaches its ancestors; the top row counts every row's.
TEST(PlacementLines, NewStockAndTheTopTakingTheRest)
{
    std::vector<RMagLine> lines = {{0, 0, 20}, {1, 1, 8}, {2, 2, 5}, {3, 1, 7}};
    lines[2].quantita = 2;
    lines[3].quantita = 3;
    TopTakesRest(lines, 10);
    EXPECT_DOUBLE_EQ(lines[0].quantita, 5);
    UpdateNewGiac(lines, true);
    EXPECT_DOUBLE_EQ(lines[0].nuova, 20 - 10);
    EXPECT_DOUBLE_EQ(lines[1].nuova, 8 - 2);
    EXPECT_DOUBLE_EQ(lines[2].nuova, 5 - 2);
    EXPECT_DOUBLE_EQ(lines[3].nuova, 7 - 3);
    UpdateNewGiac(lines, false);
    EXPECT_DOUBLE_EQ(lines[0].nuova, 30);
    EXPECT_DOUBLE_EQ(lines[1].nuova, 10);
}

SHVW_ENGINES(PlacementTest);
// The stock of a location is read on MariaDB too, whose casts name no DOUBLE PRECISION.
INSTANTIATE_TEST_SUITE_P(MariaDB, PlacementTest, ::testing::Values(db::Engine::MariaDB), shvwtest::EngineName);

} // namespace
