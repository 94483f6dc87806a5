#include "db/PgConnection.h"

#include "db/PgConnectOptions.h"
#include "db/PgDialect.h"
#include "db/PgStatement.h"
#include "db/PgValues.h"
#include "db/TextMemo.h"
#include "db/LockWait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <regex>

namespace db {

namespace {

// As long as the other server's provider waits for a login by default.
constexpr int kConnectTimeoutSeconds = 15;
constexpr const char* kSavepoint = "stmt_guard";
// Statement savepoints kept open inside a caller's savepoint: each level of a statement that wrote
// holds an entry of the server's lock table, which all sessions share (64 per connection by
// default). Past this many the guards are released into one another again.
constexpr unsigned kMaxNestedGuards = 1000;

bool StartsWithWord(std::string_view sql, std::initializer_list<std::string_view> words)
{
    for (const SqlToken& t : TokenizeSql(sql.substr(0, 64))) {
        if (t.is(SqlToken::Space) || t.is(SqlToken::Comment))
            continue;
        for (std::string_view w : words)
            if (t.isWord(w))
                return true;
        return false;
    }
    return false;
}

// A connection failure as an error record. The message was asked for in the verbose form
// so that it carries the server's SQL state ("FATAL:  28P01: password authentication
// failed ..."), which is the same whatever language the server speaks.
ErrorRecord ConnectErrorRecord(PGconn* conn)
{
    std::string text = conn ? PQerrorMessage(conn) : "out of memory";
    ErrorRecord rec;
    static const std::regex state(R"(:\s+((?=[A-Z]*[0-9])[0-9A-Z]{5}):\s)"); // "FATAL:" is no state
    std::smatch m;
    if (std::regex_search(text, m, state)) {
        rec.sqlState = m[1];
        text.erase(static_cast<size_t>(m.position(1)), 7); // "28P01: "
    }
    const size_t location = text.find("\nLOCATION:");
    if (location != std::string::npos)
        text.erase(location);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    rec.message = text;
    return rec;
}

// Waits for the connection to be made, up to the deadline.
bool CompleteConnect(PGconn* conn)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kConnectTimeoutSeconds);
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK) {
        if (state == PGRES_POLLING_FAILED)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fd{PQsocket(conn), static_cast<short>(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (fd.fd < 0)
            return false;
        const int ready = poll(&fd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready > 0)
            state = PQconnectPoll(conn);
    }
    return true;
}

void IgnoreNotice(void*, const char*) {}

// libpq keeps the password for a reconnect, which this provider never does.
void ForgetPassword(PGconn* conn)
{
    if (char* pw = PQpass(conn)) {
        volatile char* p = pw;
        for (size_t i = 0, n = std::strlen(pw); i < n; ++i)
            p[i] = 0;
    }
}

std::string Cell(const PGresult* r, int row, int col)
{
    return PQgetisnull(r, row, col) ? std::string() : std::string(PQgetvalue(r, row, col));
}

} // namespace

ErrorRecord PgErrorRecord(const PGresult* r, PGconn* conn)
{
    ErrorRecord rec;
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (state)
        rec.sqlState = state;
    // A text longer than its declared length breaks the length check that stands for the
    // length: report it as the other engines do, as data too long for the column.
    const char* constraint = r ? PQresultErrorField(r, PG_DIAG_CONSTRAINT_NAME) : nullptr;
    if (rec.sqlState == "23514" && constraint && std::string_view(constraint).ends_with("_len"))
        rec.sqlState = "22001";
    if (primary) {
        rec.message = primary;
        if (const char* detail = PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL))
            rec.message += std::string("\n") + detail;
    } else {
        rec.message = r && *PQresultErrorMessage(r) ? PQresultErrorMessage(r) : PQerrorMessage(conn);
        while (!rec.message.empty() && rec.message.back() == '\n')
            rec.message.pop_back();
    }
    if (rec.message.empty())
        rec.message = "connection to the server lost";
    return rec;
}

HRESULT HResultOfSqlState(std::string_view s)
{
    if (s == "42P01")
        return DB_E_NOTABLE;
    if (s == "42501")
        return E_ACCESSDENIED;
    if (s.substr(0, 2) == "42")
        return DB_E_ERRORSINCOMMAND;
    if (s.substr(0, 2) == "23")
        return DB_E_INTEGRITYVIOLATION;
    if (s.substr(0, 2) == "22")
        return DB_E_CANTCONVERTVALUE;
    if (s.substr(0, 2) == "28")
        return DB_SEC_E_AUTH_FAILED;
    return E_FAIL;
}

HRESULT PgConnection::Open(const ConnectParams& params, std::shared_ptr<Connection>& out, ErrorRecords* errors)
{
    out.reset();
    PGconn* conn = nullptr;
    {
        const PgConnectOptions options(params);
        conn = PQconnectStartParams(options.keywords(), options.values(), 0);
    } // the options' copy of the password is wiped here
    if (conn && PQstatus(conn) != CONNECTION_BAD) {
        PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
        PQsetNoticeProcessor(conn, &IgnoreNotice, nullptr);
    }
    if (!conn || PQstatus(conn) == CONNECTION_BAD || !CompleteConnect(conn)) {
        ErrorRecord rec = ConnectErrorRecord(conn);
        const bool refused = rec.sqlState.substr(0, 2) == "28" || (conn && PQconnectionNeedsPassword(conn));
        if (rec.message.empty() || (conn && PQstatus(conn) != CONNECTION_BAD))
            rec.message = "timeout expired while connecting to the server";
        if (errors)
            *errors = {rec};
        if (conn) {
            ForgetPassword(conn);
            PQfinish(conn);
        }
        return refused ? DB_SEC_E_AUTH_FAILED : E_FAIL;
    }
    ForgetPassword(conn);
    PQsetErrorVerbosity(conn, PQERRORS_DEFAULT);
    // Every lock wait is bounded (rows, and the numbering's advisory locks): past it the
    // statement fails with lock_not_available and the user is told, instead of a window that
    // hangs for as long as another workstation keeps its transaction open.
    const std::string bound = "SET lock_timeout = " + std::to_string(LockWaitMs());
    PgResultPtr set(PQexec(conn, bound.c_str()), &PQclear);
    auto connection = std::make_shared<PgConnection>(conn);
    connection->m_params = params;
    out = std::move(connection);
    return S_OK;
}

bool PgConnection::EnsureConnected()
{
    if (PQstatus(m_conn) == CONNECTION_OK)
        return true;
    if (m_inTransaction)
        return false;
    std::shared_ptr<Connection> fresh;
    if (FAILED(Open(m_params, fresh, nullptr)))
        return false;
    // The new connection's handle taken; the lost one goes with the object that takes it.
    std::swap(m_conn, static_cast<PgConnection&>(*fresh).m_conn);
    fresh.reset();
    ++m_generation;
    m_savepointSet = m_savepointStale = false;
    ForgetSavepoints();
    m_helpersEnsured = false;
    // What the lost session had prepared went with it.
    m_preparedPool.Clear([](const std::string&) {});
    m_tableColumns.clear();
    m_indexedNotNullRead = false;
    m_indexedNotNull.clear();
    for (const std::string& sql : m_settings.Statements())
        PQclear(PQexec(m_conn, sql.c_str()));
    return true;
}

void PgConnection::NoteLost(const char* sqlState)
{
    if (PQstatus(m_conn) != CONNECTION_BAD || m_errors.empty())
        return;
    std::string& state = m_errors.front().sqlState;
    // The server's own word that it is shutting down says as much.
    if (std::strcmp(sqlState, "08007") == 0 || state.rfind("57P0", 0) != 0)
        state = sqlState;
}

PgConnection::PgConnection(PGconn* conn) : m_conn(conn) {}

PgConnection::~PgConnection()
{
    PQfinish(m_conn);
}

bool PgConnection::Succeeded(const PGresult* r)
{
    const ExecStatusType s = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_EMPTY_QUERY;
}

HRESULT PgConnection::Fail(const PGresult* r)
{
    m_errors = {PgErrorRecord(r, m_conn)};
    NoteLost("08006");
    return m_errors.front().sqlState.empty() ? E_FAIL : HResultOfSqlState(m_errors.front().sqlState);
}

HRESULT PgConnection::Fail(HRESULT hr, std::string message)
{
    m_errors = {{std::move(message), 0, ""}};
    return hr;
}

namespace {

// The results of one command sent: the first failure among them, else the last (as PQexec
// gives them); null when there was none. Stops at the null that ends the command's results.
PgResultPtr CommandResult(PGconn* conn)
{
    PgResultPtr kept(nullptr, &PQclear);
    while (PGresult* next = PQgetResult(conn)) {
        PgResultPtr r(next, &PQclear);
        if (!kept || PgConnection::Succeeded(kept.get()))
            kept = std::move(r);
    }
    return kept;
}

} // namespace

PgResultPtr PgConnection::RunAlone(const std::function<int()>& send)
{
    if (!send())
        return PgResultPtr(nullptr, &PQclear);
    return CommandResult(m_conn);
}

// Inside a caller's savepoint the statement savepoints are not released but nest, each inside
// the last: a row locked in a released subtransaction stays held until the whole transaction
// ends for a session that queued for it (the server then waits for the top transaction), even
// once the caller's savepoint around it was rolled back. Nested, they all end with the caller's
// savepoint, and a rollback to it frees at once whoever waits for what the attempt locked.
bool PgConnection::NestsGuard() const
{
    return !m_callerSavepoints.empty() && m_nestedGuards < kMaxNestedGuards;
}

void PgConnection::ForgetSavepoints()
{
    m_callerSavepoints.clear();
    m_nestedGuards = 0;
}

// The savepoint's move and the statement go to the server together, as one pipeline: one round
// trip where there were two. The server runs them in order and skips the rest of the pipeline
// after the first that fails, so a statement never runs without its savepoint.
PgResultPtr PgConnection::RunAfterGuard(const std::function<int()>& send, bool& guardFailed)
{
    const std::string release = std::string("RELEASE SAVEPOINT ") + kSavepoint;
    const std::string set = std::string("SAVEPOINT ") + kSavepoint;
    const bool nests = NestsGuard();
    std::vector<const std::string*> guards;
    if (m_savepointSet && !nests)
        guards.push_back(&release);
    guards.push_back(&set);
    PgResultPtr guard(nullptr, &PQclear), statement(nullptr, &PQclear);
    if (PQenterPipelineMode(m_conn) == 1) {
        std::size_t sent = 0;
        while (sent < guards.size() &&
               PQsendQueryParams(m_conn, guards[sent]->c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1)
            ++sent;
        const bool statementSent = sent == guards.size() && send() == 1;
        PQpipelineSync(m_conn);
        for (std::size_t i = 0; i < sent; ++i)
            if (PgResultPtr r = CommandResult(m_conn); !guard || Succeeded(guard.get()))
                guard = std::move(r);
        if (statementSent)
            statement = CommandResult(m_conn);
        // The sync's own result ends the pipeline.
        for (PGresult* r = PQgetResult(m_conn); r; r = PQgetResult(m_conn)) {
            const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
            if (sync)
                break;
        }
        PQexitPipelineMode(m_conn);
        if (sent < guards.size() && Succeeded(guard.get()))
            guard.reset(); // a guard that could not be sent: the connection's failure
    } else {
        // A connection that cannot take a pipeline: the savepoint first, then the statement.
        guard.reset(PQexec(m_conn, m_savepointSet && !nests ? (release + "; " + set).c_str() : set.c_str()));
        if (Succeeded(guard.get()))
            statement = RunAlone(send);
    }
    guardFailed = !Succeeded(guard.get());
    if (guardFailed)
        return guard;
    if (nests)
        ++m_nestedGuards;
    m_savepointSet = true;
    m_savepointStale = false;
    return statement;
}

PgResultPtr PgConnection::RunGuarded(const std::function<int()>& send)
{
    if (!EnsureConnected())
        return PgResultPtr(nullptr, &PQclear);
    if (!m_inTransaction)
        return RunAlone(send);
    bool guardFailed = false;
    PgResultPtr r = m_savepointSet && !m_savepointStale ? RunAlone(send) : RunAfterGuard(send, guardFailed);
    if (guardFailed)
        return r;
    if (Succeeded(r.get())) {
        m_savepointStale = true;
    } else {
        PgResultPtr back(PQexec(m_conn, (std::string("ROLLBACK TO SAVEPOINT ") + kSavepoint).c_str()), &PQclear);
        (void)back; // if even this fails the connection is gone, and the next call says so
    }
    return r;
}

PgResultPtr PgConnection::Query(const std::string& sql, const std::vector<const char*>& params)
{
    return RunGuarded([&] {
        return PQsendQueryParams(m_conn, sql.c_str(), static_cast<int>(params.size()), nullptr, params.data(),
                                 nullptr, nullptr, 0);
    });
}

HRESULT PgConnection::ExecuteRaw(const std::string& sql)
{
    const PgResultPtr r = Query(sql);
    return Succeeded(r.get()) ? S_OK : Fail(r.get());
}

std::string PgConnection::NextStatementName()
{
    return "stmt_" + std::to_string(++m_nextStatement);
}

std::string PgConnection::TakePreparedStatement(const std::string& sql)
{
    auto name = m_preparedPool.Take(sql);
    return name ? std::move(*name) : std::string();
}

void PgConnection::KeepPreparedStatement(std::string sql, std::string name)
{
    if (auto dropped = m_preparedPool.Keep(std::move(sql), std::move(name)))
        PQclear(PQexec(m_conn, ("DEALLOCATE " + *dropped).c_str()));
}

// After DDL the kept statements may name a table made again with other column types, and the
// server would run them with the old parameter types: they are deallocated with the cache.
void PgConnection::ForgetSchemaCache()
{
    m_tableColumns.clear();
    m_serverForms = {};
    m_indexedNotNullRead = false;
    m_indexedNotNull.clear();
    const bool connected = PQstatus(m_conn) == CONNECTION_OK;
    m_preparedPool.Clear([this, connected](const std::string& name) {
        if (connected)
            PQclear(PQexec(m_conn, ("DEALLOCATE " + name).c_str()));
    });
}

void PgConnection::EnsureHelpersFor(bool createsOrAlters)
{
    if (m_helpersEnsured || !createsOrAlters)
        return;
    // Tables declare citext and the yes/no domain, which a database made by hand lacks.
    // A user who may not create them gets the statement's own error instead.
    m_helpersEnsured = true;
    const ErrorRecords kept = m_errors;
    for (const std::string& helper : PgHelperStatements())
        if (FAILED(ExecuteRaw(helper)))
            break;
    m_errors = kept;
}

bool PgConnection::IndexedNotNull(std::string_view table, std::string_view column)
{
    if (!m_indexedNotNullRead) {
        m_indexedNotNullRead = true;
        // The program's indexes sort nulls first going up and are not among them.
        const ErrorRecords kept = m_errors; // a lookup that fails is no failure of the caller's
        const PgResultPtr r = Query(kPgIndexedNotNullSql);
        if (Succeeded(r.get()))
            for (int i = 0; i < PQntuples(r.get()); ++i)
                m_indexedNotNull.insert(std::string(PQgetvalue(r.get(), i, 0)) + "." + PQgetvalue(r.get(), i, 1));
        m_errors = kept;
    }
    std::string key;
    key.reserve(table.size() + column.size() + 1);
    key.append(table).append(".").append(column);
    return m_indexedNotNull.count(key) != 0;
}

std::string PgConnection::RewriteText(std::string_view sql)
{
    return RewriteForPostgres(sql, [this](std::string_view table, std::string_view column) {
        return IndexedNotNull(table, column);
    });
}

PgConnection::ServerForm PgConnection::ServerText(std::string_view sql)
{
    return m_serverForms.Get(sql, [this](std::string_view text) {
        ServerForm form;
        form.text = NumberPgParameters(RewriteText(text), form.count);
        form.createsOrAlters = StartsWithWord(form.text, {"CREATE", "ALTER"});
        form.ddl = form.createsOrAlters || StartsWithWord(form.text, {"DROP"});
        return form;
    });
}

HRESULT PgConnection::Prepare(std::string_view sql, std::unique_ptr<Statement>& out)
{
    out.reset();
    if (!EnsureConnected())
        return Fail(nullptr);
    ServerForm form = ServerText(sql);
    EnsureHelpersFor(form.createsOrAlters);
    return PgStatement::Create(std::static_pointer_cast<PgConnection>(shared_from_this()), std::move(form.text),
                               form.count, form.ddl, out);
}

HRESULT PgConnection::Execute(std::string_view sql, std::int64_t* rowsAffected)
{
    int count = 0;
    const std::string text = NumberPgParameters(RewriteText(sql), count);
    EnsureHelpersFor(StartsWithWord(text, {"CREATE", "ALTER"}));
    const PgResultPtr r = Query(text);
    if (!Succeeded(r.get()))
        return Fail(r.get());
    m_settings.Note(text);
    if (rowsAffected)
        *rowsAffected = std::atoll(PQcmdTuples(r.get()));
    if (StartsWithWord(text, {"CREATE", "ALTER", "DROP"}))
        ForgetSchemaCache();
    return S_OK;
}

// ---- Transactions ------------------------------------------------------------------

HRESULT PgConnection::BeginTransaction(Isolation isolation)
{
    if (m_inTransaction)
        return Fail(E_UNEXPECTED, "a transaction is already running");
    if (!EnsureConnected())
        return Fail(nullptr);
    const char* sql = isolation == Isolation::ReadCommitted ? "BEGIN ISOLATION LEVEL READ COMMITTED" : "BEGIN";
    const PgResultPtr r(PQexec(m_conn, sql), &PQclear);
    if (!Succeeded(r.get()))
        return Fail(r.get());
    m_inTransaction = true;
    m_savepointSet = m_savepointStale = false;
    ForgetSavepoints();
    return S_OK;
}

// The caller's savepoints are set outside the statement savepoint: releasing that one
// before the next statement would also end every savepoint set after it. Setting one
// first releases the statement savepoint (the statements since it stay done); rolling
// back to or releasing one ends the statement savepoint set after it.
HRESULT PgConnection::RunSavepointCommand(const char* verb, std::string_view name)
{
    if (!m_inTransaction)
        return Fail(DB_E_NOTRANSACTION, "no transaction is running");
    if (!IsPlainIdentifier(name))
        return Fail(E_INVALIDARG, "not a savepoint name");
    std::string sql = std::string(verb) + " " + std::string(name);
    const bool sets = std::strcmp(verb, "SAVEPOINT") == 0;
    const bool releases = std::strcmp(verb, "RELEASE SAVEPOINT") == 0;
    const auto it = std::find_if(m_callerSavepoints.rbegin(), m_callerSavepoints.rend(),
                                 [&](const CallerSavepoint& s) { return s.name == name; });
    const bool known = !sets && it != m_callerSavepoints.rend();
    // A savepoint inside another of the caller's, with work done in it, is not released on the
    // server but left open, nested, until the outer one ends: released, what it locked would stay
    // held for those queued for it even once the outer one is rolled back (as a statement
    // savepoint's would). The caller has it ended all the same; a name set again later means the
    // newest savepoint of that name, as the server resolves it.
    if (releases && known && std::next(it) != m_callerSavepoints.rend() && m_nestedGuards > it->guardsBefore &&
        m_nestedGuards < kMaxNestedGuards) {
        m_callerSavepoints.erase(std::next(it).base(), m_callerSavepoints.end());
        ++m_nestedGuards; // its own level stays
        m_savepointSet = m_savepointStale = false;
        return S_OK;
    }
    // One round trip: the server runs both or stops at the first that fails. Inside a caller's
    // savepoint the statement savepoint stays open, the new one nested in it.
    if (m_savepointSet && sets && m_callerSavepoints.empty())
        sql = std::string("RELEASE SAVEPOINT ") + kSavepoint + "; " + sql;
    const PgResultPtr r(PQexec(m_conn, sql.c_str()), &PQclear);
    if (!Succeeded(r.get()))
        return Fail(r.get());
    m_savepointSet = m_savepointStale = false;
    if (sets) {
        m_callerSavepoints.push_back({std::string(name), m_nestedGuards});
        return S_OK;
    }
    // Rolling back to a savepoint keeps it and ends those set after it; releasing it ends it too.
    if (known) {
        m_nestedGuards = it->guardsBefore;
        m_callerSavepoints.erase(releases ? std::next(it).base() : it.base(), m_callerSavepoints.end());
    }
    return S_OK;
}

HRESULT PgConnection::SetSavepoint(std::string_view name)
{
    return RunSavepointCommand("SAVEPOINT", name);
}

HRESULT PgConnection::RollbackToSavepoint(std::string_view name)
{
    return RunSavepointCommand("ROLLBACK TO SAVEPOINT", name);
}

HRESULT PgConnection::ReleaseSavepoint(std::string_view name)
{
    return RunSavepointCommand("RELEASE SAVEPOINT", name);
}

HRESULT PgConnection::Commit()
{
    if (!m_inTransaction)
        return Fail(DB_E_NOTRANSACTION, "no transaction is running");
    m_inTransaction = false;
    ForgetSavepoints();
    // Lost before the commit: nothing of the transaction was kept.
    if (PQstatus(m_conn) != CONNECTION_OK)
        return Fail(nullptr);
    PgResultPtr r(nullptr, &PQclear);
    RunCommitSendingHook();
    const bool sent = PQsendQuery(m_conn, "COMMIT") == 1;
    if (sent) {
        RunCommitSentHook();
        r = CommandResult(m_conn);
    }
    if (!Succeeded(r.get())) {
        const HRESULT hr = Fail(r.get());
        // Lost once the commit was sent: the server may have kept the transaction or not.
        if (sent)
            NoteLost("08007");
        return hr;
    }
    // A transaction the server had already given up ends in a rollback, reported as success.
    if (std::strcmp(PQcmdStatus(r.get()), "ROLLBACK") == 0)
        return Fail(E_FAIL, "the transaction was rolled back");
    return S_OK;
}

HRESULT PgConnection::Rollback()
{
    if (!m_inTransaction)
        return Fail(DB_E_NOTRANSACTION, "no transaction is running");
    m_inTransaction = false;
    ForgetSavepoints();
    m_helpersEnsured = false; // they may have been made inside the transaction
    // A lost connection took the transaction with it on the server.
    if (PQstatus(m_conn) != CONNECTION_OK)
        return S_OK;
    const PgResultPtr r(PQexec(m_conn, "ROLLBACK"), &PQclear);
    return Succeeded(r.get()) ? S_OK : Fail(r.get());
}

HRESULT PgConnection::LastInsertedKey(std::string_view table, std::string_view keyColumn, std::int64_t& key)
{
    // currval is the value this session drew last, whatever other sessions insert.
    const std::string t = QuoteIdentifier(PgFoldIdentifier(table));
    const std::string c = PgFoldIdentifier(keyColumn);
    const PgResultPtr r = Query("SELECT currval(pg_catalog.pg_get_serial_sequence($1, $2))", {t.c_str(), c.c_str()});
    if (!Succeeded(r.get()))
        return Fail(r.get());
    if (PQntuples(r.get()) != 1 || PQgetisnull(r.get(), 0, 0))
        return Fail(E_FAIL, "the column is not a key numbered by the database");
    key = std::atoll(PQgetvalue(r.get(), 0, 0));
    return S_OK;
}

// ---- Schema rowsets ----------------------------------------------------------------

HRESULT PgConnection::GetTables(std::vector<SchemaTable>& out)
{
    out.clear();
    const PgResultPtr r = Query("SELECT c.relname FROM pg_catalog.pg_class c "
                                "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                "WHERE c.relkind IN ('r', 'p') AND n.nspname <> 'information_schema' "
                                "AND n.nspname NOT LIKE 'pg\\_%' AND pg_catalog.pg_table_is_visible(c.oid) "
                                "ORDER BY c.relname");
    if (!Succeeded(r.get()))
        return Fail(r.get());
    for (int i = 0; i < PQntuples(r.get()); ++i)
        out.push_back({Cell(r.get(), i, 0)});
    return S_OK;
}

HRESULT PgConnection::LoadColumns(const std::string& where, const std::vector<const char*>& params,
                                  std::vector<SchemaColumn>& out)
{
    out.clear();
    // The declared length of a text is the bound of its char_length check (see PgDialect.h);
    // a varchar made elsewhere keeps it in its type modifier.
    const PgResultPtr r = Query(
        "SELECT a.attnum, a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod), "
        "CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE a.atttypid END, a.atttypmod, "
        "a.attnotnull, (a.attidentity <> '' OR "
        "COALESCE(pg_catalog.pg_get_expr(d.adbin, d.adrelid), '') LIKE 'nextval(%'), "
        "(SELECT substring(pg_catalog.pg_get_constraintdef(k.oid) from 'char_length\\(.*\\) <= (\\d+)') "
        "FROM pg_catalog.pg_constraint k WHERE k.conrelid = a.attrelid AND k.contype = 'c' "
        "AND k.conkey = ARRAY[a.attnum] AND pg_catalog.pg_get_constraintdef(k.oid) LIKE '%char_length%' "
        "ORDER BY k.conname LIMIT 1), t.typname "
        "FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
        "JOIN pg_catalog.pg_type t ON t.oid = a.atttypid "
        "LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
        "WHERE a.attnum > 0 AND NOT a.attisdropped AND " +
            where + " ORDER BY a.attnum",
        params);
    if (!Succeeded(r.get()))
        return Fail(r.get());
    for (int i = 0; i < PQntuples(r.get()); ++i) {
        SchemaColumn col;
        std::uint32_t number = 0;
        ParseDeclaredSize(Cell(r.get(), i, 0), number);
        col.ordinal = static_cast<int>(number); // attribute number (a smallint); callers renumber
        col.name = Cell(r.get(), i, 1);
        col.declaredType = Cell(r.get(), i, 2);
        const auto typeOid = static_cast<unsigned>(std::strtoul(PQgetvalue(r.get(), i, 3), nullptr, 10));
        // A type modifier is an int; -1 (none) and anything unreadable give no size.
        std::uint32_t typmod = 0;
        const bool haveTypmod = ParseDeclaredSize(Cell(r.get(), i, 4), typmod);
        const std::string typeName = Cell(r.get(), i, 8);
        col.type = typeName == kPgYesNoType ? DBTYPE_BOOL : typeName == kPgByteType ? DBTYPE_UI1 : DbTypeOfPg(typeOid);
        col.nullable = Cell(r.get(), i, 5) != "t";
        col.autoKey = Cell(r.get(), i, 6) == "t";
        // Sizes beyond any text a column can hold count as no bound.
        std::uint32_t bound = 0;
        if (!PQgetisnull(r.get(), i, 7))
            col.size = ParseDeclaredSize(Cell(r.get(), i, 7), bound) ? bound : 0;
        else if ((typeOid == pgoid::kVarchar || typeOid == pgoid::kBpchar) && haveTypmod && typmod > 4)
            col.size = typmod - 4;
        out.push_back(std::move(col));
    }
    return S_OK;
}

HRESULT PgConnection::GetColumns(std::string_view table, std::vector<SchemaColumn>& out)
{
    const std::string name = PgFoldIdentifier(table);
    const HRESULT hr = LoadColumns("c.relname = $1 AND c.relkind IN ('r', 'p') AND "
                                   "pg_catalog.pg_table_is_visible(c.oid)",
                                   {name.c_str()}, out);
    for (size_t i = 0; i < out.size(); ++i)
        out[i].ordinal = static_cast<int>(i) + 1; // dropped columns leave gaps in the numbers
    return hr;
}

const std::vector<SchemaColumn>* PgConnection::TableColumns(unsigned tableOid)
{
    auto it = m_tableColumns.find(tableOid);
    if (it != m_tableColumns.end())
        return &it->second;
    std::vector<SchemaColumn> loaded;
    const std::string oid = std::to_string(tableOid);
    const ErrorRecords kept = m_errors; // a lookup that fails is no failure of the caller's
    if (FAILED(LoadColumns("a.attrelid = $1::oid", {oid.c_str()}, loaded))) {
        m_errors = kept;
        return nullptr;
    }
    // By attribute number, as results name their source columns.
    std::vector<SchemaColumn> byNumber;
    for (auto& col : loaded) {
        const auto at = static_cast<size_t>(col.ordinal);
        if (byNumber.size() <= at)
            byNumber.resize(at + 1);
        byNumber[at] = std::move(col);
    }
    return &m_tableColumns.emplace(tableOid, std::move(byNumber)).first->second;
}

HRESULT PgConnection::GetIndexes(std::string_view table, std::vector<SchemaIndex>& out)
{
    out.clear();
    const std::string name = PgFoldIdentifier(table);
    // Indexes on columns alone: one with a key on an expression has no column to name there (the
    // schema rowsets name columns; the databases that have such indexes make them themselves).
    const PgResultPtr r = Query("SELECT i.relname, x.indisunique, x.indisprimary, a.attname "
                                "FROM pg_catalog.pg_index x "
                                "JOIN pg_catalog.pg_class c ON c.oid = x.indrelid "
                                "JOIN pg_catalog.pg_class i ON i.oid = x.indexrelid "
                                "CROSS JOIN LATERAL pg_catalog.generate_subscripts(x.indkey, 1) AS k(pos) "
                                "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum = x.indkey[k.pos] "
                                "WHERE c.relname = $1 AND pg_catalog.pg_table_is_visible(c.oid) "
                                "AND k.pos < x.indnkeyatts AND x.indexprs IS NULL "
                                "ORDER BY x.indisprimary DESC, i.relname, k.pos",
                                {name.c_str()});
    if (!Succeeded(r.get()))
        return Fail(r.get());
    for (int i = 0; i < PQntuples(r.get()); ++i) {
        // The key's index goes first under the name the file database gives it.
        const bool primary = Cell(r.get(), i, 2) == "t";
        const std::string index = primary ? "PrimaryKey" : Cell(r.get(), i, 0);
        if (out.empty() || out.back().name != index)
            out.push_back({index, Cell(r.get(), i, 1) == "t", primary, {}});
        out.back().columns.push_back(Cell(r.get(), i, 3));
    }
    return S_OK;
}

HRESULT PgConnection::GetCatalogs(std::vector<std::string>& out)
{
    out.clear();
    const PgResultPtr r = Query("SELECT datname FROM pg_catalog.pg_database WHERE datallowconn AND NOT datistemplate "
                                "AND pg_catalog.has_database_privilege(datname, 'CONNECT') ORDER BY datname");
    if (!Succeeded(r.get()))
        return Fail(r.get());
    for (int i = 0; i < PQntuples(r.get()); ++i)
        out.push_back(Cell(r.get(), i, 0));
    return S_OK;
}

} // namespace db
