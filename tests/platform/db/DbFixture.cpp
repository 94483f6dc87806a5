/*
 * Gives each engine-parameterised test an open data source and session on a scratch database of
 * the engine it runs for. SetUp prepares the SQLite file or the server database, builds the
 * connection string in the program's own form, and opens the data source and then the session from
 * it. State owns the scratch objects, so it is built before the connection and let go after it.
 * Exec and Scalar then work through that one session.
 */
#include "DbFixture.h"

#include "MariaTest.h"
#include "PgTest.h"
#include "TestEnv.h"
#include "db/PgProvider.h"
#include "db/Utf8.h"

#include <sqlite3.h>

namespace dbtest {

struct DbEngineTest::State {
    std::unique_ptr<testenv::TempDir> dir;
    std::unique_ptr<testenv::ScratchPgDatabase> pg;
    std::unique_ptr<testenv::ScratchMariaDatabase> maria;
};

std::string EngineName(const ::testing::TestParamInfo<db::Engine>& info)
{
    switch (info.param) {
    case db::Engine::SQLite: return "SQLite";
    case db::Engine::PostgreSQL: return "PostgreSQL";
    case db::Engine::MariaDB: return "MariaDB";
    }
    return "Unknown";
}

void CreateSqliteFile(const std::string& path)
{
    // SQLite leaves a new file empty until the first write; setting user_version writes the
    // header, so the file on disk is a real database.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA user_version = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
}

void DbEngineTest::SetUp()
{
    m_state = std::make_shared<State>();
    if (GetParam() == db::Engine::SQLite) {
        m_state->dir = std::make_unique<testenv::TempDir>("db");
        const std::string path = (m_state->dir->path() / "test.mdb").string();
        CreateSqliteFile(path);
        m_connectionString = db::JetConnectionString(db::FromUtf8(path));
    } else if (GetParam() == db::Engine::MariaDB) {
        REQUIRE_MARIADB();
        m_state->maria = std::make_unique<testenv::ScratchMariaDatabase>();
        m_connectionString = m_state->maria->connectionString();
    } else {
        REQUIRE_PG();
        m_state->pg = std::make_unique<testenv::ScratchPgDatabase>();
        const testenv::PgServer s = testenv::PgServerInfo();
        m_connectionString = db::ServerConnectionString(db::FromUtf8(m_state->pg->name()),
                                                        db::FromUtf8(s.host + "," + s.port), db::FromUtf8(s.user),
                                                        db::FromUtf8(s.password));
    }
    // One open serves all three engines; E_NOTIMPL skips the test rather than failing it, so it
    // has to be looked at before the assertion on S_OK.
    const HRESULT hr = m_dataSource.OpenFromInitializationString(m_connectionString.c_str());
    if (hr == E_NOTIMPL)
        GTEST_SKIP() << "the PostgreSQL provider is not built in yet";
    ASSERT_EQ(hr, S_OK) << (m_dataSource.GetErrorRecords().empty() ? ""
                                                                   : m_dataSource.GetErrorRecords()[0].message);
    ASSERT_EQ(m_session.Open(m_dataSource), S_OK);
    if (GetParam() == db::Engine::PostgreSQL) {
        ASSERT_EQ(db::InstallPgHelpers(*m_session.GetConnection()), S_OK);
    }
}

void DbEngineTest::TearDown()
{
    // The order matters: session, data source, then the scratch database they were connected to.
    m_session.Close();
    m_dataSource.Close();
    m_state.reset();
}

void DbEngineTest::Exec(const wchar_t* sql)
{
    const HRESULT hr = m_session.Execute(sql);
    ASSERT_EQ(hr, S_OK) << db::ToUtf8(sql) << ": "
                        << (m_session.GetErrorRecords().empty() ? "" : m_session.GetErrorRecords()[0].message);
}

long long DbEngineTest::Scalar(const wchar_t* sql)
{
    // A failed query also gives -1, so a test cannot tell it from a stored -1.
    db::CCommand<db::CDynamicAccessor> q;
    if (q.Open(m_session, sql) != S_OK || q.MoveFirst() != S_OK)
        return -1;
    std::int64_t v = -1;
    q.GetValue(1, v);
    return v;
}

} // namespace dbtest
