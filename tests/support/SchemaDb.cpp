/*
 * Opens a database on either engine and creates the program's tables in it. Both paths end in
 * Create, which needs the open session, and both keep the connection string so that Other can
 * connect a second time. Failures are recorded with EXPECT, so the test is marked failed but the
 * following steps still run.
 */
#include "SchemaDb.h"

#include "core/records/TemplateDatabase.h"
#include "core/schema/Schema.h"
#include "db/ConnectionString.h"
#include "db/Utf8.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <fstream>

namespace testenv {

bool SchemaDb::Exec(const std::string& sql)
{
    return SUCCEEDED(session.GetConnection()->Execute(sql));
}

void SchemaDb::OpenSqlite(const char* folderPrefix)
{
    m_dir = std::make_unique<TempDir>(folderPrefix);
    file = (m_dir->path() / "Brivolta.mdb").string();
    // Leaves an empty file, which SQLite accepts as a database without tables.
    std::ofstream(file).close();
    m_connection = db::JetConnectionString(db::FromUtf8(file));
    EXPECT_EQ(m_source.OpenFromInitializationString(m_connection.c_str()), S_OK);
    EXPECT_EQ(session.Open(m_source), S_OK);
    Create();
}

void SchemaDb::OpenPostgres()
{
    // Held as a member, so the scratch database lasts as long as the fixture.
    m_pg = std::make_unique<ScratchPgDatabase>();
    const PgServer server = PgServerInfo();
    const std::wstring connection = db::ServerConnectionString(
        wxString(m_pg->name()).ToStdWstring(), wxString(server.host + "," + server.port).ToStdWstring(),
        wxString(server.user).ToStdWstring(), wxString(server.password).ToStdWstring());
    OpenServer(connection);
}

void SchemaDb::OpenServer(const std::wstring& connection)
{
    postgres = true;
    m_connection = connection;
    EXPECT_EQ(m_source.OpenFromInitializationString(connection.c_str()), S_OK);
    EXPECT_EQ(session.Open(m_source), S_OK);
    Create();
}

db::CSession& SchemaDb::Other()
{
    // Connects on the first call and returns the same session afterwards; one of the Open
    // functions must have run before.
    if (!m_other.IsOpen()) {
        EXPECT_EQ(m_otherSource.OpenFromInitializationString(m_connection.c_str()), S_OK);
        EXPECT_EQ(m_other.Open(m_otherSource), S_OK);
    }
    return m_other;
}

void SchemaDb::Create()
{
    EXPECT_EQ(records::CreateTables(session, schema::MainSchema(), schema::kCurrentVersion), S_OK);
}

} // namespace testenv
