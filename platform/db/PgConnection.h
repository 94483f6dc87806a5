// A connection to a PostgreSQL database through libpq.
//
// Inside a transaction every statement runs under a savepoint: PostgreSQL refuses all
// further statements of a transaction after one fails, while the program is written for
// engines where a failed statement leaves the transaction going ("try this, go on if it
// fails"). A failure rolls back to the savepoint, so only the failed statement is undone.
#pragma once

#include "db/Provider.h"
#include "db/Reconnect.h"
#include "db/StatementPool.h"
#include "db/TextMemo.h"

#include <libpq-fe.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db {

using PgResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

class PgConnection final : public Connection {
public:
    // Connects; E_FAIL (unreachable, no such database), DB_SEC_E_AUTH_FAILED (login refused).
    static HRESULT Open(const ConnectParams& params, std::shared_ptr<Connection>& out, ErrorRecords* errors);
    explicit PgConnection(PGconn* conn);
    ~PgConnection() override;

    Engine engine() const override { return Engine::PostgreSQL; }
    HRESULT Prepare(std::string_view sql, std::unique_ptr<Statement>& out) override;
    HRESULT Execute(std::string_view sql, std::int64_t* rowsAffected = nullptr) override;

    HRESULT BeginTransaction(Isolation isolation) override;
    HRESULT Commit() override;
    HRESULT Rollback() override;
    bool InTransaction() const override { return m_inTransaction; }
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

    // ---- For the provider's own parts (statements, helpers, administration) -------------

    // Runs SQL exactly as given (no rewriting), without parameters.
    HRESULT ExecuteRaw(const std::string& sql);
    // Runs one command that `send` queues with a libpq PQsend… call (1 when sent), under the
    // statement savepoint when a transaction is open; its result, null when it was not sent.
    PgResultPtr RunGuarded(const std::function<int()>& send);
    // A statement's query with text parameters (null pointers are NULL), guarded.
    PgResultPtr Query(const std::string& sql, const std::vector<const char*>& params = {});

    // Records the failure of a result (or of the connection when r is null) and returns
    // the result code for it.
    HRESULT Fail(const PGresult* r);
    HRESULT Fail(HRESULT hr, std::string message);
    static bool Succeeded(const PGresult* r);

    // A name for a server-side prepared statement, unique in this connection.
    std::string NextStatementName();
    // Server-side statements are kept for reuse by their text, as the file engine keeps its
    // own, so that a record class opened again does not prepare again: the name of one
    // prepared earlier with this text and no longer in use (it leaves the pool), or empty.
    std::string TakePreparedStatement(const std::string& sql);
    // A statement no longer in use, kept for the next of its text; the oldest beyond the
    // pool's size is deallocated.
    void KeepPreparedStatement(std::string sql, std::string name);
    // Name, declared length, nullability and key flag of a table's columns by attribute
    // number, for the column information of results (cached until DDL runs).
    const std::vector<SchemaColumn>* TableColumns(unsigned tableOid);
    void ForgetSchemaCache();

    PGconn* raw() const { return m_conn; }

    // ---- A connection lost (the server restarted, stopped or out of reach) ---------------
    // It is opened again at the next command, with the session's settings (those Open gives it
    // and every SET the program ran since) given again; but not while a transaction was
    // running: nothing of it is on the server any more, so every command fails as lost until
    // the program rolls it back. False when the connection cannot be used (the failure's records
    // are then those of the lost connection: Fail(nullptr)).
    bool EnsureConnected();
    // How many times the connection was opened again: a statement prepared before prepares
    // itself again on the new one.
    unsigned Generation() const { return m_generation; }

private:
    // After a failure: when the connection went bad with it, the record says the connection
    // was lost (08006), or, for a commit that was sent, that its outcome is unknown (08007).
    void NoteLost(const char* sqlState);
    // Before the first CREATE or ALTER of the connection: the helper objects (PgDialect.h).
    void EnsureHelpersFor(bool createsOrAlters);
    HRESULT LoadColumns(const std::string& where, const std::vector<const char*>& params,
                        std::vector<SchemaColumn>& out);
    // The command sent and its result awaited; the statement savepoint moved first, in the
    // same round trip.
    PgResultPtr RunAlone(const std::function<int()>& send);
    PgResultPtr RunAfterGuard(const std::function<int()>& send, bool& guardFailed);
    // One savepoint command of the caller's, run outside the statement savepoint.
    HRESULT RunSavepointCommand(const char* verb, std::string_view name);

    // The server's form of a program text with its markers numbered, how many there are, and
    // what its first word makes of it; kept by the text until DDL runs (a record opened again
    // and again prepares the same text each time).
    struct ServerForm {
        std::string text;
        int count = 0;
        bool createsOrAlters = false;
        bool ddl = false; // CREATE, ALTER or DROP
    };
    ServerForm ServerText(std::string_view sql);
    std::string RewriteText(std::string_view sql);
    // Whether a column never holds null and leads an index in the server's own null order
    // (PgIndexedNotNull), from the catalog read once and kept until DDL runs.
    bool IndexedNotNull(std::string_view table, std::string_view column);

    PGconn* m_conn;
    ConnectParams m_params; // to open the connection again once it was lost
    SessionSettings m_settings;
    unsigned m_generation = 0;
    ErrorRecords m_errors;
    bool m_inTransaction = false;
    bool m_savepointSet = false;   // the statement savepoint exists in the transaction
    bool m_savepointStale = false; // a statement succeeded after it was set: move it first
    // The caller's savepoints open, innermost last, each with the statement savepoints nested
    // inside the outer ones when it was set (see RunAfterGuard).
    struct CallerSavepoint {
        std::string name;
        unsigned guardsBefore = 0;
    };
    std::vector<CallerSavepoint> m_callerSavepoints;
    unsigned m_nestedGuards = 0; // savepoints kept open inside the caller's (statements', released ones)
    // Whether the next statement savepoint nests inside the last rather than replacing it.
    bool NestsGuard() const;
    void ForgetSavepoints();
    bool m_helpersEnsured = false;
    unsigned m_nextStatement = 0;
    StatementPool<std::string> m_preparedPool; // statement names by their text
    std::map<unsigned, std::vector<SchemaColumn>> m_tableColumns;
    TextMemo<ServerForm> m_serverForms;
    bool m_indexedNotNullRead = false;
    std::set<std::string, std::less<>> m_indexedNotNull; // "table.column"
};

// The error record of a failed result, or of the connection when r is null.
ErrorRecord PgErrorRecord(const PGresult* r, PGconn* conn);
// The result code for a SQL state.
HRESULT HResultOfSqlState(std::string_view sqlState);

} // namespace db
