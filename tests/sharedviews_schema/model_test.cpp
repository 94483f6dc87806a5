// The model files the build writes: opened read-only as any SQLite tool opens them, they hold
// the shared schema and the base rows.
#include "TestEnv.h"
#include "data/schema/SharedSchema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

class ModelFile : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        const auto file = testenv::BinaryDir() / "share/brivolta" / GetParam();
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << file;
        m_db.reset(raw);
    }

    // Every row of a query as texts ("" for null).
    Rows Query(const std::string& sql)
    {
        Rows rows;
        sqlite3_stmt* raw = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db.get(), sql.c_str(), -1, &raw, nullptr), SQLITE_OK) << sql;
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
        while (raw && sqlite3_step(raw) == SQLITE_ROW) {
            rows.emplace_back();
            for (int i = 0; i < sqlite3_column_count(raw); ++i) {
                const auto* text = sqlite3_column_text(raw, i);
                rows.back().push_back(text ? reinterpret_cast<const char*>(text) : "");
            }
        }
        return rows;
    }
    long Count(const std::string& table) { return std::stol(Query("SELECT COUNT(*) FROM " + table)[0][0]); }

    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> m_db{nullptr, &sqlite3_close};
};

TEST_P(ModelFile, HoldsEveryTableOfTheCatalogueWithItsColumns)
{
    // The tables behind the library's accessor classes and the base tables, as the record
    // classes name them: a table renamed or dropped from the definition shows here.
    const char* const catalogue[] = {
        "AnaData", "AppBolle", "AppCespiti", "AppFatture", "AppOrd", "AppPN", "ArtInKit", "Articoli", "AssMov",
        "AutoGiac", "Automezzi", "Banche", "Bolle", "Cambi", "CatInMov", "CauAuto", "CauConti", "CauFatt", "CauMag",
        "Causali", "Cespiti", "CodIstat", "Cognomi", "Comuni", "Contatti", "Conti", "Dipendenti", "Ditte", "FamArt",
        "Fatture", "Fornitori", "Giacenze", "InfoConn", "Iva", "Listini", "Magazzini", "MovCesp", "Nomi", "Ordini",
        "Pagamenti", "PrimaNota", "ReordMag", "Reparti", "Scadenze", "SottoBolle", "SottoFatture", "SottoOrdini",
        "SottoPrimaNota", "Stampe", "TypeInMov", "UnMis", "VarArt", "Varianti", "Clienti"};
    for (const char* table : catalogue)
        EXPECT_NE(shschema::FindTable(table), nullptr) << table;
    for (const auto& table : shschema::SharedSchema()) {
        SCOPED_TRACE(table.name);
        const Rows info = Query(std::string("PRAGMA table_info(") + table.name + ")");
        ASSERT_EQ(info.size(), table.columns.size());
        for (size_t i = 0; i < info.size(); ++i) {
            EXPECT_EQ(info[i][1], table.columns[i].name); // the letter case too
            EXPECT_EQ(info[i][5] != "0", table.columns[i].type == shschema::ColumnType::Key) << info[i][1];
        }
    }
}

TEST_P(ModelFile, HoldsTheBaseRows)
{
    EXPECT_EQ(Count("InfoConn"), 0);
    EXPECT_EQ(Count("Banche"), 0);

    std::ifstream towns(testenv::SourceDir() / "app/res/data/comuni.tsv");
    long lines = -1; // the header
    for (std::string line; std::getline(towns, line);)
        lines += !line.empty();
    EXPECT_EQ(Count("Comuni"), lines);
    EXPECT_EQ(Query("SELECT Provincia, CF, CAP, Regione FROM Comuni WHERE Comune = 'Roma'"),
              (Rows{{"RM", "H501", "00118", "Lazio"}}));
    EXPECT_EQ(Count("Comuni WHERE Zona IS NOT NULL"), 0);
    // Every town carries its province's marker on the map, the same pair for the whole province.
    EXPECT_EQ(Count("Comuni WHERE rcx IS NULL OR rcy IS NULL"), 0);
    EXPECT_EQ(Count("(SELECT DISTINCT Provincia, rcx, rcy FROM Comuni)"), Count("(SELECT DISTINCT Provincia FROM Comuni)"));
    EXPECT_EQ(Query("SELECT rcx, rcy FROM Comuni WHERE Comune = 'Roma'"), (Rows{{"544", "613"}}));
    EXPECT_GT(Count("Nomi"), 0);
    EXPECT_GT(Count("Cognomi"), 0);

    // National currencies with Italian names; neither the euro nor supranational units.
    EXPECT_EQ(Query("SELECT Stato, Descrizione, Valore, Aggiornabile FROM Cambi WHERE Simbolo = 'USD'"),
              (Rows{{"Stati Uniti", "Dollaro USA", "", "1"}}));
    EXPECT_EQ(Count("Cambi WHERE Simbolo IN ('EUR', 'XAF', 'XDR', 'XAU')"), 0);
    EXPECT_GT(Count("Cambi"), 100);
}

// The field ids the data-field tool offers for a template's entity and form, sorted.
std::vector<int> OfferedIds(const Rows& fields)
{
    std::vector<int> ids;
    for (const auto& f : fields)
        ids.push_back(std::stoi(f[0]));
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<int> IdRange(int first, int last)
{
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

TEST_P(ModelFile, TheDesignersFieldQueryOffersTheFieldsOfEveryTemplateKind)
{
    // The company fields 1 to 40 and 46 and the page fields of every template (41, 42, 47);
    // the list-only page fields 43 to 45 on list templates (form 2); the customers' fields on
    // customers' templates (entity 1), the suppliers' on suppliers' (entity 2), the orders' on
    // orders' (entity 12), the delivery notes' (6) and the invoices' (7) on theirs.
    const std::vector<int> common = [] {
        std::vector<int> ids = IdRange(1, 42);
        ids.insert(ids.end(), {46, 47});
        return ids;
    }();
    const std::vector<int> listOnly = {43, 44, 45};
    const std::vector<int> customers = IdRange(100, 174), suppliers = IdRange(200, 258);
    const std::vector<int> vehicles = IdRange(500, 522);
    const std::vector<int> articles = IdRange(300, 349), employees = IdRange(400, 441);
    const std::vector<int> orders = IdRange(1400, 1421);
    const std::vector<int> notes = IdRange(600, 722), invoices = IdRange(800, 920);
    struct Case {
        int entity, form;
        std::vector<const std::vector<int>*> parts;
    };
    const Case cases[] = {
        {1, 1, {&common, &customers}},           // a customers' card
        {1, 2, {&common, &listOnly, &customers}}, // a customers' list
        {2, 2, {&common, &listOnly, &suppliers}}, // a suppliers' list
        {2, 1, {&common, &suppliers}},
        {5, 2, {&common, &listOnly, &vehicles}}, // a vehicles' list
        {3, 1, {&common, &articles}},            // an articles' card
        {4, 2, {&common, &listOnly, &employees}}, // an employees' list
        {12, 3, {&common, &orders}},              // an orders' document template
        {12, 2, {&common, &listOnly, &orders}},
        {6, 3, {&common, &notes}},                // a delivery notes' document template
        {6, 2, {&common, &listOnly, &notes}},
        {7, 3, {&common, &invoices}},
        {7, 2, {&common, &listOnly, &invoices}},
        {27, 1, {&common}},
        {0, 3, {&common}},
    };
    for (const Case& c : cases) {
        const Rows fields = Query("SELECT IDStampa, Nome, NCat FROM Stampe WHERE (Tipo = " + std::to_string(c.entity) +
                                  " OR Tipo = 0) AND (SottoTipo = " + std::to_string(c.form) +
                                  " OR SottoTipo = 3) \t\t\t\t\tORDER BY Categoria, Nome");
        std::vector<int> expected;
        for (const auto* part : c.parts)
            expected.insert(expected.end(), part->begin(), part->end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(OfferedIds(fields), expected) << c.entity << "/" << c.form;
        for (const auto& f : fields)
            EXPECT_FALSE(f[1].empty()) << "field " << f[0] << " has no name";
    }
    // The texts compare without case, as the catalogue's columns do ("IVA" after "Indirizzo").
    const Rows ordered = Query("SELECT Categoria, Nome FROM Stampe ORDER BY Categoria, Nome");
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    EXPECT_TRUE(std::is_sorted(ordered.begin(), ordered.end(), [&](const auto& a, const auto& b) {
        return std::pair{lower(a[0]), lower(a[1])} < std::pair{lower(b[0]), lower(b[1])};
    }));
    EXPECT_EQ(Query("SELECT Nome FROM Stampe WHERE IDStampa = 1"), (Rows{{"Ragione Sociale"}}));
    // The row fields of the documents carry their category (the designer's row band).
    EXPECT_EQ(Query("SELECT NCat, COUNT(*) FROM Stampe WHERE NCat <> 0 GROUP BY NCat ORDER BY NCat"),
              (Rows{{"27", "34"}, {"32", "32"}, {"46", "3"}}));
    EXPECT_EQ(Query("SELECT Nome FROM Stampe WHERE IDStampa IN (650, 850, 1419) ORDER BY IDStampa"),
              (Rows{{"Descrizione Articolo"}, {"Descrizione Articolo"}, {"Descrizione Articolo"}}));
    EXPECT_EQ(Count("Stampe"), 41 + 6 + 75 + 59 + 23 + 50 + 42 + 22 + 123 + 121);
}

INSTANTIATE_TEST_SUITE_P(Files, ModelFile, ::testing::Values("ModZor.mdb", "Caspilo.mdb"),
                         [](const auto& info) { return std::string(info.param).substr(0, std::string(info.param).find('.')); });

} // namespace
