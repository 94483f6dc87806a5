// The template databases that the build writes into the program folder, read with the engine's
// own client where the layout is checked, and with the program's layer where it opens them.
#include "RecordKit.h"

#include "TestEnv.h"
#include "db/ConnectionString.h"
#include "db/Utf8.h"
#include "core/records/LegacyTemplate.h"
#include "core/records/TemplateDatabase.h"
#include "core/schema/BaseRows.h"
#include "win/profile.h"

#include <sqlite3.h>

#include <algorithm>

namespace {

using rectest::TemplatePath;

// Reads a template through the SQLite client alone, so the layout checks don't depend on the
// program's own database layer. Failures are recorded without stopping the test, and the one
// connection lives as long as the object.
class RawDb {
public:
    explicit RawDb(const std::filesystem::path& file)
    {
        // Read-only mode keeps the checks from changing the template and makes a missing file an
        // error, where SQLite's default open would create an empty database.
        if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << file;
    }
    // SQLite can hand out a handle even when the open fails, and closing a null handle does
    // nothing, so the close needs no condition.
    ~RawDb() { sqlite3_close(m_db); }
    // Returns every value as text, row by row. A statement that does not compile is recorded as a
    // failure and gives an empty list, so callers that index rows simply find none.
    std::vector<std::vector<std::string>> Query(const std::string& sql)
    {
        std::vector<std::vector<std::string>> rows;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
            return rows;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            rows.emplace_back();
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto* text = sqlite3_column_text(st, i);
                // The text pointer is valid only until the next step, so the value is copied at
                // once. SQL nulls come back as a null pointer and become "<null>", which keeps
                // them apart from empty strings.
                rows.back().push_back(text ? reinterpret_cast<const char*>(text) : "<null>");
            }
        }
        sqlite3_finalize(st);
        return rows;
    }
    // Gives the value only when the result is exactly one row with one column. Anything else
    // becomes a text such as "<0 rows>", which matches no expected value and shows the row count
    // in the failure message.
    std::string One(const std::string& sql)
    {
        const auto rows = Query(sql);
        return rows.size() == 1 && rows[0].size() == 1 ? rows[0][0] : "<" + std::to_string(rows.size()) + " rows>";
    }

private:
    sqlite3* m_db = nullptr;
};

// Takes its own copy, so the caller's order stays as it was. Used where only the content of two
// lists matters; a duplicate still makes them differ.
std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

TEST(TemplateDatabases, MainTemplateHasTheCurrentLayoutAndTheBaseRows)
{
    RawDb db(TemplatePath("Brivolta.mdb"));
    std::vector<std::string> schemaTables, fileTables;
    for (const auto& t : schema::MainSchema())
        schemaTables.push_back(t.name);
    // Names starting with sqlite_ belong to the engine, such as sqlite_sequence for autoincrement
    // keys, and are not part of the schema.
    for (const auto& row : db.Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"))
        fileTables.push_back(row[0]);
    EXPECT_EQ(Sorted(fileTables), Sorted(schemaTables));

    for (const auto& table : schema::MainSchema()) {
        SCOPED_TRACE(table.name);
        std::vector<std::string> names, expected;
        // Each row of table_info describes one column: field 1 is the name, field 2 the declared
        // type and field 5 the position in the primary key, 0 for a column outside it.
        const auto info = db.Query(std::string("PRAGMA table_info(") + table.name + ")");
        // Stops at the shorter of the two lists so that neither index runs past its end. A column
        // missing from the file then shows in the comparison of names after the loop.
        for (std::size_t i = 0; i < info.size() && i < table.columns.size(); ++i) {
            names.push_back(info[i][1]);
            const schema::ColumnDef& c = table.columns[i];
            db::JetType declared;
            int size = 0, expectedSize = 0;
            const db::JetType type = schema::JetTypeOf(c, &expectedSize);
            // The test must stop here on failure, since declared has no initial value and is
            // compared just below.
            ASSERT_TRUE(db::ParseJetType(info[i][2], declared, size)) << c.name << " " << info[i][2];
            // A counter is judged by being the first column of the primary key, not by its
            // declared type; the other columns must match in both type and size.
            if (type == db::JetType::Counter)
                EXPECT_EQ(info[i][5], "1") << c.name << " is the key";
            else
                EXPECT_TRUE(declared == type && size == expectedSize) << c.name << " declared " << info[i][2];
        }
        for (const auto& c : table.columns)
            expected.push_back(c.name);
        EXPECT_EQ(names, expected);
        // The query looks the index up by name and returns its table, so one check covers both
        // that it exists and that it sits on the right table.
        for (const auto& index : table.indexes)
            EXPECT_EQ(db.One(std::string("SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = '") +
                             index.name + "'"),
                      table.name);
    }
    // This also proves that the table has a single row, since One returns no plain value for two.
    EXPECT_EQ(db.One("SELECT Versione FROM Informazioni"), "23");
    EXPECT_EQ(db.One("SELECT COUNT(*) FROM Comuni"), "7904");
    // In SQL, joining with a null gives null, so the match also shows that none of the three
    // columns is null for this row.
    EXPECT_EQ(db.One("SELECT CF || ' ' || Provincia || ' ' || Regione FROM Comuni WHERE Comune = 'Roma'"),
              "H501 RM Lazio");
    const auto data = testenv::SourceDir() / "app" / "res" / "data";
    // The expected counts are taken from the source lists, so adding a name there needs no change
    // here, while the count of Comuni above is fixed.
    EXPECT_EQ(db.One("SELECT COUNT(*) FROM Nomi"), std::to_string(schema::LoadNames(data / "nomi.txt").size()));
    EXPECT_EQ(db.One("SELECT COUNT(*) FROM Cognomi"), std::to_string(schema::LoadNames(data / "cognomi.txt").size()));
    EXPECT_EQ(db.One("SELECT COUNT(*) FROM Campi"), std::to_string(schema::FieldCatalogue().size()));
    EXPECT_NE(db.One("SELECT COUNT(*) FROM UnMis"), "0");
    for (const char* empty : {"Impianti", "Bruciatori", "Interventi", "Manutentori", "Appuntamenti", "Articoli", "Iva"})
        EXPECT_EQ(db.One(std::string("SELECT COUNT(*) FROM ") + empty), "0") << empty;
    // Empty texts are stored as nulls, never as empty strings.
    EXPECT_EQ(db.One("SELECT COUNT(*) FROM Comuni WHERE Comune = '' OR CAP = '' OR CF = ''"), "0");
    EXPECT_EQ(db.One("PRAGMA integrity_check"), "ok");
    // Write-ahead logging is recorded in the database file itself, so a template left in that mode
    // would hand it on to each copy.
    EXPECT_EQ(db.One("PRAGMA journal_mode"), "delete");
}

// The earlier product's template opens with the string its readers give (the password is a
// setting) and has the version-20 layout with its base rows.
TEST(TemplateDatabases, LegacyTemplateOpensAndHasTheOldLayout)
{
    testenv::TempDir dir("legacy");
    const auto file = dir / records::kLegacyTemplateFile;
    // The layer opens a copy in a temporary folder, so nothing it does can reach the template in
    // the program folder.
    std::filesystem::copy_file(TemplatePath(records::kLegacyTemplateFile), file);

    db::CDataSource dataSource;
    ASSERT_EQ(dataSource.OpenFromInitializationString(
                  records::LegacyTemplateConnectionString(db::FromUtf8(file.string())).c_str()),
              S_OK);
    db::CSession session;
    ASSERT_EQ(session.Open(dataSource), S_OK);
    std::vector<db::SchemaTable> tables;
    ASSERT_EQ(session.GetTables(tables), S_OK);
    std::vector<std::string> found, expected;
    for (const auto& t : tables)
        found.push_back(t.name);
    for (const auto& t : schema::LegacySchema())
        expected.push_back(t.name);
    EXPECT_EQ(Sorted(found), Sorted(expected));
    for (const auto& table : schema::LegacySchema()) {
        std::vector<db::SchemaColumn> columns;
        ASSERT_EQ(session.GetColumns(db::FromUtf8(table.name).c_str(), columns), S_OK);
        std::vector<std::string> names, want;
        for (const auto& c : columns)
            names.push_back(c.name);
        for (const auto& c : table.columns)
            want.push_back(c.name);
        // Columns are compared in order, unlike the tables above, so a column that moved is a
        // failure too.
        EXPECT_EQ(names, want) << table.name;
    }
    auto scalar = [&](const wchar_t* sql) {
        db::CCommand<db::CDynamicAccessor> q;
        // The start value is returned when the query does not open or has no row. No count can be
        // -1, so such a failure cannot pass for an empty or filled table.
        LONG v = -1;
        if (q.Open(session, sql) == S_OK && q.MoveFirst() == S_OK)
            q.GetValue(1, v);
        return v;
    };
    EXPECT_EQ(scalar(L"SELECT Versione FROM Informazioni"), schema::kLegacyTemplateVersion);
    EXPECT_GT(scalar(L"SELECT COUNT(*) FROM Iva"), 0);
    EXPECT_EQ(scalar(L"SELECT COUNT(*) FROM Campi"), static_cast<LONG>(schema::FieldCatalogue().size()));
    EXPECT_EQ(scalar(L"SELECT COUNT(*) FROM Comuni"), 7904);
}

TEST(TemplateDatabases, LegacyPasswordIsASettingWithTheBuiltInDefault)
{
    EXPECT_EQ(records::LegacyTemplatePassword(), L"korvel3918");
    // Parses the finished string back instead of searching its text, so the checks hold for
    // whatever quoting the builder uses.
    auto valueOf = [](const std::wstring& text, const wchar_t* keyword) {
        db::ConnectionPairs pairs;
        EXPECT_TRUE(db::ParseConnectionString(text, pairs));
        return db::FindConnectionValue(pairs, keyword);
    };
    // The semicolon in the folder name also separates the pairs of a connection string. Without
    // quoting, the path would end at "/dati/Velmora".
    const std::wstring path = L"/dati/Velmora;Brivolta/Database/Dravena.mdb";
    std::wstring text = records::LegacyTemplateConnectionString(path);
    EXPECT_EQ(valueOf(text, L"Jet OLEDB:Database Password"), L"korvel3918");
    EXPECT_EQ(valueOf(text, L"Data Source"), path);
    EXPECT_EQ(valueOf(text, L"Provider"), L"Microsoft.Jet.OLEDB.4.0");

    // The default has to be checked before this write. The new value holds both separators:
    // unquoted, it would read back as "altra" followed by a pair parola=1. The calls below must
    // see it without a restart.
    ASSERT_TRUE(GetAppProfile().WriteProfileString("Settings", "LegacyDatabasePassword", "altra;parola=1"));
    EXPECT_EQ(records::LegacyTemplatePassword(), L"altra;parola=1");
    text = records::LegacyTemplateConnectionString(path);
    EXPECT_EQ(valueOf(text, L"Jet OLEDB:Database Password"), L"altra;parola=1");
    EXPECT_EQ(valueOf(text, L"Data Source"), path);
}

// A template is written under a temporary name: a failed write leaves the file it would have
// replaced as it was, and neither a failed nor a good one leaves anything else behind.
TEST(TemplateDatabases, AFileIsReplacedOnlyByACompleteDatabase)
{
    testenv::TempDir dir("write");
    const auto file = dir / "Brivolta.mdb";
    testenv::WriteFile(file, "the earlier file");
    // Lists everything in the folder, so a temporary file left behind would show. The iterator
    // promises no order, hence the sort.
    auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        return Sorted(names);
    };
    std::string error;
    // The first block fits the schema and the second names a table outside it, so the write must
    // fail although part of its data is good, and the error must name that table.
    const std::vector<schema::BaseRows> bad = {{"Comuni", {"Comune"}, {{std::string("Roma")}}},
                                               {"NoSuchTable", {"Nome"}, {{std::string("x")}}}};
    EXPECT_FALSE(records::WriteTemplateDatabase(file, schema::MainSchema(), schema::kCurrentVersion, bad, error));
    EXPECT_NE(error.find("NoSuchTable"), std::string::npos) << error;
    EXPECT_EQ(testenv::ReadFile(file), "the earlier file");
    EXPECT_EQ(listing(), std::vector<std::string>{"Brivolta.mdb"});

    // Keeps the message of the failed write out of the output should the next one fail.
    error.clear();
    ASSERT_TRUE(records::WriteTemplateDatabase(file, schema::MainSchema(), schema::kCurrentVersion, {}, error))
        << error;
    EXPECT_EQ(listing(), std::vector<std::string>{"Brivolta.mdb"});
    RawDb db(file);
    // No base rows were passed, so the version row comes from the version argument, and Comuni
    // exists but is empty.
    EXPECT_EQ(db.One("SELECT Versione FROM Informazioni"), "23");
    EXPECT_EQ(db.One("SELECT COUNT(*) FROM Comuni"), "0");
}

} // namespace
