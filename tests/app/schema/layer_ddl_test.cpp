// The schema's DDL is already in each engine's form; run through the record-class layer,
// which rewrites the program's SQL, it must come out unchanged in meaning.
#include "PgTest.h"
#include "TestEnv.h"
#include "core/schema/Schema.h"
#include "db/ConnectionString.h"
#include "db/DataSource.h"
#include "db/Session.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Sends the statements one at a time in the order CreateSchemaSql gives them, converted from UTF-8
// to wide text. A failed ASSERT_EQ leaves only this function: the failure is recorded and the
// caller goes on with its next step.
void CreateThroughLayer(db::CSession& session, db::Engine engine)
{
    for (const std::string& sql : schema::CreateSchemaSql(engine))
        ASSERT_EQ(session.Execute(wxString::FromUTF8(sql).wc_str()), S_OK) << sql;
}

// Compares the columns the session reports with MainSchema, position by position. The count is
// asserted first, which keeps the index within table.columns. Case is ignored because PostgreSQL
// stores unquoted names in lower case.
void ExpectLayout(db::CSession& session)
{
    for (const auto& table : schema::MainSchema()) {
        std::vector<db::SchemaColumn> columns;
        ASSERT_EQ(session.GetColumns(wxString(table.name).wc_str(), columns), S_OK) << table.name;
        ASSERT_EQ(columns.size(), table.columns.size()) << table.name;
        for (size_t i = 0; i < columns.size(); ++i)
            EXPECT_TRUE(wxString(columns[i].name).IsSameAs(table.columns[i].name, false)) << table.name << " " << i;
    }
}

TEST(SchemaThroughLayer, SqliteKeepsOneCollation)
{
    testenv::TempDir dir;
    const std::string file = (dir / "main.mdb").string();
    sqlite3* raw = nullptr;
    // Opening the path with the raw client and closing it leaves an empty database file for the
    // layer to open.
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    sqlite3_close(raw);
    db::CDataSource source;
    ASSERT_EQ(source.OpenFromInitializationString(db::JetConnectionString(wxString(file).ToStdWstring()).c_str()), S_OK);
    db::CSession session;
    ASSERT_EQ(session.Open(source), S_OK);
    CreateThroughLayer(session, db::Engine::SQLite);
    ExpectLayout(session);
    // The layer lets go of the file, session before source, and only then does the raw client read
    // it.
    session.Close();
    source.Close();

    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT sql FROM sqlite_master WHERE name = 'Impianti'", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    const std::string ddl = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
    // sqlite_master keeps the text of the CREATE statement, so a second COLLATE clause added by
    // the rewriting would still be visible in it.
    EXPECT_EQ(ddl.find("COLLATE NOCASE COLLATE"), std::string::npos) << ddl;
}

TEST(SchemaThroughLayer, PostgresRunsAsWritten)
{
    REQUIRE_PG();
    // Declared first and so destroyed last, after the session and the source that are connected to
    // it.
    testenv::ScratchPgDatabase scratch;
    const testenv::PgServer server = testenv::PgServerInfo();
    db::CDataSource source;
    const std::wstring connection = db::ServerConnectionString(
        wxString(scratch.name()).ToStdWstring(), wxString(server.host + "," + server.port).ToStdWstring(),
        wxString(server.user).ToStdWstring(), wxString(server.password).ToStdWstring());
    ASSERT_EQ(source.OpenFromInitializationString(connection.c_str()), S_OK);
    db::CSession session;
    ASSERT_EQ(session.Open(source), S_OK);
    CreateThroughLayer(session, db::Engine::PostgreSQL);
    ExpectLayout(session);
}

} // namespace
