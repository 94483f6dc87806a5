// A connection to a MariaDB (MySQL) server through MariaDB Connector/C.
//
// The session is set up so that the program's SQL means what it means on the other engines:
// utf8mb4 texts compared without regard to case but with regard to accents, "name" as an
// identifier and || as concatenation, no backslash escapes in literals and LIKE patterns, tables
// made on InnoDB (local transactions), each statement of a transaction reading what is committed
// when it starts (as on PostgreSQL), and UPDATE counts the rows it matched rather than those
// whose values changed. A failed statement inside a transaction undoes only itself on InnoDB, so
// no statement savepoint is needed; but a deadlock makes the server undo the whole transaction
// and go on without one, so from there on every statement fails until the program rolls back
// (as after a failure on PostgreSQL), rather than writing, row by row, what the transaction was
// to write whole. Each statement waits for another session's row lock up to the program's bound
// (LockWait.h), not the server's 50 seconds.
#pragma once

#include "db/Provider.h"
#include "db/Reconnect.h"

#include <mysql.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class MariaConnection final : public Connection {
public:
    // Connects; E_FAIL (unreachable, no such database), DB_SEC_E_AUTH_FAILED (login refused).
    static HRESULT Open(const ConnectParams& params, std::shared_ptr<Connection>& out, ErrorRecords* errors);
    explicit MariaConnection(MYSQL* conn);
    ~MariaConnection() override;

    Engine engine() const override { return Engine::MariaDB; }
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

    // ---- For the provider's own parts (statements, administration) ----------------------

    // Prepares SQL exactly as given (no rewriting).
    HRESULT PrepareRaw(const std::string& sql, std::unique_ptr<Statement>& out);
    // Runs SQL exactly as given, without parameters.
    HRESULT ExecuteRaw(std::string_view sql, std::int64_t* rowsAffected = nullptr);
    // The first column of every row of a query with text parameters.
    HRESULT QueryTexts(const std::string& sql, const std::vector<std::string>& params, std::vector<std::string>& out);

    // Records the connection's (or a statement's) last error and returns its result code.
    HRESULT Fail();
    HRESULT Fail(MYSQL_STMT* stmt);
    HRESULT Fail(HRESULT hr, std::string message, std::string sqlState = "");
    // After the server undid the running transaction: fails with its cause (S_OK otherwise).
    HRESULT RefuseAfterRollback();
    // After an insert: the key the server numbered (0 when none).
    void NoteInsertedKey(std::uint64_t key);

    MYSQL* raw() const { return m_conn; }

    // ---- A connection lost (the server restarted, stopped or out of reach) ---------------
    // It is opened again at the next command, with the session's settings (those Open gives it
    // and every SET the program ran since) given again; but not while a transaction was
    // running: nothing of it is on the server any more, so every command fails as lost until
    // the program rolls it back. False when the connection cannot be used (FailLost then).
    bool EnsureConnected();
    // The failure of a command on a connection that could not be used: the records of the
    // lost connection (or of the new one that could not be opened).
    HRESULT FailLost();
    // How many times the connection was opened again: a statement prepared before prepares
    // itself again on the new one.
    unsigned Generation() const { return m_generation; }

private:
    HRESULT SavepointCommand(const char* verb, std::string_view name);
    // Records the server's error; a deadlock inside the transaction ended it (see above).
    HRESULT Record(ErrorRecord record);

    MYSQL* m_conn;
    ConnectParams m_params; // to open the connection again once it was lost
    SessionSettings m_settings;
    unsigned m_generation = 0;
    bool m_lost = false; // the client said the connection is gone
    ErrorRecords m_errors;
    bool m_inTransaction = false;
    bool m_rolledBack = false; // the server ended the running transaction for a deadlock
    std::int64_t m_lastInsertedKey = 0;
};

// The result code for a server error number and SQL state.
HRESULT MariaHResult(unsigned errorNumber, std::string_view sqlState);

} // namespace db
