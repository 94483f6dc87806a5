/*
 * Runs SQL on one SQLite database file and turns the engine's failures into HRESULTs with error
 * records. SQL text enters through Prepare, which hands ALTER COLUMN and SELECT INTO ... IN to the
 * provider's own routines and sends the rest, rewritten, to PrepareNative. There a pooled
 * statement of the same text is reused before a new one is compiled, and Recycle puts it back
 * afterwards. Ending a transaction or rolling back to a savepoint first reads the live rowsets
 * into memory. The schema queries use PrepareNative too, so their text reaches the engine
 * unrewritten.
 */
#include "db/SqliteConnection.h"

#include "db/Dialect.h"
#include "db/LockWait.h"
#include "db/SqliteSession.h"
#include "db/SqliteStatement.h"

#include <algorithm>
#include <functional>
#include <sys/stat.h>

namespace db {

namespace {

bool Contains(const char* text, const char* part)
{
    return text && std::string_view(text).find(part) != std::string_view::npos;
}

// A statement the provider carries out itself (ALTER COLUMN): no parameters, no rows.
class ActionStatement final : public Statement {
public:
    explicit ActionStatement(std::function<HRESULT()> action) : m_action(std::move(action)) {}
    int ParamCount() const override { return 0; }
    HRESULT BindNull(int) override { return E_INVALIDARG; }
    HRESULT BindInt(int, std::int64_t) override { return E_INVALIDARG; }
    HRESULT BindDouble(int, double) override { return E_INVALIDARG; }
    HRESULT BindText(int, std::string_view) override { return E_INVALIDARG; }
    HRESULT BindBytes(int, const void*, std::size_t) override { return E_INVALIDARG; }
    HRESULT BindCurrency(int, std::int64_t) override { return E_INVALIDARG; }
    HRESULT BindDate(int, const DBTIMESTAMP&) override { return E_INVALIDARG; }
    // The work happens here and not at Prepare; a second call would run the action again.
    HRESULT Execute() override { return m_action(); }
    std::int64_t RowsAffected() const override { return 0; }
    int ColumnCount() const override { return 0; }
    // The result is a reference, so an empty member stands behind it rather than a temporary.
    const ColumnInfo& Column(int) const override { return m_none; }
    HRESULT MoveNext() override { return DB_S_ENDOFROWSET; }
    HRESULT MoveTo(std::int64_t) override { return DB_S_ENDOFROWSET; }
    HRESULT GetRowCount(std::int64_t& count) override
    {
        count = 0;
        return S_OK;
    }
    std::int64_t CurrentRow() const override { return -1; }
    bool IsNull(int) override { return true; }
    std::int64_t GetInt(int) override { return 0; }
    double GetDouble(int) override { return 0; }
    std::string_view GetText(int) override { return {}; }
    std::span<const BYTE> GetBytes(int) override { return {}; }
    std::int64_t GetCurrency(int) override { return 0; }
    bool GetDate(int, DBTIMESTAMP&) override { return false; }
    void Close() override {}

private:
    std::function<HRESULT()> m_action;
    ColumnInfo m_none;
};

// Only blanks, comments and semicolons may follow the one statement of a text.
bool OnlyTrailing(const char* tail)
{
    if (!tail)
        return true;
    // For example, "; -- done" passes, while "; DELETE FROM t" is turned down at the word DELETE.
    for (const auto& token : TokenizeSql(tail)) {
        if (token.is(SqlToken::Space) || token.is(SqlToken::Comment))
            continue;
        if (token.is(SqlToken::Punct) && token.text == ";")
            continue;
        return false;
    }
    return true;
}

// A column whose declared Jet size is out of range, as "table.column TYPE(n)"; empty when
// every declaration is sound. A file someone else wrote (or damaged) is refused at the open
// rather than at the first statement that reads the column. `failure` gets SQLite's message
// when the schema cannot be read at all.
std::string BadDeclaration(sqlite3* db, std::string& failure)
{
    sqlite3_stmt* stmt = nullptr;
    // Joins each table to its own columns, so one query covers the whole schema. Virtual tables
    // are left out because describing one needs its module, and Open registers the draft module
    // only after this check.
    int rc = sqlite3_prepare_v2(db,
                                "SELECT m.name, p.name, p.type FROM sqlite_schema AS m, pragma_table_info(m.name) AS p "
                                "WHERE m.type = 'table' AND m.sql NOT LIKE 'CREATE VIRTUAL%'",
                                -1, &stmt, nullptr);
    std::string bad;
    // Each SQLITE_ROW is set back to SQLITE_OK to keep the loop going. It ends on SQLITE_DONE, on
    // an error, or by the break at the first bad declaration.
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        rc = SQLITE_OK; // next row
        auto text = [&](int c) {
            const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            return std::string(v ? v : "");
        };
        JetType type;
        int size = 0;
        const std::string declared = text(2);
        if (ReadJetType(declared, type, size) == JetDeclaration::BadSize) {
            bad = text(0) + "." + text(1) + " " + declared;
            break;
        }
    }
    // SQLITE_DONE is the normal end and SQLITE_OK is what the break leaves, so any other code is a
    // failure to prepare or to step.
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        failure = sqlite3_errmsg(db);
    // Does nothing on the null statement that a failed prepare leaves.
    sqlite3_finalize(stmt);
    return bad;
}

// Whether a keyword (in capitals) occurs in the text, in any case: the provider's own forms
// (ALTER COLUMN, SELECT * INTO ... IN) are looked for only in texts that name theirs, since
// the record classes prepare their texts at every open.
bool Mentions(std::string_view sql, std::string_view keyword)
{
    // The keywords are capital letters, which match their small ones with bit 0x20 cleared.
    for (std::size_t i = 0; i + keyword.size() <= sql.size(); ++i) {
        // A hit inside a longer word counts too: INTO is found in "pinto". A true answer therefore
        // only sends the caller on to the full check, while a false one rules the form out.
        std::size_t k = 0;
        while (k < keyword.size() && (sql[i + k] & ~0x20) == keyword[k])
            ++k;
        if (k == keyword.size())
            return true;
    }
    return false;
}

} // namespace

// The order of the steps matters. The presence lock is taken before SQLite opens the file, and the
// busy handler is set before the first read, which may already meet another connection's lock.
// Session settings, functions and the draft module come only after the schema has been checked. On
// a failure the local pointer destroys the half-made connection, which closes its handle, and
// `out` stays empty.
HRESULT SqliteConnection::Open(const ConnectParams& params, std::shared_ptr<Connection>& out, ErrorRecords* errors)
{
    out.reset();
    auto fail = [&](HRESULT hr, std::string message, int native = 0) {
        if (errors)
            *errors = {{std::move(message), native, "08001"}};
        return hr;
    };
    struct stat st {};
    // An empty path must not get through, since SQLite would open a private temporary database for
    // it. Directories and devices are refused as well.
    if (params.path.empty() || ::stat(params.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return fail(E_FAIL, "database file not found: " + params.path);

    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<SqliteConnection> connection(new SqliteConnection());
    connection->m_readOnly = params.readOnly;
    if (!connection->m_presence.Acquire(params.path, PresenceLock::Mode::Shared))
        return fail(E_FAIL, connection->m_presence.Error());

    int rc = sqlite3_open_v2(params.path.c_str(), &connection->m_db, SqliteOpenFlags(params.readOnly), nullptr);
    if (rc != SQLITE_OK) {
        // SQLite mostly gives a handle even when the open fails, and the message is read from it.
        // The handle is null only when there was no memory for it; then the text comes from the
        // code alone.
        std::string message = connection->m_db ? sqlite3_errmsg(connection->m_db) : sqlite3_errstr(rc);
        return fail(E_FAIL, message + ": " + params.path, rc);
    }
    // Bounded: a statement that waits longer for another workstation's lock fails as busy.
    sqlite3_busy_handler(connection->m_db, &SqliteConnection::BusyWait, connection.get());
    // A file that is not a database fails here, not at the first statement.
    rc = sqlite3_exec(connection->m_db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(E_FAIL, std::string(sqlite3_errmsg(connection->m_db)) + ": " + params.path, rc);
    std::string unreadable;
    if (const std::string bad = BadDeclaration(connection->m_db, unreadable); !bad.empty())
        return fail(E_FAIL, "a column declares a size out of range (" + bad + "): " + params.path);
    if (!unreadable.empty())
        return fail(E_FAIL, unreadable + ": " + params.path);
    ApplySqliteSession(connection->m_db, params.readOnly);
    RegisterSqliteFunctions(connection->m_db);
    RegisterDraftModule(connection->m_db);
    out = std::move(connection);
    return S_OK;
}

// SQLite calls this each time it finds the file locked; `count` is the number of earlier calls for
// the same wait. Returning 1 makes it try again, and 0 makes the statement fail with SQLITE_BUSY.
int SqliteConnection::BusyWait(void* self, int count)
{
    auto* connection = static_cast<SqliteConnection*>(self);
    const auto now = std::chrono::steady_clock::now();
    // A count of zero starts a new wait, so the clock starts afresh and time spent on earlier
    // locks is not charged to this one.
    if (count == 0)
        connection->m_busySince = now;
    const int bound = connection->m_ownLockWaitMs > 0 ? connection->m_ownLockWaitMs : LockWaitMs();
    // The clock is read before each sleep, so a wait can overrun its bound by about one sleep.
    // With a bound of 100 ms, ten sleeps of 2 ms and four of 20 ms use it up, and the fifteenth
    // call gives up at the latest.
    if (now - connection->m_busySince >= std::chrono::milliseconds(bound))
        return 0;
    // Short sleeps first: most writes of another workstation take a few milliseconds.
    sqlite3_sleep(count < 10 ? 2 : 20);
    return 1;
}

SqliteConnection::~SqliteConnection()
{
    // Pooled statements belong to the pool alone, so they are finalized before the handle is
    // closed. m_presence is a member and is destroyed after this body, so it outlasts the close.
    m_pool.Clear([](PooledStatement& pooled) { sqlite3_finalize(pooled.stmt); });
    if (m_db)
        sqlite3_close_v2(m_db);
}

// The reset ends the statement's hold on the engine, and its locks with it. It does not unbind
// parameters, so these are cleared separately, or the next user of the text could run with old
// values.
void SqliteConnection::Recycle(PooledStatement&& pooled)
{
    sqlite3_reset(pooled.stmt);
    sqlite3_clear_bindings(pooled.stmt);
    // The pool's key is the text the statement itself keeps, copied out before `pooled` is moved
    // away.
    std::string sql(sqlite3_sql(pooled.stmt));
    // What the pool gives back has no owner any more and is finalized here.
    if (auto dropped = m_pool.Keep(std::move(sql), std::move(pooled)))
        sqlite3_finalize(dropped->stmt);
}

// ---- Errors -------------------------------------------------------------------------------

HRESULT SqliteConnection::Fail(HRESULT hr, std::string message, std::int32_t native, std::string sqlState)
{
    // Replaces the whole list, so it holds one failure at a time. A later success does not empty
    // it; ClearErrors does.
    m_errors = {{std::move(message), native, std::move(sqlState)}};
    return hr;
}

// Call it straight after the failing engine call: sqlite3_errmsg tells of the latest call on the
// handle, and another one in between could change the message.
HRESULT SqliteConnection::FailFromEngine(int rc)
{
    const char* message = sqlite3_errmsg(m_db);
    // Extended codes carry the primary one in their low byte: SQLITE_CONSTRAINT_UNIQUE is 2067,
    // and 2067 & 0xFF is 19, SQLITE_CONSTRAINT. The error record still gets the full code.
    const int primary = rc & 0xFF;
    HRESULT hr = E_FAIL;
    std::string state = "HY000";
    switch (primary) {
    case SQLITE_CONSTRAINT:
        hr = DB_E_INTEGRITYVIOLATION;
        state = "23000";
        break;
    case SQLITE_ERROR:
        // SQLITE_ERROR covers faults of many kinds, so only the message text tells a missing table
        // or column from bad syntax.
        if (Contains(message, "no such table")) {
            hr = DB_E_NOTABLE;
            state = "42S02";
        } else if (Contains(message, "no such column")) {
            hr = DB_E_ERRORSINCOMMAND;
            state = "42S22";
        } else {
            hr = DB_E_ERRORSINCOMMAND;
            state = "42000";
        }
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        hr = E_ACCESSDENIED;
        state = "42000";
        break;
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
        hr = DB_E_CANTCONVERTVALUE;
        state = "22018";
        break;
    case SQLITE_NOMEM: hr = E_OUTOFMEMORY; break;
    // Other codes, SQLITE_BUSY among them, stay E_FAIL with the general state HY000.
    default: break;
    }
    return Fail(hr, message ? message : sqlite3_errstr(rc), rc, state);
}

// ---- Statements ---------------------------------------------------------------------------

HRESULT SqliteConnection::PrepareNative(std::string_view sql, std::unique_ptr<Statement>& out)
{
    // Comes before the look into the pool: a statement the caller still held goes back there when
    // destroyed, so preparing the same text again can pick it up at once.
    out.reset();
    auto self = std::static_pointer_cast<SqliteConnection>(shared_from_this());
    // A hit saves the compilation and brings along the column descriptions and the cell memory.
    if (auto pooled = m_pool.Take(sql)) {
        out = std::make_unique<SqliteStatement>(std::move(self), std::move(*pooled));
        return S_OK;
    }
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    // SQLITE_PREPARE_PERSISTENT tells the engine that the statement will be kept for long, as the
    // pool does. `tail` is set to the first byte after the first statement.
    const int rc = sqlite3_prepare_v3(m_db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &stmt, &tail);
    if (rc != SQLITE_OK)
        return FailFromEngine(rc);
    // SQLITE_OK with no statement means that the text held only blanks or comments.
    if (!stmt)
        return Fail(DB_E_ERRORSINCOMMAND, "empty statement", SQLITE_MISUSE, "42000");
    // A string_view need not end in a zero, so the rest is copied by its length before it is read
    // as a C string. For "SELECT 1; SELECT 2" that is 18 - 9 = 9 bytes, " SELECT 2", and the text
    // is refused.
    if (tail && !OnlyTrailing(std::string(tail, sql.data() + sql.size() - tail).c_str())) {
        // No SqliteStatement owns it yet, so it has to be finalized by hand.
        sqlite3_finalize(stmt);
        return Fail(DB_E_ERRORSINCOMMAND, "only one statement may be run at a time", SQLITE_MISUSE, "42000");
    }
    out = std::make_unique<SqliteStatement>(std::move(self), stmt);
    return S_OK;
}

HRESULT SqliteConnection::Prepare(std::string_view sql, std::unique_ptr<Statement>& out)
{
    // Mentions is the cheap screen and IsAlterColumn the real test. Nothing is carried out yet: a
    // fault in carrying out the statement shows at its Execute.
    if (Mentions(sql, "ALTER") && IsAlterColumn(sql)) {
        auto self = std::static_pointer_cast<SqliteConnection>(shared_from_this());
        // The text is copied because the caller's view may be gone by the time the statement runs,
        // and `self` keeps the connection alive until then.
        out = std::make_unique<ActionStatement>([self, text = std::string(sql)] {
            return AlterColumnByRebuild(*self, text);
        });
        return S_OK;
    }
    if (Mentions(sql, "INTO") && IsSelectIntoIn(sql)) {
        auto self = std::static_pointer_cast<SqliteConnection>(shared_from_this());
        out = std::make_unique<ActionStatement>([self, text = std::string(sql)] {
            return SelectIntoByAttach(*self, text);
        });
        return S_OK;
    }
    // The pool is searched by the rewritten text, not by the text the program wrote.
    return PrepareNative(RewriteForSqlite(sql), out);
}

HRESULT SqliteConnection::Execute(std::string_view sql, std::int64_t* rowsAffected)
{
    std::unique_ptr<Statement> statement;
    HRESULT hr = Prepare(sql, statement);
    if (FAILED(hr))
        return hr;
    hr = statement->Execute();
    // On a failure the caller's count is left as it was.
    if (SUCCEEDED(hr) && rowsAffected)
        *rowsAffected = statement->RowsAffected();
    return hr;
}

// Goes through the pool like any other statement, so a BEGIN or COMMIT that is run again and again
// need not be compiled each time.
HRESULT SqliteConnection::ExecNative(std::string_view sql)
{
    std::unique_ptr<Statement> statement;
    const HRESULT hr = PrepareNative(sql, statement);
    return FAILED(hr) ? hr : statement->Execute();
}

HRESULT SqliteConnection::DetachLiveRowsets(SqliteStatement* except)
{
    // Detach unregisters, so walk a copy.
    const std::set<SqliteStatement*> live = m_live;
    for (SqliteStatement* statement : live) {
        if (statement == except)
            continue;
        // Stops at the first rowset that cannot be read in; those after it are still live, so the
        // caller must not go on with its write.
        const HRESULT hr = statement->Detach();
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// ---- Transactions -------------------------------------------------------------------------

bool SqliteConnection::InTransaction() const
{
    // Asks the engine rather than keeping a flag: SQLite can roll a transaction back by itself
    // after some errors, such as a full disk, and a flag would miss that.
    return sqlite3_get_autocommit(m_db) == 0;
}

// Every isolation asked for is met: SQLite transactions are serializable. A writing session
// takes the write lock at the start, so two workstations' transactions queue on the busy
// timeout instead of failing half-way when both try to upgrade a read lock.
HRESULT SqliteConnection::BeginTransaction(Isolation)
{
    if (InTransaction())
        return Fail(E_UNEXPECTED, "a transaction is already running", SQLITE_MISUSE, "25000");
    // A plain BEGIN takes no lock until the first read, which is all a read-only session needs.
    return ExecNative(m_readOnly ? "BEGIN" : "BEGIN IMMEDIATE");
}

HRESULT SqliteConnection::EndTransaction(const char* sql)
{
    if (!InTransaction())
        return Fail(DB_E_NOTRANSACTION, "no transaction is running", SQLITE_MISUSE, "25000");
    // The rowsets are read in while the transaction still stands, so they keep the rows it showed
    // them. If one cannot be read, the COMMIT or ROLLBACK is not run.
    const HRESULT hr = DetachLiveRowsets(nullptr);
    if (FAILED(hr))
        return hr;
    return ExecNative(sql);
}

HRESULT SqliteConnection::SetSavepoint(std::string_view name)
{
    // Outside a transaction SQLite would let SAVEPOINT start one of its own, and releasing it
    // would commit.
    if (!InTransaction())
        return Fail(DB_E_NOTRANSACTION, "no transaction is running", SQLITE_MISUSE, "25000");
    // A savepoint name cannot be bound as a parameter and is joined into the text, so it has to be
    // a plain identifier.
    if (!IsPlainIdentifier(name))
        return Fail(E_INVALIDARG, "not a savepoint name", SQLITE_MISUSE, "42602");
    return ExecNative("SAVEPOINT " + std::string(name));
}

HRESULT SqliteConnection::RollbackToSavepoint(std::string_view name)
{
    if (!InTransaction())
        return Fail(DB_E_NOTRANSACTION, "no transaction is running", SQLITE_MISUSE, "25000");
    if (!IsPlainIdentifier(name))
        return Fail(E_INVALIDARG, "not a savepoint name", SQLITE_MISUSE, "42602");
    // As at the end of a transaction, open rowsets keep the rows they had.
    const HRESULT hr = DetachLiveRowsets(nullptr);
    // The savepoint itself outlives this: it can be rolled back to again, or released.
    return FAILED(hr) ? hr : ExecNative("ROLLBACK TO SAVEPOINT " + std::string(name));
}

HRESULT SqliteConnection::ReleaseSavepoint(std::string_view name)
{
    if (!InTransaction())
        return Fail(DB_E_NOTRANSACTION, "no transaction is running", SQLITE_MISUSE, "25000");
    if (!IsPlainIdentifier(name))
        return Fail(E_INVALIDARG, "not a savepoint name", SQLITE_MISUSE, "42602");
    // A release keeps the changes made since the savepoint, so open rowsets need not be read in
    // first.
    return ExecNative("RELEASE SAVEPOINT " + std::string(name));
}

HRESULT SqliteConnection::Commit()
{
    return EndTransaction("COMMIT");
}

HRESULT SqliteConnection::Rollback()
{
    return EndTransaction("ROLLBACK");
}

// The table and key column are not looked at: the engine keeps one last row id per connection,
// whatever the table. Ask straight after the INSERT, before another one replaces it; it is 0 when
// nothing has been inserted yet.
HRESULT SqliteConnection::LastInsertedKey(std::string_view, std::string_view, std::int64_t& key)
{
    key = sqlite3_last_insert_rowid(m_db);
    return S_OK;
}

// ---- Schema rowsets -----------------------------------------------------------------------

HRESULT SqliteConnection::GetTables(std::vector<SchemaTable>& out)
{
    out.clear();
    std::unique_ptr<Statement> st;
    // The underscore is escaped because LIKE takes it for any one character; unescaped, the
    // pattern would also hide a table called "sqliteXdata".
    HRESULT hr = PrepareNative("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                               "ESCAPE '\\' ORDER BY name",
                               st);
    if (SUCCEEDED(hr))
        hr = st->Execute();
    // DB_S_ENDOFROWSET is a success code too, so the loop has to compare with S_OK.
    while (SUCCEEDED(hr) && st->MoveNext() == S_OK)
        out.push_back({std::string(st->GetText(0))});
    return FAILED(hr) ? hr : S_OK;
}

HRESULT SqliteConnection::GetColumns(std::string_view table, std::vector<SchemaColumn>& out)
{
    out.clear();
    std::unique_ptr<Statement> st;
    HRESULT hr = PrepareNative("SELECT cid, name, type, \"notnull\", pk FROM pragma_table_info(?) ORDER BY cid", st);
    if (SUCCEEDED(hr))
        hr = st->BindText(1, table);
    if (SUCCEEDED(hr))
        hr = st->Execute();
    if (FAILED(hr))
        return hr;
    // AUTOINCREMENT shows only in the table's own text.
    bool autoincrement = false;
    {
        std::unique_ptr<Statement> sql;
        if (SUCCEEDED(PrepareNative("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                                    sql)) &&
            SUCCEEDED(sql->BindText(1, table)) && SUCCEEDED(sql->Execute()) && sql->MoveNext() == S_OK) {
            for (const auto& token : TokenizeSql(sql->GetText(0)))
                if (token.isWord("AUTOINCREMENT"))
                    autoincrement = true;
        }
    }
    while (st->MoveNext() == S_OK) {
        SchemaColumn column;
        // SQLite counts columns from 0, the schema rowset from 1.
        column.ordinal = static_cast<int>(st->GetInt(0)) + 1;
        column.name = std::string(st->GetText(1));
        column.declaredType = std::string(st->GetText(2));
        JetType jet;
        int size = 0;
        if (ParseJetType(column.declaredType, jet, size)) {
            column.type = DbTypeOfJet(jet);
            // Only a text column reports its declared size, for example 50; the other Jet types
            // report 0.
            column.size = jet == JetType::Text ? static_cast<std::uint32_t>(size) : 0;
        }
        const bool primaryKey = st->GetInt(4) != 0;
        column.autoKey = primaryKey && autoincrement && column.type == DBTYPE_I4;
        // SQLite reports such a key as nullable unless NOT NULL is written out, yet it never holds
        // a null.
        column.nullable = st->GetInt(3) == 0 && !column.autoKey;
        out.push_back(std::move(column));
    }
    return S_OK;
}

HRESULT SqliteConnection::GetIndexes(std::string_view table, std::vector<SchemaIndex>& out)
{
    out.clear();
    // The numbered key is the table's row id and has no index of its own: report it as the
    // primary key, as the file database does.
    std::vector<SchemaColumn> columns;
    HRESULT hr = GetColumns(table, columns);
    if (FAILED(hr))
        return hr;
    for (const auto& column : columns)
        if (column.autoKey)
            out.push_back({"PrimaryKey", true, true, {column.name}});

    std::unique_ptr<Statement> list;
    hr = PrepareNative("SELECT name, \"unique\", origin FROM pragma_index_list(?) ORDER BY name", list);
    if (SUCCEEDED(hr))
        hr = list->BindText(1, table);
    if (SUCCEEDED(hr))
        hr = list->Execute();
    if (FAILED(hr))
        return hr;
    std::unique_ptr<Statement> info;
    // Prepared once and run again for each index, with the index name bound anew.
    hr = PrepareNative("SELECT name FROM pragma_index_info(?) ORDER BY seqno", info);
    if (FAILED(hr))
        return hr;
    while (list->MoveNext() == S_OK) {
        SchemaIndex index;
        index.name = std::string(list->GetText(0));
        index.unique = list->GetInt(1) != 0;
        // The origin is "pk" for a primary key, "u" for a UNIQUE constraint and "c" for CREATE
        // INDEX.
        index.primaryKey = list->GetText(2) == "pk";
        // An index with a key on an expression is left out, as on the server: the schema
        // rowsets name columns (a copy of a schema makes its indexes from them), and the
        // databases that have such indexes make them themselves.
        bool onExpression = false;
        if (SUCCEEDED(info->BindText(1, index.name)) && SUCCEEDED(info->Execute()))
            while (info->MoveNext() == S_OK) {
                // The engine gives no column name for a key on an expression, so one null marks
                // the whole index.
                onExpression = onExpression || info->IsNull(0);
                index.columns.emplace_back(info->GetText(0));
            }
        if (!onExpression)
            out.push_back(std::move(index));
    }
    // The numbered key was put in ahead of the query's rows, so the list is sorted again as a
    // whole.
    std::sort(out.begin(), out.end(), [](const SchemaIndex& a, const SchemaIndex& b) { return a.name < b.name; });
    return S_OK;
}

HRESULT SqliteConnection::GetCatalogs(std::vector<std::string>& out)
{
    // SQLite's own name for the database a connection was opened on; attached files are not
    // listed.
    out = {"main"};
    return S_OK;
}

HRESULT OpenSqliteConnection(const ConnectParams& params, std::shared_ptr<Connection>& out, ErrorRecords* errors)
{
    return SqliteConnection::Open(params, out, errors);
}

} // namespace db
