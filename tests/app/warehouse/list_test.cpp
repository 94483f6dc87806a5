// The spare-parts list's query and rows: filters as bound values, the sort keys, the cells,
// finding, and the stock recomputation, on both engines.
#include "plants/ColumnLayouts.h"
#include "utl/ListObject.h"
#include "warehouse/ArticoliList.h"

#include "WarehouseFixture.h"
#include "ServerPlan.h"

#include <gtest/gtest.h>

namespace {

using warehousetest::Article;
using warehousetest::Stock;
using warehousetest::WarehouseDb;
namespace wh = warehouse;

// Owns the CListObject entries of one column layout: the constructor creates them and the
// destructor frees them, so a reference taken through operator[] dies with the Layout. Tests
// change the entries directly to stand for what the user did, then hand the array to BuildQuery.
struct Layout {
    CObArray a;
    Layout()
    {
        layouts::FillDefaults(layouts::Magazzino, a);
        layouts::Complete(layouts::Magazzino, a);
    }
    ~Layout() { layouts::Free(a); }
    // The index is a wh column constant. The cast is unchecked and relies on the array holding
    // nothing but CListObject.
    CListObject& operator[](int i) { return *static_cast<CListObject*>(a[i]); }
    // An active filter, as the filter button leaves it; shown unless told.
    void Filter(int i, const wxString& text, bool shown = true)
    {
        (*this)[i].m_bVisible = shown;
        (*this)[i].m_bFilterActive = true;
        (*this)[i].SetFilterText(text);
        (*this)[i].m_strFilter = wh::MakeFilter(i, text).fileCondition;
    }
};

TEST(WarehouseQuery, FilterConditionsAsTheFileKeepsThem)
{
    struct Case {
        int index;
        const char* text;
        const char* condition; // "" no filter
    };
    // A star becomes %, and a text filter gets a trailing %, so "A1" matches as a prefix. Quotes
    // are doubled in the file's form. Numbers are typed between # marks with a decimal comma; a
    // missing or unreadable number, or a text that is no comparison, gives an empty condition.
    const Case cases[] = {
        {wh::Descrizione, "ab*c", "Descrizione LIKE 'ab%c%'"},
        {wh::Codice, "A1", "Codice LIKE 'A1%'"},
        {wh::Marca, "d'Amico", "Marca LIKE 'd''Amico%'"},
        {wh::Fornitore, "x'; DROP TABLE Articoli; --", "Fornitore LIKE 'x''; DROP TABLE Articoli; --%'"},
        {wh::Prezzo, "COMPRESO tra #1,50# e #3,00#", "(Prezzo BETWEEN 1.500000000000 AND 3.000000000000)"},
        {wh::Giacenza, "MAGGIORE o UGUALE a #2#", "Giacenza >= 2.000000000000"},
        {wh::ScortaMin, "MINORE di #-1,5#", "ScortaMin < -1.500000000000"},
        {wh::Riordino, "UGUALE a #0#", "Riordino = 0.000000000000"},
        {wh::Carichi, "COMPRESO tra #1# e ##", ""},
        {wh::Giacenza, "tanti", ""},
        {wh::Prezzo, "MAGGIORE di #abc#", ""},
    };
    for (const Case& c : cases) {
        const wh::Filter f = wh::MakeFilter(c.index, wxString::FromUTF8(c.text));
        EXPECT_EQ(f.fileCondition, wxString::FromUTF8(c.condition)) << c.text;
        // Both forms must agree on whether there is a filter: the SQL is empty exactly when the
        // file condition is.
        EXPECT_EQ(f.sql.empty(), *c.condition == 0) << c.text;
        // Whatever the text, it reaches SQL only as bound values.
        EXPECT_EQ(f.sql.find(c.text), std::string::npos);
    }
    const wh::Filter text = wh::MakeFilter(wh::Descrizione, "ab*c");
    EXPECT_EQ(text.sql, "Descrizione LIKE ?");
    ASSERT_EQ(text.params.size(), 1u);
    EXPECT_EQ(std::get<std::wstring>(text.params[0]), L"ab%c%");
    const wh::Filter between = wh::MakeFilter(wh::Prezzo, "COMPRESO tra #1,50# e #3,00#");
    EXPECT_EQ(between.sql, "(Prezzo BETWEEN ? AND ?)");
    ASSERT_EQ(between.params.size(), 2u);
    // CURRENCY holds its amount as an integer scaled by 10,000, so 1.50 is 15000 and 3.00 is
    // 30000. The price stays exact, while Giacenza below is bound as a double.
    EXPECT_EQ(CURRENCY(std::get<COleCurrency>(between.params[0])).int64, 15000);
    EXPECT_EQ(CURRENCY(std::get<COleCurrency>(between.params[1])).int64, 30000);
    const wh::Filter real = wh::MakeFilter(wh::Giacenza, "MAGGIORE o UGUALE a #2#");
    EXPECT_EQ(real.sql, "Giacenza >= ?");
    EXPECT_DOUBLE_EQ(std::get<double>(real.params.at(0)), 2.0);
}

TEST(WarehouseQuery, SortKeysFromTheLayoutAndTheRing)
{
    Layout layout;
    wh::SortSlots none;
    wh::Query q = wh::BuildQuery(layout.a, true, none);
    EXPECT_EQ(q.where, " WHERE IDArticolo > ?");
    // IDArticolo closes the order here and in the orders below, so that articles with equal keys
    // still have one fixed position. With no sort recorded, Codice comes first.
    EXPECT_EQ(q.orderBy, " ORDER BY Codice ASC, IDArticolo ASC");
    EXPECT_EQ(q.primary, wh::Codice);

    // A click on Descrizione, then on Codice: the ring holds 1 then 0.
    wh::SortSlots slots;
    slots.last = 2;
    slots.slot = {1, 0, -1000, -1000, -1000};
    EXPECT_EQ(wh::BuildQuery(layout.a, true, slots).orderBy, " ORDER BY Codice ASC, Descrizione ASC, IDArticolo ASC");
    // The server database takes the sorted column alone, a text by its text lowered (the same
    // order, case ignored); a number by its column.
    EXPECT_EQ(wh::BuildQuery(layout.a, false, slots).orderBy, " ORDER BY lower(CAST(Codice AS text)) ASC, IDArticolo ASC");
    // The key comes back as a C string, so EXPECT_STREQ compares its characters; for the numeric
    // columns the result is a null pointer, which a caller must test before using it as text.
    EXPECT_STREQ(wh::ServerSortKey(wh::Descrizione, false), "lower(CAST(Descrizione AS text))");
    EXPECT_EQ(wh::ServerSortKey(wh::Giacenza, true), nullptr);
    EXPECT_EQ(wh::ServerSortKey(wh::Prezzo, true), nullptr);
    // A further click on Codice turns it descending.
    layout[wh::Codice].m_nSort = 1;
    // Codice now fills two slots but appears once in the order. Its direction comes from m_nSort,
    // where 1 is descending and 2 ascending; the ring still holds a plain 0 for it.
    slots.last = 3;
    slots.slot = {1, 0, 0, -1000, -1000};
    EXPECT_EQ(wh::BuildQuery(layout.a, true, slots).orderBy, " ORDER BY Codice DESC, Descrizione ASC, IDArticolo ASC");

    // Giacenza sorted; the ring names Riordino descending and values no column has.
    layout[wh::Codice].m_nSort = 0;
    layout[wh::Giacenza].m_nSort = 2;
    // With last at 1 the slots after it still count: Riordino DESC comes from a negative entry
    // further on. Giacenza leads because its own m_nSort is set, and entries that match no column
    // add nothing.
    slots.last = 1;
    slots.slot = {8, 12, -15, -9, 4};
    EXPECT_EQ(wh::BuildQuery(layout.a, true, slots).orderBy, " ORDER BY Giacenza ASC, Marca ASC, Riordino DESC, IDArticolo ASC");
    // A damaged last slot reads as no ring at all.
    slots.last = 7;
    // Seven is beyond the five slots. The keys taken from the ring drop out, but the column's own
    // sort and the closing IDArticolo remain.
    EXPECT_EQ(wh::BuildQuery(layout.a, true, slots).orderBy, " ORDER BY Giacenza ASC, IDArticolo ASC");
}

// Each test runs against SQLite (false) and PostgreSQL (true), with the same five articles and two
// units added anew in SetUp. Expected rows rest on these articles, so a change to one of them
// touches several tests.
class WarehouseRows : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam())
            REQUIRE_PG();
        db = WarehouseDb::Open(GetParam());
        pz = db->AddUnit("PZ");
        kg = db->AddUnit("KG");
        // After the unit come ScortaMin, Prezzo, Marca, Fornitore and Giacenza, and {} is a null.
        // Unit 999 matches neither unit added above. The ids follow this order, not the listed
        // one: ids[3] is C1 and ids[4] is a3, which lists third.
        ids = db->Add({
            {"A1", "Valvola d'Amico", pz, 2, 1.5, "Rossi", {}, 5},
            {"A2", "Guarnizione; OR 1=1", kg, {}, 3, {}, {}, 12.5},
            {"B1", "Filtro?", {}, {}, {}, {}, {}, {}},
            {"C1", "DROP TABLE Articoli", 999, {}, {}, {}, {}, 0},
            {"a3", "valvola", pz, {}, 12, {}, "Bianchi", 1234.5},
        });
        // LoadUnits takes no session of its own, so the session has to be set first.
        list.SetSession(db->session);
        list.LoadUnits();
    }
    // The codes the query lists, in order; checks that the count agrees.
    std::vector<std::string> Codes(const Layout& layout)
    {
        const wh::Query q = wh::BuildQuery(layout.a, !GetParam(), wh::SortSlots{});
        // EXPECT rather than ASSERT, since the ASSERT macros return without a value and so cannot
        // be used in a function that returns one.
        EXPECT_EQ(list.Open(q), S_OK);
        std::vector<std::string> codes;
        for (int r = 0; r < list.GetRowCount(); ++r)
            codes.push_back(list.GetCellText(r, wh::Codice).utf8_string());
        EXPECT_EQ(list.Count(q), list.GetRowCount());
        return codes;
    }

    // Declared before list, so it is destroyed after it: the session the list was given outlives
    // the list.
    std::unique_ptr<WarehouseDb> db;
    long pz = 0, kg = 0;
    std::vector<long> ids;
    wh::CArticoliList list;
};

TEST_P(WarehouseRows, FiltersMatchTheirTextsAsPlainText)
{
    using CodeList = std::vector<std::string>;
    struct Case {
        std::vector<std::pair<int, const char*>> filters;
        CodeList expected;
        std::vector<int> hidden = {};
    };
    // Several filters are joined by AND. Codice "A" keeps A1, A2 and a3, whatever the case;
    // Giacenza from 4 to 13 then drops a3 with 1234.5 and keeps 5 and 12.5. Quotes, semicolons and
    // question marks in a text are matched as characters, so the text with OR in it finds no row.
    const Case cases[] = {
        {{}, {"A1", "A2", "a3", "B1", "C1"}},
        {{{wh::Descrizione, "valvola"}}, {"A1", "a3"}},
        {{{wh::Descrizione, "*d'Amico"}}, {"A1"}},
        {{{wh::Descrizione, "Guarnizione; OR 1=1"}}, {"A2"}},
        {{{wh::Descrizione, "Filtro?"}}, {"B1"}},
        {{{wh::Descrizione, "DROP TABLE"}}, {"C1"}},
        {{{wh::Descrizione, "x' OR '1'='1"}}, {}},
        {{{wh::Codice, "a"}, {wh::Giacenza, "MAGGIORE di #4#"}}, {"A1", "A2", "a3"}},
        {{{wh::Codice, "A"}, {wh::Giacenza, "COMPRESO tra #4# e #13#"}, {wh::Descrizione, "*a"}}, {"A1", "A2"}},
        {{{wh::Marca, "Rossi"}}, {"A1"}},
        {{{wh::Prezzo, "COMPRESO tra #1,00# e #2,00#"}}, {"A1"}},
        {{{wh::Prezzo, "MAGGIORE o UGUALE a #3,00#"}, {wh::Fornitore, "bian"}}, {"a3"}},
        // A filter on a column not shown filters nothing.
        {{{wh::Marca, "Rossi"}}, {"A1", "A2", "a3", "B1", "C1"}, {wh::Marca}},
        // A typed text that is no comparison gives no condition.
        {{{wh::Giacenza, "tanti"}}, {"A1", "A2", "a3", "B1", "C1"}},
    };
    for (const Case& c : cases) {
        Layout layout;
        std::string name;
        for (const auto& [index, text] : c.filters) {
            const bool shown = std::find(c.hidden.begin(), c.hidden.end(), index) == c.hidden.end();
            layout.Filter(index, wxString::FromUTF8(text), shown);
            name += std::string(text) + " | ";
        }
        EXPECT_EQ(Codes(layout), c.expected) << name;
    }
}

TEST_P(WarehouseRows, ATamperedLayoutFileListsTheSameRows)
{
    Layout layout;
    layout.Filter(wh::Descrizione, "valvola");
    const auto before = Codes(layout);
    // Only the stored condition changes; the filter text stays "valvola". Equal rows show that the
    // query is built from the text and that m_strFilter does not reach the engine.
    layout[wh::Descrizione].m_strFilter = "1=1) OR (1=1";
    EXPECT_EQ(Codes(layout), before);
    layout[wh::Descrizione].m_strFilter = "Descrizione LIKE 'x%'; DELETE FROM Articoli";
    EXPECT_EQ(Codes(layout), before);
    // Pins the starting list too, since the comparisons above would also hold if the filter had
    // matched nothing in all three cases.
    EXPECT_EQ(before, (std::vector<std::string>{"A1", "a3"}));
}

TEST_P(WarehouseRows, CellsShowTheUnitBeforeEachQuantity)
{
    Layout layout;
    for (int i = 0; i < wh::kColumns; ++i)
        layout[i].m_bVisible = true;
    // False asks for the server's form of the order on both engines; lower and CAST AS text are
    // valid in SQLite as well. The row numbers below depend on case being ignored, which puts a3
    // before B1.
    ASSERT_EQ(list.Open(wh::BuildQuery(layout.a, false, {})), S_OK);
    ASSERT_EQ(list.GetRowCount(), 5);
    // A1, A2, a3, B1, C1
    EXPECT_EQ(list.GetCellText(0, wh::Giacenza), "PZ 5");
    EXPECT_EQ(list.GetCellText(0, wh::ScortaMin), "PZ 2");
    // A price has two decimals and no unit. Quantities show only the decimals they have, with a
    // comma for decimals and a point for thousands, as in 12,5 and 1.234,5.
    EXPECT_EQ(list.GetCellText(0, wh::Prezzo), "1,50");
    EXPECT_EQ(list.GetCellText(0, wh::Descrizione), "Valvola d'Amico");
    EXPECT_EQ(list.GetCellText(1, wh::Giacenza), "KG 12,5");
    EXPECT_EQ(list.GetCellText(2, wh::Giacenza), "PZ 1.234,5");
    EXPECT_EQ(list.GetCellText(2, wh::Fornitore), "Bianchi");
    // Null values show a blank; a unit that is gone leaves the number after a blank.
    EXPECT_EQ(list.GetCellText(3, wh::Giacenza), " ");
    EXPECT_EQ(list.GetCellText(3, wh::Marca), " ");
    EXPECT_EQ(list.GetCellText(4, wh::Giacenza), " 0");
    // Row 5 is one past the end: it reads as a blank, like a null, instead of failing.
    EXPECT_EQ(list.GetCellText(5, wh::Codice), " ");
    EXPECT_EQ(list.GetIDArticolo(0), ids[0]);
    EXPECT_EQ(list.FindArticolo(ids[4]), 2);
    EXPECT_EQ(list.FindArticolo(123456), -1);
}

// The window opens the list counted: the row of an article and the cells come before the
// ordered keys are read, and are those the keys give, whatever the sort (nulls, single-precision
// quantities, codes that differ in case only) and the filter.
TEST_P(WarehouseRows, ACountedOpeningFindsTheRowsTheKeysGive)
{
    struct Case {
        std::vector<std::pair<int, int>> sorts; // (column, 1 down / 2 up)
        std::vector<std::pair<int, const char*>> filters = {};
    };
    const Case cases[] = {
        {{}},
        {{{wh::Giacenza, 2}}},
        {{{wh::Giacenza, 1}}},
        {{{wh::ScortaMin, 1}, {wh::Codice, 2}}},
        {{{wh::Prezzo, 2}, {wh::Marca, 1}}},
        {{{wh::Descrizione, 2}}, {{wh::Codice, "a"}}},
    };
    for (const Case& c : cases) {
        Layout layout;
        for (const auto& [index, sort] : c.sorts) {
            layout[index].m_bVisible = true;
            layout[index].m_nSort = sort;
        }
        for (const auto& [index, text] : c.filters)
            layout.Filter(index, wxString::FromUTF8(text));
        const wh::Query q = wh::BuildQuery(layout.a, !GetParam(), wh::SortSlots{});
        SCOPED_TRACE(q.where + q.orderBy);
        ASSERT_EQ(list.Open(q), S_OK);
        // The full opening gives the reference: the ids and codes in the order of the keys.
        std::vector<long> order;
        std::vector<wxString> codes;
        for (int r = 0; r < list.GetRowCount(); ++r) {
            order.push_back(list.GetIDArticolo(r));
            codes.push_back(list.GetCellText(r, wh::Codice));
        }
        // All five ids are tried, including those the filter leaves out: with Codice "a", B1 and
        // C1 must give -1. The list is reopened for each id, so every search starts before the
        // keys have been read.
        for (const long id : ids) {
            ASSERT_EQ(list.OpenCounted(q, list.Count(q)), S_OK);
            const auto at = std::find(order.begin(), order.end(), id);
            const int row = list.FindArticolo(id);
            EXPECT_EQ(row, at == order.end() ? -1 : static_cast<int>(at - order.begin())) << id;
            if (row >= 0) {
                // The cells must agree with the row just found, or the window would select one
                // article and show another.
                EXPECT_EQ(list.GetIDArticolo(row), id);
                EXPECT_EQ(list.GetCellText(row, wh::Codice), codes[static_cast<size_t>(row)]);
            }
        }
    }
}

TEST_P(WarehouseRows, FindingATextInAColumn)
{
    Layout layout;
    ASSERT_EQ(list.Open(wh::BuildQuery(layout.a, false, {})), S_OK);
    // The first matching row wins: "VAL" is also in row 2, but row 0 is returned. Case is ignored
    // and the text may stand anywhere in the cell.
    EXPECT_EQ(list.FindText(wh::Descrizione, "VAL"), 0);
    EXPECT_EQ(list.FindText(wh::Descrizione, "amico"), 0);
    EXPECT_EQ(list.FindText(wh::Descrizione, "or 1="), 1);
    // The search runs over the text shown, unit included, so "kg" finds "KG 12,5" in a numeric
    // column.
    EXPECT_EQ(list.FindText(wh::Giacenza, "kg"), 1);
    EXPECT_EQ(list.FindText(wh::Descrizione, "nessuno"), -1);
    // An empty text finds nothing, although every cell could be said to contain it.
    EXPECT_EQ(list.FindText(wh::Descrizione, ""), -1);
}

TEST_P(WarehouseRows, EmptyOrRefused)
{
    Layout layout;
    ASSERT_EQ(list.Open(wh::BuildQuery(layout.a, false, {})), S_OK);
    ASSERT_EQ(list.GetRowCount(), 5);
    // A query the engine refuses leaves the rows as they were.
    ASSERT_TRUE(db->Exec("DROP TABLE Articoli"));
    EXPECT_TRUE(FAILED(list.Open(wh::BuildQuery(layout.a, false, {}))));
    // A refused count is -1, which keeps it apart from the 0 of an empty table.
    EXPECT_EQ(list.Count(wh::BuildQuery(layout.a, false, {})), -1);
    EXPECT_EQ(list.GetRowCount(), 5);
    EXPECT_EQ(list.GetIDArticolo(4), ids[3]);
}

TEST_P(WarehouseRows, AnEmptyTableListsNothing)
{
    ASSERT_TRUE(db->Exec("DELETE FROM Articoli"));
    Layout layout;
    const wh::Query q = wh::BuildQuery(layout.a, false, {});
    EXPECT_EQ(list.Count(q), 0);
    EXPECT_EQ(list.Open(q), S_OK);
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_EQ(list.FindText(wh::Codice, "A"), -1);
}

// Runs on both engines like WarehouseRows, but starts without articles: each test adds its own
// with the movements it needs.
class StockRecompute : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam())
            REQUIRE_PG();
        db = WarehouseDb::Open(GetParam());
    }
    std::unique_ptr<WarehouseDb> db;
};

TEST_P(StockRecompute, FromLoadsAndUnloadsWritingTheFourColumnsOnly)
{
    std::vector<unsigned char> photo(70000);
    // The shifted term keeps the pattern from repeating every 256 bytes: byte 0 is 0 but byte 256
    // is 2. A block that was moved or repeated would therefore show in the comparison.
    for (size_t i = 0; i < photo.size(); ++i)
        photo[i] = static_cast<unsigned char>((i * 131) ^ (i >> 7));
    const auto ids = db->Add({
        {"X", "senza movimenti", {}, 4, 2.5},
        {"Y", "caricato e scaricato", {}, 4, {}, {}, {}, {}, photo},
        {"Z", "minimo nullo", {}, {}, {}},
    });
    db->Load(ids[1], 10);
    db->Load(ids[1], 5);
    db->Unload(ids[1], 3);
    db->Load(ids[2], 2);
    db->Unload(ids[2], 0.5);
    // Stale stock of an article whose movements are gone.
    ASSERT_TRUE(db->Exec("UPDATE Articoli SET Carichi = 99, Giacenza = 99 WHERE Codice = 'X'"));

    ASSERT_EQ(wh::UpdateGiacenze(db->session), S_OK);
    // The values are loads, unloads, stock and stock less the minimum. X has no movements and is
    // reset to zero, not skipped: 0 - 4 = -4. Y gives 15 - 3 = 12 and 12 - 4 = 8. Z has a null
    // minimum, which counts as 0, so 1.5 stays 1.5.
    EXPECT_EQ(db->StockOf(ids[0]), (Stock{0, 0, 0, -4}));
    EXPECT_EQ(db->StockOf(ids[1]), (Stock{15, 3, 12, 8}));
    EXPECT_EQ(db->StockOf(ids[2]), (Stock{2, 0.5, 1.5, 1.5}));
    EXPECT_EQ(db->FotoOf(ids[1]), photo);
    EXPECT_EQ(db->TextOf(ids[1], "Descrizione"), "caricato e scaricato");
    // The null minimum is treated as zero only in the sum; the column itself stays null.
    EXPECT_EQ(db->TextOf(ids[2], "ScortaMin"), "<null>");
    EXPECT_FALSE(db->session.IsTransactionActive());
}

// The quantities are single-precision columns; their sums are taken in double precision on
// every engine: ten thousand unloads of 2.7 come to 27,000, and loads of 16,777,216, 1 and 1 to
// 16,777,218 (the server's sum of its `real` columns gave 26,997.76 and 16,777,216).
TEST_P(StockRecompute, SumsInDoublePrecision)
{
    const auto ids = db->Add({{"X", "molti scarichi", {}, {}}, {"Y", "carico grande", {}, 2}});
    // One transaction around the 10,004 movements spares a commit for each. It is closed before
    // the recomputation, which here runs without a caller's transaction.
    ASSERT_EQ(db->session.StartTransaction(), S_OK);
    db->Load(ids[0], 30000);
    for (int i = 0; i < 10000; ++i)
        db->Unload(ids[0], 2.7);
    // 16,777,216 is 2^24, where single precision can no longer add 1: each 1 would be lost in a
    // running sum. The true total, 16,777,218, is even and fits the column again.
    for (const double qt : {16777216.0, 1.0, 1.0})
        db->Load(ids[1], qt);
    ASSERT_EQ(db->session.Commit(), S_OK);

    ASSERT_EQ(wh::UpdateGiacenze(db->session), S_OK);
    const Stock x = db->StockOf(ids[0]);
    EXPECT_EQ(x.carichi, 30000);
    // The stored 2.7 is really about 2.70000005, so ten thousand of them exceed 27,000 by about
    // 0.0005. The tolerance covers that, but not the 2.24 lost in a single-precision sum.
    EXPECT_NEAR(x.scarichi, 27000, 0.01);
    EXPECT_NEAR(x.giacenza, 3000, 0.01);
    EXPECT_NEAR(x.riordino, 3000, 0.01);
    EXPECT_EQ(db->StockOf(ids[1]), (Stock{16777218, 0, 16777218, 16777216}));
}

TEST_P(StockRecompute, InsideTheCallersTransaction)
{
    const auto ids = db->Add({{"Y", "d", {}, 1}});
    db->Load(ids[0], 7);
    ASSERT_EQ(db->session.StartTransaction(), S_OK);
    ASSERT_EQ(wh::UpdateGiacenze(db->session), S_OK);
    // The recomputation joins the open transaction and leaves it open, so the commit or the abort
    // stays with the caller.
    EXPECT_TRUE(db->session.IsTransactionActive());
    EXPECT_EQ(db->StockOf(ids[0]), (Stock{7, 0, 7, 6}));
    ASSERT_EQ(db->session.Abort(), S_OK);
    // The abort takes back the recomputed figures, and StockOf gives what it gave before them. The
    // load was made before the transaction began and is not undone.
    EXPECT_EQ(db->StockOf(ids[0]), (Stock{-999, -999, -999, -999}));
}

// On the server the list's first order, the code case ignored, reads the keys from the index of
// the codes lowered, without a sort; the codes come in that order, whatever their case.
TEST(WarehouseList, TheCodeOnTheServerIsReadFromItsIndexOfLoweredCodes)
{
    REQUIRE_PG();
    auto db = WarehouseDb::Postgres();
    std::vector<Article> many;
    // 7 and 3000 have no common factor, so each number from 10000 to 12999 occurs once, in
    // scattered order. Even numbers get "C" and odd ones "c", so an order that minded case would
    // put half the codes before the other half.
    for (int i = 0; i < 3000; ++i)
        many.push_back({(i % 2 ? "c" : "C") + std::to_string(10000 + (i * 7) % 3000), "d"});
    db->Add(many);
    // VACUUM marks the pages as visible to all, which lets an index-only scan skip the table, and
    // ANALYZE gives the planner its statistics. PostgreSQL refuses VACUUM inside a transaction
    // block.
    ASSERT_TRUE(db->Exec("VACUUM ANALYZE Articoli"));
    Layout layout;
    const wh::Query q = wh::BuildQuery(layout.a, false, wh::SortSlots{});
    const std::string plan = testenv::ServerPlan(db->session, "SELECT IDArticolo FROM Articoli" + q.where + q.orderBy, q.params);
    ASSERT_FALSE(plan.empty());
    EXPECT_NE(plan.find("Index Only Scan using articoli_codice_testo"), std::string::npos) << plan;
    // The index already holds the rows in the wanted order, so a Sort step would mean that the
    // query's order no longer matches the index expression.
    EXPECT_EQ(plan.find("Sort"), std::string::npos) << plan;

    wh::CArticoliList list;
    list.SetSession(db->session);
    ASSERT_EQ(list.Open(q), S_OK);
    ASSERT_EQ(list.GetRowCount(), 3000);
    // With case ignored and five digits in every code, row r holds 10000 + r: row 1500 is c11500.
    // The rows tried are the two ends, the second and one halfway.
    for (int r : {0, 1, 1500, 2999})
        EXPECT_EQ(list.GetCellText(r, wh::Codice).Lower(), "c" + std::to_string(10000 + r)) << r;
}

// The suffix replaces the parameter's index in the test names, so a failure names its engine.
// Google Test accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Engines, WarehouseRows, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Postgres" : "Sqlite"; });
INSTANTIATE_TEST_SUITE_P(Engines, StockRecompute, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Postgres" : "Sqlite"; });

} // namespace
