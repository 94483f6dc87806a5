/*
 * Gives each test a database of its own with the empty shared schema and opens the fixture's
 * session on it. A hash of the schema's DDL names the reusable empty copy: SQLite tests copy a
 * cached file and PostgreSQL tests clone a template, while MariaDB tests and suites that bring
 * their own database run the DDL again. SetUp chooses among these and leaves the session open for
 * Insert, Scalar and Plan. The state object owns the scratch folder or database, so TearDown
 * closes the session and the source before it lets that go.
 */
#include "SharedSchema.h"

#include "MariaTest.h"
#include "PgTest.h"
#include "TestEnv.h"
#include "data/schema/ExpressionIndexes.h"
#include "data/schema/SharedSchema.h"
#include "db/ConnectionString.h"
#include "db/PgProvider.h"
#include "db/Provider.h"
#include "db/Utf8.h"

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <variant>

namespace shvwtest {

namespace {

std::string LastError(db::CSession& session)
{
    return session.GetErrorRecords().empty() ? std::string() : session.GetErrorRecords().back().message;
}

// Names the schema's content: its DDL's hash, so that a changed definition makes a new copy.
std::string SchemaKey()
{
    std::string ddl;
    for (const auto& table : shschema::SharedSchema()) {
        ddl += shschema::CreateTableSql(table);
        for (const auto& index : shschema::CreateIndexSql(table))
            ddl += index;
    }
    // The indexes on expressions, which the tables' definitions do not state.
    for (const bool invoice : {false, true})
        ddl += shschema::DocNumberIndexName(invoice) + shschema::DocNumberIndexKeys(db::Engine::SQLite);
    // Sixteen hex digits and the terminating null. The zero padding keeps the length constant: a
    // hash of 0xabc becomes 0000000000000abc.
    char key[17];
    std::snprintf(key, sizeof key, "%016zx", std::hash<std::string>{}(ddl));
    return key;
}

std::wstring PgConnection(const std::string& database)
{
    const testenv::PgServer s = testenv::PgServerInfo();
    return db::ServerConnectionString(db::FromUtf8(database), db::FromUtf8(s.host + "," + s.port),
                                      db::FromUtf8(s.user), db::FromUtf8(s.password));
}

// Opens a session on the connection string and creates the schema there. Throws on failure,
// so that no broken copy is kept for later tests.
void MakeSchema(const std::wstring& connection, bool postgres)
{
    // Declared before the session, so that on return or throw the session is destroyed first and
    // the source it was opened on after it.
    db::CDataSource source;
    db::CSession session;
    if (source.OpenFromInitializationString(connection.c_str()) != S_OK || session.Open(source) != S_OK)
        throw std::runtime_error("cannot open the database for the shared schema");
    if (postgres && db::InstallPgHelpers(*session.GetConnection()) != S_OK)
        throw std::runtime_error("cannot install the server's helpers: " + LastError(session));
    if (const auto made = CreateSharedSchema(session); !made)
        throw std::runtime_error(made.message());
}

} // namespace

// The empty shared database as an SQLite file, made once for the build tree.
std::filesystem::path EmptySqliteSchema()
{
    return testenv::CachedFile("shared-" + SchemaKey() + ".mdb", [](const std::filesystem::path& file) {
        sqlite3* raw = nullptr;
        // SQLite writes nothing into a new file until the first change, so setting user_version
        // puts a real database on disk before MakeSchema opens it through the connection string.
        const bool created =
            sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
            sqlite3_exec(raw, "PRAGMA user_version = 1", nullptr, nullptr, nullptr) == SQLITE_OK;
        // Closed on failure too: a failed open can still leave a handle to release, and closing a
        // null one does nothing.
        sqlite3_close(raw);
        if (!created)
            throw std::runtime_error("cannot create " + file.string());
        MakeSchema(db::JetConnectionString(db::FromUtf8(file.string())), false);
        // MakeSchema's session has ended by now. The error_code overload keeps a failed removal of
        // the lock file from throwing and so from spoiling a finished copy.
        std::error_code ignored;
        std::filesystem::remove(file.string() + ".lck", ignored);
    });
}

::testing::AssertionResult CreateSharedSchema(db::CSession& session)
{
    if (shschema::CreateSharedTables(session) != S_OK)
        return ::testing::AssertionFailure() << "cannot create the shared tables: " << LastError(session);
    return ::testing::AssertionSuccess();
}

// At most one member is set, by the branch SetUp takes; none is when OwnDatabase gave the
// connection.
struct SharedDbTest::State {
    std::unique_ptr<testenv::TempDir> dir;
    std::unique_ptr<testenv::ScratchPgDatabase> pg;
    std::unique_ptr<testenv::ScratchMariaDatabase> maria;
};

// The result becomes part of the test's name, where gtest accepts only letters, digits and
// underscores, and it must differ for each engine of a suite.
std::string EngineName(const ::testing::TestParamInfo<db::Engine>& info)
{
    switch (info.param) {
    case db::Engine::SQLite: return "SQLite";
    case db::Engine::PostgreSQL: return "PostgreSQL";
    case db::Engine::MariaDB: return "MariaDB";
    }
    return "Unknown";
}

std::filesystem::path SharedDbTest::SqliteFile() const
{
    return m_state && m_state->dir ? m_state->dir->path() / "shared.mdb" : std::filesystem::path();
}

void SharedDbTest::SetUp()
{
    m_state = std::make_shared<State>();
    // A suite's own database comes first, whatever the engine; the parameter then only decides
    // whether the PostgreSQL helpers are installed.
    std::wstring connection = OwnDatabase();
    if (!connection.empty()) {
        MakeSchema(connection, GetParam() == db::Engine::PostgreSQL);
    } else if (GetParam() == db::Engine::SQLite) {
        const std::filesystem::path empty = EmptySqliteSchema();
        m_state->dir = std::make_unique<testenv::TempDir>("shvw");
        const std::filesystem::path file = m_state->dir->path() / "shared.mdb";
        std::filesystem::copy_file(empty, file);
        connection = db::JetConnectionString(db::FromUtf8(file.string()));
    } else if (GetParam() == db::Engine::MariaDB) {
        // No template databases there: each test's database is made with the schema.
        REQUIRE_MARIADB();
        m_state->maria = std::make_unique<testenv::ScratchMariaDatabase>();
        connection = m_state->maria->connectionString();
        MakeSchema(connection, false);
    } else {
        REQUIRE_PG();
        // The lambda fills the template under the name it is given. PostgreSQL refuses to clone a
        // database others are connected to, so MakeSchema must have dropped its session by the
        // time the clone is made.
        const std::string templateName = testenv::PgTemplateDatabase(
            "shared_" + SchemaKey(), [](const std::string& name) { MakeSchema(PgConnection(name), true); });
        m_state->pg = std::make_unique<testenv::ScratchPgDatabase>(templateName);
        connection = PgConnection(m_state->pg->name());
    }
    ASSERT_EQ(m_dataSource.OpenFromInitializationString(connection.c_str()), S_OK);
    ASSERT_EQ(m_session.Open(m_dataSource), S_OK);
}

void SharedDbTest::TearDown()
{
    m_session.Close();
    m_dataSource.Close();
    m_state.reset();
}

long long SharedDbTest::Scalar(const wchar_t* sql)
{
    db::CCommand<db::CDynamicAccessor> q;
    // A query that fails gives -1 just as one without a row does.
    if (q.Open(m_session, sql) != S_OK || q.MoveFirst() != S_OK)
        return -1;
    std::int64_t v = -1;
    q.GetValue(1, v);
    return v;
}

std::string SharedDbTest::Plan(const std::wstring& sql, const std::vector<SqlParam>& values)
{
    const bool file = GetParam() == db::Engine::SQLite;
    std::unique_ptr<db::Statement> st;
    EXPECT_EQ(m_session.GetConnection()->Prepare((file ? "EXPLAIN QUERY PLAN " : "EXPLAIN ") + db::ToUtf8(sql), st),
              S_OK);
    if (!st)
        return {};
    for (size_t i = 0; i < values.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        // Only integers, instants and texts can be bound here: std::get throws on another kind,
        // such as a double.
        if (const auto* n = std::get_if<LONG>(&values[i]))
            st->BindInt(index, *n);
        else if (const auto* date = std::get_if<COleDateTime>(&values[i]))
            st->BindText(index, date->Format("%Y-%m-%d %H:%M:%S").ToStdString());
        else
            st->BindText(index, db::ToUtf8(std::get<std::wstring>(values[i])));
    }
    EXPECT_EQ(st->Execute(), S_OK);
    std::string plan;
    // SQLite's EXPLAIN QUERY PLAN has the step's text in its fourth column, after two ids and an
    // unused one; PostgreSQL's EXPLAIN has a single text column.
    while (st->MoveNext() == S_OK)
        plan += std::string(st->GetText(file ? 3 : 0)) + "\n";
    return plan;
}

long SharedDbTest::Insert(const std::wstring& table, const std::wstring& key, const std::wstring& columns,
                          const std::wstring& values)
{
    // The pieces are pasted in as SQL, so the caller quotes texts and writes NULL itself.
    const std::wstring sql = L"INSERT INTO " + table + L" (" + columns + L") VALUES (" + values + L")";
    const HRESULT hr = m_session.Execute(sql.c_str());
    EXPECT_EQ(hr, S_OK) << db::ToUtf8(sql) << ": " << LastError(m_session);
    return static_cast<long>(Scalar((L"SELECT MAX(" + key + L") FROM " + table).c_str()));
}

} // namespace shvwtest
