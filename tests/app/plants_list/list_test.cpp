// The plants list's query and rows: filters as bound values, the sort keys, the cells, on
// both engines.
#include "plants/ColumnLayouts.h"
#include "plants/PlantsList.h"
#include "utl/ListObject.h"

#include "PlantsFixture.h"
#include "ServerPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using plantstest::Day;
using plantstest::Plant;
using plantstest::PlantsDb;

struct Layout {
    CObArray a;
    Layout()
    {
        layouts::FillDefaults(layouts::Impianti, a);
        layouts::Complete(layouts::Impianti, a);
    }
    ~Layout() { layouts::Free(a); }
    CListObject& operator[](int i) { return *static_cast<CListObject*>(a[i]); }
    // Shows a column with an active filter, as the filter button leaves it.
    void Filter(int i, const wxString& text)
    {
        (*this)[i].m_bVisible = true;
        (*this)[i].m_bFilterActive = true;
        (*this)[i].SetFilterText(text);
    }
};

TEST(PlantsQuery, FilterConditionsAsTheFileKeepsThem)
{
    struct Case {
        int index;
        const char* text;
        const char* condition;
        const char* bound; // the first bound value ("" none)
    };
    const Case cases[] = {
        {0, "ro*si", "NomeTit LIKE 'ro%si%'", "ro%si%"},
        {1, "d'Amico", "CognomeTit LIKE 'd''Amico%'", "d'Amico%"},
        {35, "via", "IndirizzoOcc LIKE 'via%'", "via%"},
        {36, "COMPRESO tra #01/02/2010# e #31/12/2010#", "(DataInstallazione BETWEEN #01/02/2010# AND #31/12/2010#)", ""},
        {37, "MINORE di #05/03/11#", "DataRealizzo < #05/03/2011#", ""},
        {36, "UGUALE a #29/02/2012#", "DataInstallazione = #29/02/2012#", ""},
        {36, "dopo Natale", "", ""},
    };
    for (const Case& c : cases) {
        const plants::Filter f = plants::MakeFilter(c.index, wxString::FromUTF8(c.text));
        EXPECT_EQ(f.fileCondition, wxString::FromUTF8(c.condition)) << c.text;
        if (*c.bound) {
            EXPECT_EQ(wxString(std::get<std::wstring>(f.params.at(0))), wxString::FromUTF8(c.bound)) << c.text;
        }
        // Whatever the text, it reaches SQL only as bound values.
        EXPECT_EQ(f.sql.find(c.text), std::string::npos);
    }
    const plants::Filter between = plants::MakeFilter(36, "COMPRESO tra #01/02/2010# e #31/12/2010#");
    ASSERT_EQ(between.params.size(), 2u);
    EXPECT_EQ(std::get<DBTIMESTAMP>(between.params[0]).day, 1);
    EXPECT_EQ(std::get<DBTIMESTAMP>(between.params[0]).month, 2);
    EXPECT_EQ(std::get<DBTIMESTAMP>(between.params[1]).month, 12);
}

TEST(PlantsQuery, SortKeys)
{
    Layout layout;
    plants::SortSlots none;
    EXPECT_EQ(plants::BuildQuery(layout.a, true, none).orderBy, " ORDER BY NomeTit ASC, IDImpianto ASC");

    // The ring of the last clicks: slot 3 the newest (the sorted column itself), then 2, 1, 5, 4.
    plants::SortSlots slots;
    slots.last = 3;
    slots.slot = {4, -1, 0, 99, -1000};
    const plants::Query file = plants::BuildQuery(layout.a, true, slots);
    // The owner's name, read from its index only when that gives the whole order, is written so
    // that the file engine sorts it apart.
    EXPECT_EQ(file.orderBy, " ORDER BY +NomeTit ASC, CognomeTit DESC, ComuneTit ASC, IDImpianto ASC");
    EXPECT_EQ(file.primary, 0);
    // On the server only the clicked column orders.
    EXPECT_EQ(plants::BuildQuery(layout.a, false, slots).orderBy,
              " ORDER BY lower(CAST(NomeTit AS text)) ASC, IDImpianto ASC");

    layout[0].m_nSort = 0;
    layout[25].m_nSort = 1;
    EXPECT_EQ(plants::BuildQuery(layout.a, true, none).orderBy, " ORDER BY Modello DESC, IDImpianto ASC");
    // The server sorts a text by its lowered text, the owner's name going up as well (its
    // index is of the names lowered).
    EXPECT_EQ(plants::BuildQuery(layout.a, false, none).orderBy,
              " ORDER BY lower(CAST(Modello AS text)) DESC, IDImpianto ASC");
    EXPECT_STREQ(plants::ServerSortKey(0, true), "lower(CAST(NomeTit AS text))");
    EXPECT_STREQ(plants::ServerSortKey(0, false), "lower(CAST(NomeTit AS text))");
    EXPECT_EQ(plants::ServerSortKey(36, false), nullptr) << "a date sorts by its column";
    EXPECT_EQ(plants::ServerSortKey(38, true), nullptr);
    // The sorted column taken off the list: the key alone orders.
    layout[25].m_bVisible = false;
    EXPECT_EQ(plants::BuildQuery(layout.a, true, slots).orderBy, " ORDER BY IDImpianto ASC");
}

std::set<long> Set(const std::vector<long>& v)
{
    return {v.begin(), v.end()};
}

std::vector<long> ListedIds(plants::CPlantsList& list)
{
    std::vector<long> ids;
    for (int r = 0; r < list.GetRowCount(); ++r)
        ids.push_back(list.GetPlantId(r));
    return ids;
}

// Opens the layout's query; checks that the count and the rows agree.
std::vector<long> List(PlantsDb& db, Layout& layout, plants::CPlantsList& list)
{
    list.SetSession(db.session);
    const plants::Query q = plants::BuildQuery(layout.a, !db.postgres, plants::SortSlots{});
    EXPECT_EQ(list.Open(q), S_OK);
    EXPECT_EQ(list.Count(q), list.GetRowCount());
    return ListedIds(list);
}

void FiltersOn(PlantsDb& db)
{
    const std::vector<long> k = db.Add({
        {"Mario", "Rossi", {}, {}, {}, {}, Day{2010, 1, 31}},
        {"Anna", "Rosati", {}, {}, {}, {}, Day{2010, 2, 1}},
        {"Luca", "Romanisi", {}, {}, {}, {}, Day{2010, 2, 3}},
        {"Bruno", "Bianchi", {}, {}, {}, {}, Day{2010, 12, 31}},
        {"Carla", "Ro?si", {}, {}, {}, {}, Day{2011, 1, 1}},
        {"Dario", "Rossini", {}, {}, {}, {}, Day{2010, 3, 2}, {}, {}, 1}, // not a boiler
    });
    const long rowsBefore = db.CountRows("Impianti");
    plants::CPlantsList list;
    {
        Layout layout;
        layout.Filter(1, "ro*si");
        EXPECT_EQ(Set(List(db, layout, list)),
                  (std::set<long>{k[0], k[2], k[4]}));
    }
    for (const char* hostile : {"x'; DROP TABLE Impianti; --", "' OR '1'='1", "Rossi' OR 1=1 --", "%'; DELETE FROM Impianti"}) {
        Layout layout;
        layout.Filter(1, hostile);
        EXPECT_TRUE(List(db, layout, list).empty()) << hostile;
    }
    EXPECT_EQ(db.CountRows("Impianti"), rowsBefore);
    {
        // The condition a file carries is never run: the filter comes from the text alone.
        Layout layout;
        layout.Filter(1, "Ross");
        layout[1].m_strFilter = "1=1) OR (1=1";
        EXPECT_EQ(List(db, layout, list), std::vector<long>{k[0]});
    }
    {
        // A "?" in the text is the user's, in the count as in the rows.
        Layout layout;
        layout.Filter(1, "Ro?");
        EXPECT_EQ(List(db, layout, list), std::vector<long>{k[4]});
    }
    {
        Layout layout;
        layout.Filter(36, "COMPRESO tra #01/02/2010# e #31/12/2010#");
        EXPECT_EQ(Set(List(db, layout, list)),
                  (std::set<long>{k[1], k[2], k[3]}));
        layout.Filter(36, "MINORE di #03/02/2010#");
        EXPECT_EQ(Set(List(db, layout, list)),
                  (std::set<long>{k[0], k[1]}));
    }
    {
        // Sorted by surname, descending; the hidden filter column does not filter.
        Layout layout;
        layout[0].m_nSort = 0;
        layout[1].m_nSort = 1;
        layout[36].m_bFilterActive = true;
        layout[36].SetFilterText("MINORE di #01/01/2000#");
        // (the row with "?" left out: where punctuation sorts is the engine's collation)
        std::vector<long> ids = List(db, layout, list);
        ids.erase(std::remove(ids.begin(), ids.end(), k[4]), ids.end());
        EXPECT_EQ(ids, (std::vector<long>{k[0], k[1], k[2], k[3]}));
    }
}

TEST(PlantsList, FiltersOnSqlite)
{
    FiltersOn(*PlantsDb::Sqlite());
}

TEST(PlantsList, FiltersOnPostgres)
{
    REQUIRE_PG();
    FiltersOn(*PlantsDb::Postgres());
}

void CellsOn(PlantsDb& db)
{
    struct Case {
        Plant plant;
        const char* owner;   // Indirizzo Proprietario
        const char* date;    // Data Installazione
        int icon;
    };
    const Case cases[] = {
        {{"A", "", "Via", "Roma", "12"}, "Via Roma, 12", " ", 0},
        {{"B", "", {}, "Roma", "12"}, "Roma, 12", " ", 0},
        {{"C", "", "Via", {}, {}}, "Via", " ", 0},
        {{"D", "", {}, {}, "5"}, " ", " ", 0},
        {{"E", "", "Piazza", "Duomo", {}, {}, Day{2010, 2, 3}}, "Piazza Duomo", "03/02/2010", 0},
        {{"F", "", {}, {}, {}, {}, {}, 35.0, {}}, " ", " ", 1},
        {{"G", "", {}, {}, {}, {}, {}, 34.9, 0}, " ", " ", 0},
        {{"H", "", {}, {}, {}, {}, {}, 10.0, 1}, " ", " ", 1},
    };
    std::vector<Plant> plants;
    for (const Case& c : cases)
        plants.push_back(c.plant);
    db.Add(plants);
    Layout layout;
    plants::CPlantsList list;
    List(db, layout, list);
    ASSERT_EQ(list.GetRowCount(), static_cast<int>(std::size(cases)));
    for (int r = 0; r < list.GetRowCount(); ++r) {
        const Case& c = cases[r]; // sorted by name, as added
        EXPECT_EQ(list.GetCellText(r, 0), c.plant.nome);
        EXPECT_EQ(list.GetCellText(r, 1), " ") << "a null surname shows a space";
        EXPECT_EQ(list.GetCellText(r, 34), c.owner) << c.plant.nome;
        EXPECT_EQ(list.GetCellText(r, 36), c.date) << c.plant.nome;
        EXPECT_EQ(list.GetIcon(r), c.icon) << c.plant.nome;
    }
    EXPECT_EQ(list.GetCellText(99, 0), " ");
    EXPECT_EQ(list.GetIcon(99), 0);
    EXPECT_EQ(list.FindText(34, "ROMA"), 0);
    EXPECT_EQ(list.FindText(34, "duomo"), 4);
    EXPECT_EQ(list.FindText(36, "/02/2010"), 4);
    EXPECT_EQ(list.FindText(0, "zz"), -1);
    EXPECT_EQ(list.FindPlant(list.GetPlantId(6)), 6);
    EXPECT_EQ(list.FindPlant(123456), -1);
    EXPECT_EQ(list.GetPlantId(8), 0);
}

TEST(PlantsList, CellsOnSqlite)
{
    CellsOn(*PlantsDb::Sqlite());
}

TEST(PlantsList, CellsOnPostgres)
{
    REQUIRE_PG();
    CellsOn(*PlantsDb::Postgres());
}

// A text column sorts in the order of the column itself on each engine, whatever key the list
// sorts by: case and accents compared as the column compares them, nulls first going up.
// Plants whose names, surnames and towns differ in case and accents, some without one.
void AddTextPlants(PlantsDb& db)
{
    const std::vector<std::optional<std::string>> texts = {
        "arezzo", "Arezzo", "ARONA", "Àlba", "àlba", "Alba", "Érice", "erice", "Zola", "_Centro",
        "[x]", "Ölbia", "olbia", std::nullopt, "zola", "Èrba", "ALBA", std::nullopt, "é", "E",
    };
    std::vector<Plant> plants;
    for (size_t i = 0; i < texts.size(); ++i) {
        Plant p;
        p.nome = texts[i].value_or("");
        p.cognome = texts[(i * 7) % texts.size()].value_or("");
        p.comune = texts[(i * 3) % texts.size()];
        plants.push_back(p);
    }
    db.Add(plants);
}

void TextOrderOn(PlantsDb& db)
{
    AddTextPlants(db);
    struct Case {
        int index;
        const char* column;
        int sort; // 2 up, 1 down
    };
    for (const Case c : {Case{4, "ComuneTit", 2}, Case{4, "ComuneTit", 1}, Case{0, "NomeTit", 2},
                         Case{0, "NomeTit", 1}, Case{1, "CognomeTit", 1}}) {
        Layout layout;
        layout[0].m_nSort = 0;
        layout[c.index].m_nSort = c.sort;
        plants::CPlantsList list;
        const std::vector<long> listed = List(db, layout, list);
        std::unique_ptr<db::Statement> st;
        ASSERT_EQ(db.session.GetConnection()->Prepare(std::string("SELECT IDImpianto FROM Impianti WHERE TipoImp = 0 "
                                                                  "ORDER BY ") +
                                                          c.column + (c.sort == 2 ? " ASC" : " DESC") +
                                                          ", IDImpianto ASC",
                                                      st),
                  S_OK);
        ASSERT_EQ(st->Execute(), S_OK);
        std::vector<long> expected;
        while (st->MoveNext() == S_OK)
            expected.push_back(static_cast<long>(st->GetInt(0)));
        EXPECT_EQ(listed, expected) << c.column << " " << c.sort;
    }
}

TEST(PlantsList, TextSortsInTheColumnsOrderOnSqlite)
{
    TextOrderOn(*PlantsDb::Sqlite());
}

TEST(PlantsList, TextSortsInTheColumnsOrderOnPostgres)
{
    REQUIRE_PG();
    TextOrderOn(*PlantsDb::Postgres());
}

// On the file the owner's name orders through its index only where the index gives the whole
// order (no filter, no further sort keys); otherwise it is sorted apart ("+NomeTit"). Either way
// the rows come in the order of the column itself: case compared as the column compares it,
// nulls first going up.
TEST(PlantsList, TheOwnersNameOrdersAlikeThroughItsIndexOrNotOnSqlite)
{
    auto db = PlantsDb::Sqlite();
    AddTextPlants(*db);
    plants::SortSlots slots;
    slots.last = 3;
    slots.slot = {4, -1, 0, 99, -1000};
    struct Case {
        const char* filter; // on the surname, or none
        bool slots;
        bool ascending;
        bool indexed; // the index gives the order
    };
    for (const Case c : {Case{nullptr, false, true, true}, Case{nullptr, false, false, true},
                         Case{"a*", false, true, false}, Case{nullptr, true, true, false},
                         Case{"A*", true, false, false}}) {
        Layout layout;
        layout[0].m_nSort = c.ascending ? 2 : 1;
        if (c.filter)
            layout.Filter(1, c.filter);
        const plants::Query q = plants::BuildQuery(layout.a, true, c.slots ? slots : plants::SortSlots{});
        EXPECT_EQ(q.orderBy.find("+NomeTit") == std::string::npos, c.indexed) << q.orderBy;
        plants::CPlantsList list;
        list.SetSession(db->session);
        ASSERT_EQ(list.Open(q), S_OK);
        // The same statement with the name as the plain column.
        std::string order = q.orderBy;
        if (const size_t plus = order.find("+NomeTit"); plus != std::string::npos)
            order.erase(plus, 1);
        std::unique_ptr<db::Statement> st;
        ASSERT_EQ(db->session.GetConnection()->Prepare("SELECT IDImpianto FROM Impianti" + q.where + order, st), S_OK);
        ASSERT_EQ(shvw::BindParams(*st, q.params), S_OK);
        ASSERT_EQ(st->Execute(), S_OK);
        std::vector<long> expected;
        while (st->MoveNext() == S_OK)
            expected.push_back(static_cast<long>(st->GetInt(0)));
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(ListedIds(list), expected) << q.where << q.orderBy;
    }
}

// On the server the list's first order, the owner's name case ignored, reads the keys from the
// index of the names lowered, without a sort; the names come in that order, whatever their case.
TEST(PlantsList, TheOwnersNameOnTheServerIsReadFromItsIndexOfLoweredNames)
{
    REQUIRE_PG();
    auto db = PlantsDb::Postgres();
    std::vector<Plant> many;
    for (int i = 0; i < 3000; ++i)
        many.push_back({(i % 2 ? "nome" : "NOME") + std::to_string(10000 + (i * 7) % 3000), "Rossi"});
    db->Add(many);
    ASSERT_TRUE(db->Exec("VACUUM ANALYZE Impianti"));
    Layout layout;
    const plants::Query q = plants::BuildQuery(layout.a, false, plants::SortSlots{});
    const std::string plan = testenv::ServerPlan(db->session, "SELECT IDImpianto FROM Impianti" + q.where + q.orderBy, q.params);
    ASSERT_FALSE(plan.empty());
    EXPECT_NE(plan.find("Index Only Scan using impianti_nometit_testo"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("Sort"), std::string::npos) << plan;

    plants::CPlantsList list;
    List(*db, layout, list);
    ASSERT_EQ(list.GetRowCount(), 3000);
    for (int r : {0, 1, 1500, 2999})
        EXPECT_EQ(list.GetCellText(r, 0).Lower(), "nome" + std::to_string(10000 + r)) << r;
}

TEST(PlantsList, PagesFollowTheKeysAcrossManyRows)
{
    auto db = PlantsDb::Sqlite();
    std::vector<Plant> many;
    for (int i = 0; i < 300; ++i)
        many.push_back({"Nome" + std::to_string(1000 + (i * 7) % 300), "Same"});
    db->Add(many);
    Layout layout;
    plants::CPlantsList list;
    List(*db, layout, list);
    ASSERT_EQ(list.GetRowCount(), 300);
    // Read from the end backwards and in the middle: every row in order of its name.
    for (int r : {299, 150, 0, 64, 63, 128, 200}) {
        EXPECT_EQ(list.GetCellText(r, 0), "Nome" + std::to_string(1000 + r)) << r;
        EXPECT_EQ(list.FindPlant(list.GetPlantId(r)), r);
    }
    // A plant deleted after the load shows blank cells, the others stay.
    const long gone = list.GetPlantId(10);
    ASSERT_TRUE(db->Exec("DELETE FROM Impianti WHERE IDImpianto = " + std::to_string(gone)));
    list.DropPages();
    EXPECT_EQ(list.GetCellText(10, 0), " ");
    EXPECT_EQ(list.GetCellText(11, 0), "Nome1011");
}

} // namespace
