// A connection to a MariaDB (MySQL) server through MariaDB Connector/C.
//
// The session is set up so that the program's SQL means what it means on the other engines:
// utf8mb4 texts compared without regard to case but with regard to accents, "name" as an
// identifier and || as concatenation, no backslash escapes in literals and LIKE patterns, tables
// made on InnoDB (local transactions), each statement of a transaction reading what is committed
// when it starts (as on PostgreSQL), and UPDATE counts the rows it matched rather than those
// whose values changed. A failed statement inside a transaction undoes only itself on InnoDB, so
// no statement savepoint is needed; but a deadlock makes the server undo the whole transaction
// and go on without one. So that a deadlock is no more than the lock wait it was (the statement
// failed, told apart as a wait, the transaction as it was before it), the connection keeps, while
// a transaction runs, what each of its statements wrote or locked, with its values, the keys it
// numbered and the rows it met, and after a deadlock runs them again in a new transaction (the
// same keys, the same savepoints). So too a rollback to a savepoint gives back what the
// statements after it locked, which the server keeps until the transaction ends: the transaction
// ends there and what ran before the savepoint runs again. Where they no longer meet the same
// rows (another workstation changed them meanwhile) or cannot be run again, the transaction is
// lost: from there on every statement fails until the program rolls back (as after a failure on
// PostgreSQL), rather than writing, row by row, what the transaction was to write whole. Each
// statement waits for another session's row lock up to the program's bound (LockWait.h), not the
// server's 50 seconds.
//
// A window's transaction lives as long as the user types, and the server keeps every row it wrote
// or locked until it ends: other workstations would wait for a window left open. So a transaction
// that can be run again is set aside ("parked") while it waits for the user (idle for a moment
// while another session waits for its rows, a deadlock or an undone attempt, a question on the
// screen, its connection lost): the server's transaction ends, with
// its locks, and the connection keeps its statements. The next command runs them again first, so
// that each OK is one short transaction. Where they then meet other rows than before, another
// workstation changed the window's data meanwhile: the transaction is lost, told as such
// (IsChangedMeanwhile). An update or delete by key meets its row again whatever another
// workstation wrote in it: so what its rows hold as committed is read when the transaction is
// parked (the state its work was based on, as it held their locks until then) and again before
// it runs again, and a difference is such a change too. A transaction that claimed rows for as long as its window is open (a
// document taken for editing, FOR UPDATE NOWAIT) is never parked: the claim is what it is for.
#pragma once

#include "db/Provider.h"
#include "db/Reconnect.h"
#include "db/StatementPool.h"

#include <mysql.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace db {

class MariaConnection final : public Connection {
public:
    // Connects; E_FAIL (unreachable, no such database), DB_SEC_E_AUTH_FAILED (login refused).
    static HRESULT Open(const ConnectParams& params, std::shared_ptr<Connection>& out, ErrorRecords* errors);
    // `listed`: among the connections KeepServerSessionsAlive looks after (not a parking's reader).
    explicit MariaConnection(MYSQL* conn, bool listed = true);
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

    // Prepares SQL exactly as given (no rewriting): a statement of the same text prepared earlier
    // on this connection and no longer in use is taken again, so that a record class opened again
    // costs one round trip to the server, not three.
    HRESULT PrepareRaw(const std::string& sql, std::unique_ptr<Statement>& out);

    // A statement prepared on the server, no longer in use (its rows freed), kept by its text.
    struct Pooled {
        MYSQL_STMT* stmt = nullptr;
        unsigned generation = 0; // Generation() when prepared
    };
    // Keeps a statement no longer in use for the next of its text; one of a connection lost since
    // it was prepared, or the oldest beyond the pool's size, is closed.
    void Recycle(std::string sql, Pooled pooled);
    // Closes every kept statement, so that the server's limit on prepared statements (counted
    // over every session) leaves room for a new one, or after a table's definition changed
    // (ChangesDefinitions); false when none was kept.
    bool ReleasePooled();
    // Whether a statement may change a table's definition (CREATE, ALTER, DROP, RENAME,
    // TRUNCATE): a statement kept prepared would give the table's columns as they were (a
    // temporary table made again with as many columns under other names).
    static bool ChangesDefinitions(std::string_view sql);
    // Whether a statement names an index (FORCE, USE or IGNORE INDEX). The server runs such a
    // statement, prepared and run before, without its index once a statement on the same table
    // naming another index ran in between (10.11: a whole-table scan in place of the index's
    // range, five times slower on a firm's customers): it is prepared anew before each run after
    // its first, and never kept for the next of its text.
    static bool NamesIndex(std::string_view sql);
    // What the connection was opened with: another connection to the same database.
    const ConnectParams& Params() const { return m_params; }
    // Runs SQL exactly as given, without parameters.
    HRESULT ExecuteRaw(std::string_view sql, std::int64_t* rowsAffected = nullptr);
    HRESULT ExecuteRawOnce(std::string_view sql, std::int64_t* rowsAffected);
    // The first column of every row of a query with text parameters.
    HRESULT QueryTexts(const std::string& sql, const std::vector<std::string>& params, std::vector<std::string>& out);

    // Records the connection's (or a statement's) last error and returns its result code.
    HRESULT Fail();
    HRESULT Fail(MYSQL_STMT* stmt);
    HRESULT Fail(HRESULT hr, std::string message, std::string sqlState = "");
    // After the server undid the running transaction and it could not be run again: fails (S_OK
    // otherwise).
    HRESULT RefuseAfterRollback();

    // ---- The running transaction's statements, kept to be run again after a deadlock ----

    // A value bound to a kept statement.
    struct KeptValue {
        enum_field_types type = MYSQL_TYPE_NULL;
        std::int64_t integer = 0;
        double real = 0;
        MYSQL_TIME time{};
        std::string bytes;
    };
    // What a statement's text makes of it: not kept (it neither writes nor locks), kept with the
    // rows it met compared when run again, kept without (a numbering lock: it inserts or finds its
    // row), or a statement that cannot be run again (the transaction is then no longer kept).
    enum class Keep { No, Compared, Uncompared, Never };
    static Keep KeepOf(std::string_view sql);
    // The query of what an UPDATE or DELETE of one table meets by its condition ("SELECT <the
    // columns it sets> FROM <table> WHERE <its condition>", a delete's whole rows), taking the
    // statement's last `values`. Columns set from themselves ("Qt = Qt + ?", a stock's quantity)
    // write over no other workstation's value and are left out. None (empty sql) for a text that
    // cannot be split so (no condition, several tables, a subquery of the SET part reading the
    // table itself) or an update that only adds to the values it meets.
    struct RowsQuery {
        std::string sql;
        std::size_t values = 0;
    };
    static RowsQuery RowsMetBy(std::string_view sql);
    // Whether statements are kept now (a transaction runs, and it can be run again).
    bool Keeping() const { return m_inTransaction && m_keepable && !m_replaying; }
    // After a statement ran inside the transaction: `rows` the rows it changed or read, `digest`
    // what the rows it read hold, `key` the first key it numbered (0 none).
    void KeepStatement(Keep keep, const std::string& sql, std::vector<KeptValue> values, std::uint64_t key,
                       std::int64_t rows, std::uint64_t digest);
    // After an insert: the key the server numbered (0 when none).
    void NoteInsertedKey(std::uint64_t key);

    MYSQL* raw() const { return m_conn; }

    // ---- A live workstation's open transaction kept from the session's idle bound ---------
    // The thread that opened the connection, the only one that uses it.
    std::thread::id Owner() const { return m_owner; }
    // A connection of the calling thread whose kept work met a change that awaits the user's answer.
    static bool ChangeAwaitsAnswerOnThisThread();
    // While a transaction is open, tells the server at least four times per dead-link bound that
    // the workstation is there (see KeepServerSessionsAlive).
    void KeepAlive(std::chrono::steady_clock::time_point now);
    // Sets the running transaction aside (see above) when it can be: true when it is parked now.
    bool Park();
    // Whether another session waits for a lock the running (unparked) transaction holds; true too
    // when the server will not say (the login lacks the PROCESS right). The main window's timer
    // parks an idle transaction only then: one nobody waits for keeps its rows at no one's cost,
    // and its next command runs at once instead of running everything typed so far again.
    bool OthersWait();
    bool Parked() const { return m_parked; }
    // Why the running transaction is not parked now, as Park would find it (None: it is parked,
    // or no transaction runs; Unread: the last parking could not read what its rows held; Unknown:
    // nothing keeps it from being parked).
    enum class Unparked { None, Claim, Bound, Lost, NotKept, Unread, Unknown };
    Unparked WhyUnparked() const;
    // When the last command ran: a transaction idle for a moment is parked by the main window's timer.
    std::chrono::steady_clock::time_point LastCommand() const { return m_lastCommand; }
    // Before each command: a parked transaction run again first. Fails as a lock wait or as
    // changed meanwhile, the transaction still parked either way: a change met waits for the
    // user's answer (every command failing as changed meanwhile until then).
    HRESULT Unpark();
    bool MetChange() const { return m_metChange; }
    // The answer Sì: the kept statements run again at the next command without comparing what
    // they meet, the window's values written over the other workstation's (relative updates
    // applied once more); then compared again with what they met. An update whose rows another
    // workstation removed cannot be written over: the transaction is lost, told as changed
    // meanwhile.
    void WriteOverChange();
    // The answer No: the kept statements dropped, the transaction going on empty (its savepoints
    // kept) and the other workstation's change kept; Dropped() until the transaction ends.
    void DropChangedWork();
    bool Dropped() const { return m_dropped; }

    // ---- A connection lost (the server restarted, stopped or out of reach) ---------------
    // It is opened again at the next command, with the session's settings (those Open gives it
    // and every SET the program ran since) given again. A transaction that was running is parked
    // when it was lost (its kept statements run again on the new connection, as after a parking,
    // so that the command that met the loss may be tried again); one that cannot be run again is
    // not opened again: nothing of it is on the server any more, so every command fails as lost
    // until the program rolls it back. False when the connection cannot be used (FailLost then).
    bool EnsureConnected();
    // The connection was found lost while a transaction ran, and the transaction is kept (parked):
    // the command that met the loss may run once more, after it, on the connection opened again.
    bool LostWhileKept() const { return m_lost && m_parked && m_inTransaction; }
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
    // The kept statements run again in a new transaction: how that ended. A wait (another
    // workstation's lock past the bound, deadlocks again and again) leaves no transaction on the
    // server; the replay's failure in m_replayError.
    enum class ReplayEnd { Done, Wait, Lost, Changed };
    ReplayEnd Replay();
    ReplayEnd ReplayOnce();
    // The transaction lost for good: every command fails until the program rolls it back.
    void Lose(bool changedMeanwhile);
    // The client found the connection gone: a transaction that can be run again is parked.
    void NoteLost();
    HRESULT FailChangedMeanwhile();
    void ClearAnswer() { m_metChange = m_writeOver = m_dropped = false; }
    // The kept statements follow a savepoint's change (after it succeeded on the server).
    void KeepSavepoint(const char* verb, std::string_view name);
    void ForgetKept();
    bool HoldsClaim() const;
    void CountKeptBytes();

    struct Kept {
        std::string savepoint; // a savepoint set here; else a statement
        std::string sql;
        std::vector<KeptValue> values;
        std::uint64_t key = 0;
        std::int64_t rows = 0;
        std::uint64_t digest = 0;
        bool compared = true;
        bool claim = false;    // a row claimed for as long as the window is open (NOWAIT)
        bool update = false;   // an UPDATE: written over, it must still meet its rows
        std::string rowsSql;   // of an update or delete: the query of the rows it meets (empty: none)
        std::size_t rowsValues = 0; // ... which takes the statement's last values
        bool based = false;    // parked with what those rows held (base)
        std::uint64_t base = 0;
        std::uint64_t epoch = 0; // of a savepoint: m_lockEpoch when it was set
    };
    // The rows each kept update or delete before `end` meets by its condition, as committed now
    // (see Park): the base a run again compares with. A statement whose rows cannot be read apart
    // keeps its count. Read while the transaction still holds their locks, on the reader, as
    // another session sees them: false when one could not be read (the transaction is not parked).
    bool TakeBases(std::size_t end);
    // The reader opened when there is none: false when it cannot be.
    bool OpenReader();
    static HRESULT Open(const ConnectParams& params, std::shared_ptr<Connection>& out, ErrorRecords* errors,
                        bool listed);
    // What its rows hold now, read with their locks when `lock`; false when they cannot be read.
    bool DigestRowsMet(const Kept& k, bool lock, std::uint64_t& digest);

    // Prepared statements by their text (PrepareRaw, Recycle). Fewer than on the other engines:
    // the server's limit (16,382 by default) counts the statements of every workstation's
    // sessions together.
    StatementPool<Pooled, 128> m_pool;
    MYSQL* m_conn;
    ConnectParams m_params; // to open the connection again once it was lost
    SessionSettings m_settings;
    unsigned m_generation = 0;
    bool m_lost = false; // the client said the connection is gone
    ErrorRecords m_errors;
    bool m_inTransaction = false;
    bool m_rolledBack = false; // the server ended the running transaction for a deadlock
    bool m_lostMeanwhile = false; // ... and running it again met what another workstation changed
    bool m_parked = false;        // the transaction is kept here only, nothing of it on the server
    bool m_metChange = false;     // ... and its run again met another workstation's change (Unpark)
    bool m_writeOver = false;     // ... which the user chose to write over
    bool m_dropped = false;       // ... or not: the transaction's earlier work dropped
    ErrorRecord m_replayError;
    std::chrono::steady_clock::time_point m_lastCommand = std::chrono::steady_clock::now();
    std::vector<Kept> m_kept;
    std::size_t m_keptBytes = 0;
    bool m_keepable = true;   // every statement of the transaction is kept
    bool m_replaying = false;
    // Counts the statements of the transaction that may have locked rows.
    std::uint64_t m_lockEpoch = 0;
    std::int64_t m_lastInsertedKey = 0;
    std::thread::id m_owner;
    int m_idleBound = 0; // the session's idle-transaction bound, in seconds (0: none)
    std::chrono::steady_clock::time_point m_nextKeepAlive{};
    // A second session of the same login and settings (READ COMMITTED, autocommit) that reads the
    // bases at parking: InnoDB's plain reads do not wait for this transaction's locks and see its
    // rows as committed. Opened at the first parking that needs it, kept until this one closes or
    // is lost; its statements and errors are its own.
    std::shared_ptr<MariaConnection> m_reader;
    bool m_unreadBases = false; // the last parking of the running transaction could not read its rows
    bool m_listed = true;
};

// Runs `hook` right after a parking's ROLLBACK reached the server (null: nothing), where a test
// lets a workstation that waited for the rows commit. For tests only.
void SetParkRolledBackHook(std::function<void()> hook);

// The result code for a server error number and SQL state.
HRESULT MariaHResult(unsigned errorNumber, std::string_view sqlState);

} // namespace db
