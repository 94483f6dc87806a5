/*
 * Creates databases from the schema definitions and reads them back through the engines' own
 * catalogues, so that definitions and generated DDL are held against each other. On SQLite this
 * covers column order, declared types, keys and indexes; on PostgreSQL the column names must be
 * the same once folded to lower case. Older layouts are created version by version, and the legacy
 * template is grown into the current schema by adding what has a later since value. The last test
 * looks at the definitions alone and checks the column order that this growth depends on.
 */
#include "SqlTestDb.h"

#include "PgTest.h"
#include "TestEnv.h"
#include "core/schema/Schema.h"

#include "db/PgDialect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

using namespace schema;

namespace {

std::vector<std::string> DefinedColumns(const TableDef& table)
{
    std::vector<std::string> names;
    for (const auto& c : table.columns)
        names.emplace_back(c.name);
    return names;
}

// Works on its own copy, so a temporary can be passed straight in and a caller's list stays as it
// was.
std::vector<std::string> LowerAll(std::vector<std::string> names)
{
    for (auto& n : names)
        n = Lower(n);
    return names;
}

// std::sort compares bytes, and so does the ORDER BY name in SqliteTestDb::Tables, so the two
// lists can be compared directly.
std::vector<std::string> SortedNames(const std::vector<TableDef>& tables)
{
    std::vector<std::string> names;
    for (const auto& t : tables)
        names.emplace_back(t.name);
    std::sort(names.begin(), names.end());
    return names;
}

// gtest builds a new fixture for each test, so each one starts with an empty database. Members are
// destroyed in reverse order, which closes db before dir goes; keep dir declared first.
class SchemaOnSqlite : public ::testing::Test {
protected:
    testenv::TempDir dir;
    SqliteTestDb db{dir / "main.db"};
};

TEST_F(SchemaOnSqlite, CreatesEveryTableWithItsColumnsInBindingOrder)
{
    ASSERT_EQ(ExecAll(db, CreateSchemaSql(db::Engine::SQLite)), "");

    // These counts are written out rather than taken from MainSchema. A column lost from the
    // definition would be lost from the DDL too, and only a separate number can show that. A
    // deliberate change of a table needs its count changed here.
    const std::pair<const char*, size_t> counts[] = {
        {"Informazioni", 1},  {"Impianti", 113},  {"Bruciatori", 19}, {"Interventi", 83}, {"InterventiF", 23},
        {"InterventiLomb", 47}, {"Manutentori", 13}, {"Appuntamenti", 8}, {"Articoli", 13}, {"Carichi", 5},
        {"SottoCarichi", 5},  {"Scarichi", 5},     {"UnMis", 2},        {"Comuni", 7},       {"Campi", 5},
        {"Nomi", 2},          {"Cognomi", 2},      {"Iva", 3},          {"Fatture", 5},      {"SottoFatture", 6},
    };
    std::vector<std::string> expectedTables;
    for (const auto& [name, count] : counts) {
        const TableDef* table = FindTable(MainSchema(), name);
        ASSERT_NE(table, nullptr) << name;
        EXPECT_EQ(db.Columns(name).size(), count) << name;
        EXPECT_EQ(db.Columns(name), DefinedColumns(*table)) << name;
        expectedTables.emplace_back(name);
    }
    std::sort(expectedTables.begin(), expectedTables.end());
    // Comparing the whole list also catches a table that the DDL creates but the counts above do
    // not name.
    EXPECT_EQ(db.Tables(), expectedTables);

    // Positions that readers depend on: the burners are bound by position.
    EXPECT_EQ(db.Columns("Bruciatori")[1], "IDImpianto");
    // Positions count from 0: Bruciatori has 19 columns, so 18 is the last one, just as 112 is the
    // last of the 113 in Impianti and 82 the last of the 83 in Interventi.
    EXPECT_EQ(db.Columns("Bruciatori")[17], "DataInstBruc");
    EXPECT_EQ(db.Columns("Bruciatori")[18], "Codice");
    EXPECT_EQ(db.Columns("Impianti")[112], "AltroLomb");
    EXPECT_EQ(db.Columns("Interventi")[82], "SostSistema");

    // The creation script also writes the version row, so a new database already knows its
    // version.
    EXPECT_EQ(db.Query("SELECT Versione FROM Informazioni"), Rows{{"23"}});

    // The declared types give the Jet type and text size back (schema readers rely on it).
    for (const auto& table : MainSchema()) {
        const auto info = db.Query(std::string("PRAGMA table_info(") + table.name + ")");
        for (size_t i = 0; i < table.columns.size(); ++i) {
            int size = 0, storedSize = 0;
            const db::JetType type = JetTypeOf(table.columns[i], &size);
            db::JetType stored;
            ASSERT_TRUE(db::ParseJetType(info[i][2], stored, storedSize)) << info[i][2];
            // The declared type must be readable for every column, but type and size have to match
            // only where the definition says Text.
            if (type == db::JetType::Text) {
                EXPECT_EQ(stored, type) << table.name << "." << table.columns[i].name;
                EXPECT_EQ(storedSize, size) << table.name << "." << table.columns[i].name;
            }
        }
    }
}

TEST_F(SchemaOnSqlite, KeysAreNumberedByTheDatabase)
{
    ASSERT_EQ(ExecAll(db, CreateSchemaSql(db::Engine::SQLite)), "");
    for (const auto& table : MainSchema()) {
        const ColumnDef* key = table.Key();
        // Informazioni is the one table without a key, so the numbering checks do not apply to it.
        if (std::string(table.name) == "Informazioni") {
            EXPECT_EQ(key, nullptr);
            continue;
        }
        ASSERT_NE(key, nullptr) << table.name;
        // With start position 0, rfind can match only at the beginning, so this asks whether the
        // key's name starts with "ID".
        EXPECT_EQ(std::string(key->name).rfind("ID", 0), 0u) << table.name;
        // Compares addresses: Key must point at the first element of table.columns itself, not
        // merely at a column of the same name.
        EXPECT_EQ(&table.columns.front(), key) << table.name;
        // A row inserted without its key gets 1, the next 2.
        const std::string other = table.columns[1].name;
        // The statement names one column that is not the key, for example "INSERT INTO Bruciatori
        // (IDImpianto) VALUES (NULL)". Running it twice also passes a unique index such as the one
        // on Campi, because SQLite treats nulls as distinct there.
        const std::string insert = std::string("INSERT INTO ") + table.name + " (" + other + ") VALUES (NULL)";
        ASSERT_EQ(db.Exec(insert), "") << table.name;
        ASSERT_EQ(db.Exec(insert), "") << table.name;
        EXPECT_EQ(db.Query(std::string("SELECT ") + key->name + " FROM " + table.name + " ORDER BY 1"),
                  (Rows{{"1"}, {"2"}}))
            << table.name;
    }
}

TEST_F(SchemaOnSqlite, IndexesKeepTheirColumnsInKeyOrder)
{
    ASSERT_EQ(ExecAll(db, CreateSchemaSql(db::Engine::SQLite)), "");
    for (const auto& table : MainSchema()) {
        for (const auto& index : table.indexes) {
            std::vector<std::string> expected(index.columns.begin(), index.columns.end());
            std::vector<std::string> actual;
            for (const auto& row : db.Query(std::string("PRAGMA index_info(") + index.name + ")"))
                actual.push_back(row[2]);
            EXPECT_EQ(actual, expected) << index.name;
        }
    }
    // "unique" is an SQL keyword and has to be quoted to be read as a column name.
    EXPECT_EQ(db.Query("SELECT \"unique\" FROM pragma_index_list('Campi') WHERE name = 'Campi_TabUtente_Utente'"),
              Rows{{"1"}});
    EXPECT_EQ(db.Query("SELECT \"unique\" FROM pragma_index_list('Interventi') WHERE name = 'Interventi_IDImpianto'"),
              Rows{{"0"}});

    // The field names are unique within a category, not across categories.
    ASSERT_EQ(db.Exec("INSERT INTO Campi (TabUtente, Utente) VALUES ('Proprietario', 'Nome')"), "");
    EXPECT_EQ(db.Exec("INSERT INTO Campi (TabUtente, Utente) VALUES ('Occupante', 'Nome')"), "");
    // Exec returns the engine's message when the constraint refuses the row, so a text that is not
    // empty is the expected result here.
    EXPECT_NE(db.Exec("INSERT INTO Campi (TabUtente, Utente) VALUES ('Proprietario', 'Nome')"), "");
}

TEST(SchemaOnPostgres, MatchesTheSqliteLayout)
{
    REQUIRE_PG();
    testenv::ScratchPgDatabase scratch;
    // Declared after scratch, so this connection is closed before scratch is destroyed.
    PgTestDb pg(scratch.connInfo());
    // The helpers (citext, the yes/no domain) that every server database of the program has.
    ASSERT_EQ(ExecAll(pg, db::PgHelperStatements()), "");
    ASSERT_EQ(ExecAll(pg, CreateSchemaSql(db::Engine::PostgreSQL)), "");

    testenv::TempDir dir;
    SqliteTestDb lite(dir / "main.db");
    ASSERT_EQ(ExecAll(lite, CreateSchemaSql(db::Engine::SQLite)), "");

    // Both lists are in table order. SQLite keeps the spelling of the DDL while PostgreSQL folds
    // it, so IDComune is compared as idcomune.
    for (const auto& table : MainSchema())
        EXPECT_EQ(pg.Columns(table.name), LowerAll(lite.Columns(table.name))) << table.name;
    EXPECT_EQ(pg.Query("SELECT Versione FROM Informazioni"), Rows{{"23"}});

    // Unquoted names fold, so the program's SQL in any case finds them; keys are identities;
    // texts compare without regard to case.
    EXPECT_EQ(pg.Query("INSERT INTO Comuni (Comune, Provincia) VALUES ('Roma', 'RM') RETURNING IDComune"),
              Rows{{"1"}});
    EXPECT_EQ(pg.Query("SELECT provincia FROM COMUNI WHERE comune = 'ROMA'"), Rows{{"RM"}});

    // Index names are folded like table names, so they are looked up in lower case. indexdef is
    // the CREATE INDEX text as PostgreSQL writes it, which shows the columns in key order.
    const auto composite = pg.Query("SELECT indexdef FROM pg_indexes WHERE indexname = 'interventi_idimpianto'");
    ASSERT_EQ(composite.size(), 1u);
    EXPECT_NE(composite[0][0].find("(idimpianto, dataintervento)"), std::string::npos) << composite[0][0];
    const auto unique = pg.Query("SELECT indexdef FROM pg_indexes WHERE indexname = 'campi_tabutente_utente'");
    ASSERT_EQ(unique.size(), 1u);
    EXPECT_NE(unique[0][0].find("UNIQUE"), std::string::npos);
    EXPECT_NE(unique[0][0].find("(tabutente, utente)"), std::string::npos) << unique[0][0];
}

// The earlier product's template is the version-20 layout: the conversion writes into it,
// and the steps 20 to 23 then add what came later.
TEST_F(SchemaOnSqlite, LegacyTemplateGrowsIntoTheCurrentSchema)
{
    ASSERT_EQ(ExecAll(db, CreateSchemaSql(db::Engine::SQLite, LegacySchema(), kLegacyTemplateVersion)), "");
    EXPECT_EQ(db.Query("SELECT Versione FROM Informazioni"), Rows{{"20"}});

    auto expectedTables = SortedNames(MainSchema());
    // InterventiLomb is newer than the template, so it must be absent until the loop below creates
    // it.
    expectedTables.erase(std::find(expectedTables.begin(), expectedTables.end(), "InterventiLomb"));
    EXPECT_EQ(db.Tables(), expectedTables);
    // The gaps to the current layout are what the loop below has to add: Impianti goes from 103 to
    // 113 columns, Interventi from 66 to 83, and Bruciatori from 18 to 19.
    EXPECT_EQ(db.Columns("Impianti").size(), 103u);
    EXPECT_EQ(db.Columns("Impianti").back(), "SchedaSucc");
    EXPECT_EQ(db.Columns("Interventi").size(), 66u);
    EXPECT_EQ(db.Columns("Interventi").back(), "IDGruppo");
    EXPECT_EQ(db.Columns("Bruciatori").size(), 18u);
    EXPECT_EQ(db.Columns("Bruciatori")[1], "IDImpianto");
    EXPECT_EQ(db.Columns("Scarichi")[1], "IDIntervento");

    // What the steps 20 to 23 add, appended as ALTER TABLE appends it, gives the current layout.
    for (const auto& table : MainSchema()) {
        // A table newer than the template is created whole with its current columns, so the column
        // loop must be skipped for it.
        if (table.since > kLegacyTemplateVersion) {
            ASSERT_EQ(db.Exec(CreateTableSql(db::Engine::SQLite, table)), "") << table.name;
            continue;
        }
        for (const auto& column : table.columns) {
            // Columns up to version 20 are in the template already, and SQLite would refuse to add
            // one a second time.
            if (column.since <= kLegacyTemplateVersion)
                continue;
            const std::string alter =
                std::string("ALTER TABLE ") + table.name + " ADD COLUMN " + ColumnSql(db::Engine::SQLite, column);
            ASSERT_EQ(db.Exec(alter), "") << alter;
        }
    }
    // The order counts here. ADD COLUMN puts a column at the end, so a newer column defined ahead
    // of an older one would land in a different place and fail.
    for (const auto& table : MainSchema())
        EXPECT_EQ(db.Columns(table.name), DefinedColumns(table)) << table.name;
}

// The layouts of older databases, as the upgrade finds them.
TEST(OldLayouts, EveryVersionCreatesWithTheColumnsOfItsSteps)
{
    struct Case {
        int version;
        const char* table;
        size_t columns; // 0: the table does not exist at that version
    };
    // The numbers follow a table through the steps. Controlli has 85 columns at version 5, 86 at
    // 9, 104 at 10, 105 at 11 and 106 at 12; at 20 it is gone and Impianti is there with 103.
    const Case cases[] = {
        {5, "Controlli", 85},   {5, "Verifiche", 70},  {5, "VerificheF", 18}, {5, "Bruciatori", 8},
        {5, "Nomi", 0},         {5, "Scarichi", 0},    {5, "Comuni", 7},      {6, "Nomi", 2},
        {7, "Verifiche", 71},   {9, "Scarichi", 5},    {9, "Articoli", 13},   {9, "Controlli", 86},
        {10, "Controlli", 104}, {11, "Controlli", 105}, {11, "Campi", 0},     {12, "Campi", 5},
        {12, "Appuntamenti", 8}, {12, "Controlli", 106}, {12, "Verifiche", 75}, {13, "VerificheF", 23},
        {13, "Iva", 0},         {14, "Iva", 3},        {14, "SottoFatture", 6}, {15, "Verifiche", 76},
        {16, "Verifiche", 77},  {16, "Bruciatori", 8}, {17, "Verifiche", 78}, {17, "Bruciatori", 8},
        {18, "Bruciatori", 18}, {18, "Impianti", 0},   {19, "Controlli", 106}, {20, "Controlli", 0},
        {20, "Verifiche", 0},   {20, "Impianti", 103}, {20, "InterventiLomb", 0}, {22, "InterventiLomb", 47},
        {22, "Bruciatori", 18}, {23, "Bruciatori", 19},
    };
    // The databases stay open under their version number, because the checks after the loop go
    // back to versions 18 and 23.
    std::map<int, std::unique_ptr<SqliteTestDb>> dbs;
    testenv::TempDir dir;
    for (int version = kOldestUpgradableVersion; version <= kCurrentVersion; ++version) {
        auto db = std::make_unique<SqliteTestDb>(dir / ("v" + std::to_string(version) + ".db"));
        ASSERT_EQ(ExecAll(*db, CreateSchemaSql(db::Engine::SQLite, SchemaAt(version), version)), "") << version;
        dbs[version] = std::move(db);
    }
    for (const auto& c : cases)
        EXPECT_EQ(dbs[c.version]->Columns(c.table).size(), c.columns) << c.table << " at " << c.version;

    // The visits are read by position: the ordinals the upgrade and the conversion name.
    const auto visits = dbs[18]->Columns("Verifiche");
    const std::pair<size_t, const char*> ordinals[] = {
        {1, "N_verifica"}, {2, "N_Impianto"}, {3, "Data_verifica"}, {71, "Pulizia"},    {72, "Controllo"},
        {73, "Totale"},    {74, "Pagato"},    {75, "Esportato"},    {76, "Nox"},        {77, "IDBruciatore"},
        {78, "IDGruppo"},
    };
    // Ordinals count from 1 and the vector from 0, so ordinal 71, Pulizia, is visits[70]. The last
    // ordinal, 78, equals the column count of Verifiche at version 17.
    for (const auto& [ordinal, name] : ordinals)
        EXPECT_EQ(visits[ordinal - 1], name) << ordinal;
    // Version 18 still links burners, discharges and VerificheF by the older column names; in the
    // template for version 20 the same position in Bruciatori is IDImpianto and in Scarichi
    // IDIntervento.
    EXPECT_EQ(dbs[18]->Columns("Bruciatori")[1], "Scheda_n");
    EXPECT_EQ(dbs[18]->Columns("Scarichi")[1], "IDVerifica");
    EXPECT_EQ(dbs[18]->Columns("VerificheF")[1], "N_verifica");

    // The current schema is the layout of the current version, and the template that of 20.
    for (const auto& table : MainSchema())
        EXPECT_EQ(dbs[kCurrentVersion]->Columns(table.name), DefinedColumns(table)) << table.name;
    // Only the table names are compared here, and both lists are sorted, so the order of the
    // definitions does not matter.
    EXPECT_EQ(SortedNames(SchemaAt(kLegacyTemplateVersion)), SortedNames(LegacySchema()));
}

// Columns that a step adds must follow the ones it finds, or an upgraded table would bind
// differently from a new one.
TEST(SchemaDefinition, ColumnsAddedByStepsComeLastInStepOrder)
{
    // A copy is taken so that the tables found only in older layouts can be added and go through
    // the same checks.
    std::vector<TableDef> all = MainSchema();
    all.insert(all.end(), OldLayoutTables().begin(), OldLayoutTables().end());
    for (const auto& table : all) {
        // Holds the highest since value met so far in this table. Values of 5, 20, 23 pass, while
        // 5, 23, 20 fail at the 20.
        int last = 0;
        std::set<std::string> names;
        for (const auto& c : table.columns) {
            EXPECT_GE(c.since, last) << table.name << "." << c.name;
            last = std::max(last, c.since);
            // Names are lowered first, so two columns that differ only in case count as
            // duplicates, as they would for the engines when unquoted.
            EXPECT_TRUE(names.insert(Lower(c.name)).second) << table.name << "." << c.name;
            int size = 0;
            const db::JetType type = JetTypeOf(c, &size);
            // For these columns the size in the definition must equal the one JetTypeOf derives.
            // Columns bound as text but of another Jet type are left out.
            if (c.bind == BindKind::Text && type == db::JetType::Text) {
                EXPECT_EQ(size, c.size) << table.name << "." << c.name;
            }
        }
    }
}

} // namespace
