// A connection to a PostgreSQL database through libpq.
//
// Inside a transaction every statement runs under a savepoint: PostgreSQL refuses all
// further statements of a transaction after one fails, while the program is written for
// engines where a failed statement leaves the transaction going ("try this, go on if it
// fails"). A failure rolls back to the savepoint, so only the failed statement is undone.
//
// While a transaction runs, the connection keeps what each of its statements wrote or locked, with
// its values, the rows it met and the keys the program read back from its inserts, and the caller's
// savepoints among them (an attempt rolled back to its savepoint leaves nothing kept; a statement
// that failed is not kept). When the connection is lost under the transaction (the server
// restarted, the link cut), the next command connects again, begins again and runs the kept work
// again before it, so that a restart or a cut link costs a window no more than a Riprova. Where the
// kept statements meet other rows than they met (another workstation changed them meanwhile, or a
// server killed gave out again a key the window had read), nothing is written over unasked: every
// command fails as changed meanwhile (IsChangedMeanwhile) until the user answers (MetChange). A
// transaction with a statement that cannot be run again (DDL, SKIP LOCKED) is not kept, and a loss
// ends it as before.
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
#include <thread>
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
    // What a statement sent: its text in the server's form and its values (null pointers are
    // NULL; format 1 binary), kept to be run again while a transaction runs.
    struct Sent {
        const std::string& sql;
        int count = 0;
        const char* const* values = nullptr;
        const int* lengths = nullptr;
        const int* formats = nullptr;
    };
    // Runs one command that `send` queues with a libpq PQsend… call (1 when sent), under the
    // statement savepoint when a transaction is open; its result, null when it was not sent.
    // `sent` (when given) is kept with the transaction. With `again`, a command that found the
    // connection lost under a kept transaction runs once more after it, on the connection opened
    // again (a prepared statement does that itself, prepared again first).
    PgResultPtr RunGuarded(const std::function<int()>& send, const Sent* sent = nullptr, bool again = true);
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
    // and every SET the program ran since) given again. A transaction that was running is begun
    // again there and its kept work run again first (see the top); one that is not kept is not:
    // nothing of it is on the server any more, so every command fails as lost until the program
    // rolls it back. False when the connection cannot be used, or the work run again met another
    // workstation's lock or change (the failure's records then: Fail(nullptr)).
    bool EnsureConnected();
    // How many times the connection was opened again: a statement prepared before prepares
    // itself again on the new one.
    unsigned Generation() const { return m_generation; }
    // The connection was found lost while a transaction ran, and its work is kept: the command
    // that met the loss may run once more, after it, on the connection opened again.
    bool LostWhileKept() const { return m_inTransaction && m_lostKept; }
    // Its kept work, run again, met another workstation's change: kept until the user answers,
    // every command failing as changed meanwhile until then. The answer Sì: the kept work runs
    // again at the next command without comparing what it meets, the window's values written over
    // the other workstation's (a row the other removed, a key it took, cannot be written over: the
    // transaction is then lost). The answer No: the kept statements dropped, the transaction going
    // on empty (its savepoints kept), Dropped() until it ends.
    bool MetChange() const { return m_inTransaction && m_metChange; }
    // A connection of the calling thread whose kept work met a change that awaits the user's answer.
    static bool ChangeAwaitsAnswerOnThisThread();
    void WriteOverChange();
    void DropChangedWork();
    bool Dropped() const { return m_inTransaction && m_dropped; }

private:
    // ---- The running transaction's work kept (see the top) ---------------------------------
    struct KeptValue {
        bool null = true;
        bool binary = false;
        std::string bytes;
    };
    struct Kept {
        std::string savepoint; // a caller's savepoint set here; else a statement
        std::string sql;
        std::vector<KeptValue> values;
        bool compared = true;     // what it meets run again must be what it met
        bool read = false;        // a read: its rows compared by what they hold
        bool update = false;      // an UPDATE: written over, it must still meet its rows
        std::int64_t rows = 0;    // the rows it changed or read
        std::uint64_t digest = 0; // what the rows it read hold (a locking read)
        std::string insertInto;   // an insert's table, folded
        std::int64_t key = 0;     // the key its row got that the program read back (0 none)
        std::string keyColumn;    // ... and its column, folded
    };
    enum class ReplayEnd { Done, Wait, Lost, Changed };
    bool Keeping() const { return m_inTransaction && m_keepable && !m_replaying && !m_lostKept; }
    void KeepStatement(const Sent& sent, const PGresult* r);
    void KeepSavepoint(std::string_view verb, std::string_view name);
    void KeptSavepoint(std::string_view verb, std::string_view name); // whether kept now or not
    void ForgetKept();
    // After a failure inside a transaction: a connection gone bad keeps the transaction's work
    // to run again, or, when it cannot be run again, leaves it lost.
    void NoteLostWork();
    // The lost connection opened again (the session's settings given again).
    bool Reopen();
    // The kept work run again in a new transaction on the connection opened again.
    ReplayEnd Replay();
    // Its steps: the end of a run again that failed (`changed`: it met other rows than the kept
    // work had), a kept statement sent again, and the key an insert's row takes back.
    ReplayEnd ReplayFailed(const PGresult* r, bool changed);
    PgResultPtr RunKeptAgain(const Kept& k);
    ReplayEnd CarryKey(const Kept& k, const PGresult* inserted, std::map<std::string, std::int64_t, std::less<>>& carried);
    // The transaction lost for good (its kept work, written over, still met another workstation's
    // change): every command fails until the program rolls it back.
    void LoseChanged();
    HRESULT FailChangedMeanwhile();
    PgResultPtr RunGuardedOnce(const std::function<int()>& send, const Sent* sent);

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
    // A savepoint command applied to the work kept after a loss (false: a name it does not hold).
    bool KeptSavepointCommand(const char* verb, std::string_view name);
    HRESULT RunSavepointCommandOnce(const char* verb, std::string_view name);
    // A transaction's keeping begun anew (at its start and end).
    void EndKeeping();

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
    std::thread::id m_owner;
    ConnectParams m_params; // to open the connection again once it was lost
    SessionSettings m_settings;
    unsigned m_generation = 0;
    ErrorRecords m_errors;
    bool m_inTransaction = false;
    Isolation m_isolation = Isolation::ReadCommitted;
    std::vector<Kept> m_kept;
    std::size_t m_keptBytes = 0;
    bool m_keepable = true;  // every statement of the running transaction is kept
    bool m_replaying = false;
    bool m_lostKept = false; // lost with the connection, kept here to run again
    bool m_changedLost = false; // ... and lost for good: written over, it still met a change
    bool m_metChange = false;   // ... its run again met a change meanwhile, awaiting the user's answer
    bool m_writeOver = false;   // ... which the user chose to write over
    bool m_dropped = false;     // ... or not: the transaction's earlier work dropped
    // Why EnsureConnected last refused a usable connection (a wait, a change met), for Fail(nullptr).
    std::vector<ErrorRecord> m_refusal;
    // The keys carried over by the last run again, by "table.column", until the table's next insert.
    std::map<std::string, std::int64_t, std::less<>> m_carriedKeys;
    TextMemo<int> m_keepOf; // what a text is to the work kept (KeepOfStatement), by the text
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
