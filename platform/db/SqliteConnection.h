// The SQLite provider's connection: one database file, opened in rollback-journal mode with
// a busy timeout (the file may sit on a shared folder), the Jet functions registered, and
// the file's presence lock held for as long as the connection lives.
//
// Rowsets and the engine: a rowset reads forward straight from the engine's statement. Small
// results (up to SqliteStatement::kPrefetchRows rows) are read whole when executed; larger
// ones are read whole into memory on the first backward or positioned move, and whenever the
// connection is about to run a write, COMMIT or ROLLBACK (DetachLiveRowsets). So an open
// rowset never holds the file's read lock across a write or a transaction's end, never sees
// a half-done change of its own connection, and stays readable after commit and abort.
#pragma once

#include "db/PresenceLock.h"
#include "db/Provider.h"
#include "db/SqliteRowCache.h"
#include "db/StatementPool.h"

#include <sqlite3.h>

#include <chrono>

#include <set>

namespace db {

class SqliteStatement;

// A prepared statement kept for the next Prepare of the same text: the program opens the
// same record classes over and over (a record by key in a loop), and preparing a wide
// SELECT and describing its columns costs more than running it.
struct PooledStatement {
    sqlite3_stmt* stmt = nullptr;
    std::vector<ColumnInfo> columns;
    std::vector<bool> typeFromValue;
    int reprepares = 0;
    // The memory of the statement's row cells, so that a record opened again and again by its
    // key (a statement of a hundred columns, taken from the pool each time) does not ask the
    // allocator for it at each opening.
    std::vector<SqliteRowCache::Cell> cells, appendCells;
};

class SqliteConnection final : public Connection {
public:
    static HRESULT Open(const ConnectParams& params, std::shared_ptr<Connection>& out, ErrorRecords* errors);
    ~SqliteConnection() override;

    Engine engine() const override { return Engine::SQLite; }
    // A bound of its own for its waits, in place of LockWaitMs() (0: that one again).
    void SetOwnLockWaitMs(int milliseconds) { m_ownLockWaitMs = milliseconds > 0 ? milliseconds : 0; }
    HRESULT Prepare(std::string_view sql, std::unique_ptr<Statement>& out) override;
    HRESULT Execute(std::string_view sql, std::int64_t* rowsAffected) override;
    HRESULT BeginTransaction(Isolation isolation) override;
    HRESULT Commit() override;
    HRESULT Rollback() override;
    bool InTransaction() const override;
    HRESULT SetSavepoint(std::string_view name) override;
    HRESULT RollbackToSavepoint(std::string_view name) override;
    HRESULT ReleaseSavepoint(std::string_view name) override;
    HRESULT LastInsertedKey(std::string_view table, std::string_view keyColumn, std::int64_t& key) override;
    HRESULT GetTables(std::vector<SchemaTable>& out) override;
    HRESULT GetColumns(std::string_view table, std::vector<SchemaColumn>& out) override;
    HRESULT GetIndexes(std::string_view table, std::vector<SchemaIndex>& out) override;
    HRESULT GetCatalogs(std::vector<std::string>& out) override;
    const ErrorRecords& Errors() const override { return m_errors; }
    void ClearErrors() override { m_errors.clear(); }

    // ---- For the provider's own classes
    sqlite3* handle() const { return m_db; }
    bool readOnly() const { return m_readOnly; }
    // Records the engine's last error and returns the matching result code.
    HRESULT FailFromEngine(int rc);
    HRESULT Fail(HRESULT hr, std::string message, std::int32_t native = 0, std::string sqlState = "HY000");
    void RegisterLive(SqliteStatement* statement) { m_live.insert(statement); }
    void UnregisterLive(SqliteStatement* statement) { m_live.erase(statement); }
    // Reads every rowset still stepping on the engine into memory (except `except`).
    HRESULT DetachLiveRowsets(SqliteStatement* except);
    // Prepares the engine's SQL as it stands (no rewrite).
    HRESULT PrepareNative(std::string_view sql, std::unique_ptr<Statement>& out);
    // Runs the engine's SQL as it stands, one statement without parameters.
    HRESULT ExecNative(std::string_view sql);
    // A statement being destroyed hands its prepared statement back (reset, unbound).
    void Recycle(PooledStatement&& pooled);

private:
    SqliteConnection() = default;
    HRESULT EndTransaction(const char* sql);

    // Waits for another connection's lock up to the connection's own bound, else LockWaitMs()
    // (read at each wait).
    static int BusyWait(void* self, int count);

    sqlite3* m_db = nullptr;
    bool m_readOnly = false;
    std::chrono::steady_clock::time_point m_busySince;
    int m_ownLockWaitMs = 0;
    PresenceLock m_presence;
    std::set<SqliteStatement*> m_live;
    StatementPool<PooledStatement> m_pool;
    ErrorRecords m_errors;
};

// Registers INT, and LIKE folding accented letters, on a new connection.
void RegisterSqliteFunctions(sqlite3* db);
// Registers the virtual table that stands in for a drafted table (DraftTables.cpp).
void RegisterDraftModule(sqlite3* db);

// ALTER TABLE ... ALTER COLUMN: SQLite has none, so the table is rebuilt with the column's
// new type (rows, indexes and the key counter kept). `sql` is the statement as written.
bool IsAlterColumn(std::string_view sql);
HRESULT AlterColumnByRebuild(SqliteConnection& connection, std::string_view sql);

// SELECT * INTO <table> IN '<file>' FROM <source>: the table, its declaration, rows, indexes
// and key counter copied into another SQLite file (SqliteSelectInto.cpp).
bool IsSelectIntoIn(std::string_view sql);
HRESULT SelectIntoByAttach(SqliteConnection& connection, std::string_view sql);

} // namespace db
