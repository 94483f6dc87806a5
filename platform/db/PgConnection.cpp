#include "db/PgConnection.h"

#include "db/PgConnectOptions.h"
#include "db/PgDialect.h"
#include "db/PgStatement.h"
#include "db/PgValues.h"
#include "db/TextMemo.h"
#include "db/LockWait.h"
#include "db/KeptReplay.h"
#include "db/Parking.h"
#include "db/LostWork.h"
#include "db/Session.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <thread>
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

// How much of a transaction is kept to be run again, in memory: past it, a lost connection loses
// the transaction as it did before anything was kept. Bounded by memory, not by a count, so that a
// document of a few thousand rows stays within it.
constexpr std::size_t kMaxKeptBytes = 64u << 20;

// The words of a statement's text, upper case, up to `count` (comments and blanks skipped).
std::vector<std::string> Words(std::string_view sql, std::size_t count)
{
    std::vector<std::string> out;
    for (const SqlToken& t : TokenizeSql(sql.substr(0, 256))) {
        if (out.size() == count)
            break;
        if (t.is(SqlToken::Space) || t.is(SqlToken::Comment))
            continue;
        std::string word(t.text);
        for (char& c : word)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out.push_back(std::move(word));
    }
    return out;
}

bool Contains(const std::string& upper, std::string_view what)
{
    return upper.find(what) != std::string::npos;
}

// What a statement of a transaction is to the work kept of it: nothing (it neither writes nor
// locks, or what it sets lasts beyond the transaction), kept with the rows it meets compared when
// run again, kept without (a setting of the transaction's own, a lock on a table), or a statement
// that cannot be run again (DDL, a read that skips locked rows and may take others).
enum class KeepAs { No, Compared, Uncompared, Never };

KeepAs KeepOfStatement(std::string_view sql)
{
    const std::vector<std::string> words = Words(sql, 3);
    if (words.empty())
        return KeepAs::No;
    const std::string& verb = words[0] == "(" && words.size() > 1 ? words[1] : words[0];
    // Its words in one line, upper case, a blank apart (texts and comments left out).
    std::string upper = " ";
    bool writes = false; // a word of a write (a WITH's data-modifying part)
    for (const SqlToken& t : TokenizeSql(sql)) {
        if (t.is(SqlToken::Space) || t.is(SqlToken::Comment) || t.is(SqlToken::String))
            continue;
        for (const char c : t.text)
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        upper += ' ';
        writes = writes || t.isWord("INSERT") || t.isWord("UPDATE") || t.isWord("DELETE");
    }
    if (verb == "WITH" && writes)
        return Contains(upper, " ON CONFLICT ") ? KeepAs::Uncompared : KeepAs::Compared;
    if (verb == "INSERT" || verb == "UPDATE" || verb == "DELETE")
        return Contains(upper, " ON CONFLICT ") ? KeepAs::Uncompared : KeepAs::Compared;
    if (verb == "SELECT" || verb == "WITH" || verb == "VALUES" || verb == "TABLE") {
        if (Contains(upper, " SKIP LOCKED "))
            return KeepAs::Never;
        // A row lock, or a lock of the transaction's own (a numbering's advisory lock).
        return Contains(upper, " FOR UPDATE ") || Contains(upper, " FOR SHARE ") ||
                       Contains(upper, " FOR NO KEY UPDATE ") || Contains(upper, " FOR KEY SHARE ") ||
                       Contains(upper, "_XACT_LOCK")
                   ? KeepAs::Compared
                   : KeepAs::No;
    }
    if (verb == "SET")
        return words.size() > 1 && (words[1] == "LOCAL" || words[1] == "TRANSACTION" || words[1] == "CONSTRAINTS")
                   ? KeepAs::Uncompared
                   : KeepAs::No;
    if (verb == "LOCK")
        return KeepAs::Uncompared;
    // The caller's savepoints are kept apart; the transaction's own ends and what only shows
    // change no row.
    for (const char* none : {"SHOW", "SAVEPOINT", "RELEASE", "ROLLBACK", "COMMIT", "BEGIN", "START", "EXPLAIN",
                             "DEALLOCATE", "PREPARE"})
        if (verb == none)
            return KeepAs::No;
    return KeepAs::Never;
}

// The table an INSERT writes, folded as the server names it (empty for another statement).
std::string InsertTarget(std::string_view sql)
{
    std::vector<SqlToken> words;
    for (SqlToken& t : TokenizeSql(sql.substr(0, 256))) {
        if (t.is(SqlToken::Space) || t.is(SqlToken::Comment))
            continue;
        words.push_back(std::move(t));
        if (words.size() == 3)
            break;
    }
    if (words.size() < 3 || !words[0].isWord("INSERT") || !words[1].isWord("INTO"))
        return {};
    const std::string& name = words[2].text;
    if (words[2].is(SqlToken::QuotedIdent) && name.size() >= 2)
        return name.substr(1, name.size() - 2);
    return PgFoldIdentifier(name);
}

// What the rows of a result hold, every value in order (null told apart from empty).
std::uint64_t DigestOf(const PGresult* r)
{
    std::uint64_t h = 1469598103934665603ull;
    const auto add = [&](const char* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            h ^= static_cast<unsigned char>(p[i]);
            h *= 1099511628211ull;
        }
    };
    for (int row = 0; row < PQntuples(r); ++row)
        for (int col = 0; col < PQnfields(r); ++col) {
            const bool null = PQgetisnull(r, row, col) != 0;
            add(null ? "\1" : "\2", 1);
            if (!null)
                add(PQgetvalue(r, row, col), static_cast<std::size_t>(PQgetlength(r, row, col)));
        }
    return h;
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
    m_refusal.clear();
    // A change met waits for the user's answer, still kept: nothing of it is lost meanwhile.
    if (m_inTransaction && (m_changedLost || m_metChange)) {
        FailChangedMeanwhile();
        m_refusal = m_errors;
        return false;
    }
    if (PQstatus(m_conn) == CONNECTION_OK && !m_lostKept)
        return true;
    if (PQstatus(m_conn) != CONNECTION_OK) {
        // A transaction that cannot be run again: nothing of it is on the server any more, so
        // every command fails as lost until the program rolls it back.
        NoteLostWork();
        if (m_inTransaction && !m_lostKept)
            return false;
        if (!Reopen())
            return false;
    }
    if (!m_lostKept)
        return true;
    switch (Replay()) {
    case ReplayEnd::Done:
        m_lostKept = false;
        m_writeOver = false;
        return true;
    case ReplayEnd::Lost:
        // Lost again: still kept, tried again at the next command.
        return false;
    case ReplayEnd::Wait:
        // Another workstation's lock: nothing held, still kept, tried again at the next command
        // (Riprova).
        m_refusal = m_errors;
        return false;
    case ReplayEnd::Changed: break;
    }
    if (m_writeOver) {
        // Written over and failing all the same (a key another workstation took, a row it
        // removed): lost.
        LoseChanged();
    } else {
        m_metChange = true;
        FailChangedMeanwhile();
    }
    m_refusal = m_errors;
    return false;
}

void PgConnection::WriteOverChange()
{
    if (!m_metChange)
        return;
    m_metChange = false;
    m_writeOver = true;
}

void PgConnection::DropChangedWork()
{
    if (!m_metChange)
        return;
    m_metChange = false;
    m_dropped = true;
    // The savepoints the program holds stay; the statements go, and the transaction goes on empty.
    m_kept.erase(std::remove_if(m_kept.begin(), m_kept.end(), [](const Kept& k) { return k.savepoint.empty(); }),
                 m_kept.end());
    m_keptBytes = 0;
    m_carriedKeys.clear();
}

bool PgConnection::Reopen()
{
    std::shared_ptr<Connection> fresh;
    if (FAILED(Open(m_params, fresh, nullptr)))
        return false;
    // The new connection's handle taken; the lost one goes with the object that takes it.
    std::swap(m_conn, static_cast<PgConnection&>(*fresh).m_conn);
    fresh.reset();
    ++m_generation;
    m_savepointSet = m_savepointStale = false;
    // A kept transaction's savepoints are set again as it runs again.
    if (!m_lostKept)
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

void PgConnection::NoteLostWork()
{
    if (!m_inTransaction || m_replaying || m_lostKept || PQstatus(m_conn) == CONNECTION_OK)
        return;
    m_lostKept = m_keepable && !m_changedLost;
    if (!m_lostKept)
        ForgetKept();
}

void PgConnection::ForgetKept()
{
    m_kept.clear();
    m_keptBytes = 0;
}

HRESULT PgConnection::FailChangedMeanwhile()
{
    m_errors = {{"another session changed what the transaction had written or read while its connection was lost",
                 kChangedMeanwhileError, "40000"}};
    if (m_changedLost)
        m_errors[0].message += ": nothing of it was kept";
    return E_FAIL;
}

void PgConnection::LoseChanged()
{
    m_lostKept = false;
    m_changedLost = true;
    m_metChange = m_writeOver = false;
    m_keepable = false;
    ForgetKept();
    m_carriedKeys.clear();
    FailChangedMeanwhile();
}

void PgConnection::KeepStatement(const Sent& sent, const PGresult* r)
{
    if (!Keeping())
        return;
    const auto keep = static_cast<KeepAs>(
        m_keepOf.Get(sent.sql, [](std::string_view sql) { return static_cast<int>(KeepOfStatement(sql)); }));
    if (keep == KeepAs::No)
        return;
    std::size_t bytes = sent.sql.size() + sizeof(Kept) + static_cast<std::size_t>(sent.count) * sizeof(KeptValue);
    Kept kept;
    kept.sql = sent.sql;
    kept.values.resize(static_cast<std::size_t>(sent.count));
    for (int i = 0; i < sent.count; ++i) {
        KeptValue& v = kept.values[static_cast<std::size_t>(i)];
        const char* value = sent.values ? sent.values[i] : nullptr;
        v.null = value == nullptr;
        v.binary = sent.formats && sent.formats[i] == 1;
        if (!v.null)
            v.bytes = v.binary ? std::string(value, static_cast<std::size_t>(sent.lengths[i])) : std::string(value);
        bytes += v.bytes.size();
    }
    if (keep == KeepAs::Never || m_keptBytes + bytes > kMaxKeptBytes) {
        ForgetKept();
        m_keepable = false;
        return;
    }
    m_keptBytes += bytes;
    kept.compared = keep == KeepAs::Compared;
    kept.insertInto = InsertTarget(sent.sql);
    // A read's rows are compared by what they hold; what a write changed by its count (the rows
    // an insert returns hold the keys it drew, other ones when run again).
    const std::vector<std::string> verb = Words(sent.sql, 1);
    kept.update = !verb.empty() && verb[0] == "UPDATE";
    kept.read = kept.insertInto.empty() && !verb.empty() && verb[0] != "UPDATE" && verb[0] != "DELETE" &&
                PQresultStatus(r) == PGRES_TUPLES_OK;
    if (kept.read) {
        kept.rows = PQntuples(r);
        kept.digest = DigestOf(r);
    } else {
        kept.rows = std::atoll(PQcmdTuples(const_cast<PGresult*>(r)));
    }
    // An insert that returns its row's key (RETURNING): the key the program reads back.
    if (!kept.insertInto.empty() && PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && PQnfields(r) == 1 &&
        !PQgetisnull(r, 0, 0)) {
        char* end = nullptr;
        const char* text = PQgetvalue(r, 0, 0);
        const long long key = std::strtoll(text, &end, 10);
        if (end && *end == '\0' && end != text) {
            kept.key = key;
            kept.keyColumn = PQfname(r, 0);
        }
    }
    // The table's keys are its own again once it numbers one itself.
    if (!kept.insertInto.empty())
        for (auto it = m_carriedKeys.begin(); it != m_carriedKeys.end();)
            it = it->first.starts_with(kept.insertInto + ".") ? m_carriedKeys.erase(it) : std::next(it);
    m_kept.push_back(std::move(kept));
}

void PgConnection::KeepSavepoint(std::string_view verb, std::string_view name)
{
    if (Keeping())
        KeptSavepoint(verb, name);
}

void PgConnection::KeptSavepoint(std::string_view verb, std::string_view name)
{
    const std::string folded = PgFoldIdentifier(name);
    if (verb == "SAVEPOINT") {
        Kept marker;
        marker.savepoint = folded;
        m_kept.push_back(std::move(marker));
        return;
    }
    // The newest of the name, as the server resolves it.
    std::size_t at = m_kept.size();
    for (std::size_t i = m_kept.size(); i-- > 0;)
        if (m_kept[i].savepoint == folded) {
            at = i;
            break;
        }
    if (at == m_kept.size())
        return;
    if (verb == "ROLLBACK TO SAVEPOINT") {
        // Undone with what followed it; the savepoint stays.
        m_kept.erase(m_kept.begin() + static_cast<std::ptrdiff_t>(at) + 1, m_kept.end());
        m_keptBytes = 0;
        for (const Kept& k : m_kept) {
            m_keptBytes += k.sql.size() + sizeof(Kept) + k.values.size() * sizeof(KeptValue);
            for (const KeptValue& v : k.values)
                m_keptBytes += v.bytes.size();
        }
        return;
    }
    // Released with the savepoints set after it; what ran after it stays.
    std::vector<Kept> rest;
    rest.reserve(m_kept.size());
    for (std::size_t i = 0; i < m_kept.size(); ++i)
        if (i < at || m_kept[i].savepoint.empty())
            rest.push_back(std::move(m_kept[i]));
    m_kept = std::move(rest);
}

PgConnection::ReplayEnd PgConnection::ReplayFailed(const PGresult* r, bool changed)
{
    if (PQstatus(m_conn) != CONNECTION_OK) {
        Fail(r);
        return ReplayEnd::Lost;
    }
    ErrorRecords records;
    if (!changed)
        records = {PgErrorRecord(r, m_conn)};
    // Nothing of a half-run transaction stays on the server.
    PQclear(PQexec(m_conn, "ROLLBACK"));
    if (PQstatus(m_conn) != CONNECTION_OK) {
        Fail(nullptr);
        return ReplayEnd::Lost;
    }
    if (!changed && IsLockWaitFailure(records)) {
        m_errors = std::move(records);
        return ReplayEnd::Wait;
    }
    return ReplayEnd::Changed;
}

PgResultPtr PgConnection::RunKeptAgain(const Kept& k)
{
    std::vector<const char*> values(k.values.size(), nullptr);
    std::vector<int> lengths(k.values.size(), 0), formats(k.values.size(), 0);
    for (std::size_t i = 0; i < k.values.size(); ++i) {
        const KeptValue& v = k.values[i];
        values[i] = v.null ? nullptr : v.bytes.c_str();
        lengths[i] = static_cast<int>(v.bytes.size());
        formats[i] = v.binary ? 1 : 0;
    }
    return PgResultPtr(PQexecParams(m_conn, k.sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                    lengths.data(), formats.data(), 0),
                       &PQclear);
}

PgConnection::ReplayEnd PgConnection::CarryKey(const Kept& k, const PGresult* inserted,
                                               std::map<std::string, std::int64_t, std::less<>>& carried)
{
    const std::string table = QuoteIdentifier(k.insertInto), column = QuoteIdentifier(k.keyColumn);
    const std::string key = std::to_string(k.key);
    PgResultPtr r(nullptr, &PQclear);
    // The key drawn now: returned by the insert itself, or the sequence's.
    std::string drawn;
    if (PQresultStatus(inserted) == PGRES_TUPLES_OK && PQntuples(inserted) == 1 && PQnfields(inserted) == 1 &&
        !PQgetisnull(inserted, 0, 0)) {
        drawn = PQgetvalue(inserted, 0, 0);
    } else {
        const char* const serial[] = {table.c_str(), k.keyColumn.c_str()};
        r.reset(PQexecParams(m_conn, "SELECT pg_catalog.currval(pg_catalog.pg_get_serial_sequence($1, $2))", 2,
                             nullptr, serial, nullptr, nullptr, 0));
        if (!Succeeded(r.get()))
            return ReplayFailed(r.get(), false);
        if (PQntuples(r.get()) != 1 || PQgetisnull(r.get(), 0, 0))
            return ReplayFailed(nullptr, true);
        drawn = PQgetvalue(r.get(), 0, 0);
    }
    if (drawn != key) {
        const char* const move[] = {key.c_str(), drawn.c_str()};
        r.reset(PQexecParams(m_conn,
                             ("UPDATE " + table + " SET " + column + " = $1::bigint WHERE " + column + " = $2::bigint")
                                 .c_str(),
                             2, nullptr, move, nullptr, nullptr, 0));
        if (!Succeeded(r.get()))
            return ReplayFailed(r.get(), PgErrorRecord(r.get(), m_conn).sqlState == "23505");
        if (std::atoll(PQcmdTuples(r.get())) != 1)
            return ReplayFailed(nullptr, true);
    }
    const char* const ahead[] = {key.c_str(), table.c_str(), k.keyColumn.c_str()};
    r.reset(PQexecParams(m_conn,
                         "SELECT count(pg_catalog.nextval(s.seq)) FROM "
                         "(SELECT pg_catalog.pg_get_serial_sequence($2, $3)::regclass AS seq) s, "
                         "pg_catalog.generate_series(1, CASE WHEN s.seq IS NULL THEN 0 ELSE $1::bigint - "
                         "COALESCE(pg_catalog.pg_sequence_last_value(s.seq), 0) END)",
                         3, nullptr, ahead, nullptr, nullptr, 0));
    if (!Succeeded(r.get()))
        return ReplayFailed(r.get(), false);
    carried[k.insertInto + "." + k.keyColumn] = k.key;
    return ReplayEnd::Done;
}

PgConnection::ReplayEnd PgConnection::Replay()
{
    m_replaying = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_replaying};
    const auto exec = [&](const std::string& sql) { return PgResultPtr(PQexec(m_conn, sql.c_str()), &PQclear); };
    PgResultPtr r = exec(m_isolation == Isolation::ReadCommitted ? "BEGIN ISOLATION LEVEL READ COMMITTED" : "BEGIN");
    if (!Succeeded(r.get()))
        return ReplayFailed(r.get(), false);
    std::map<std::string, std::int64_t, std::less<>> carried;
    for (Kept& k : m_kept) {
        // In their place among the statements: a rollback to one undoes what follows it, as before.
        if (!k.savepoint.empty()) {
            r = exec("SAVEPOINT " + QuoteIdentifier(k.savepoint));
            if (!Succeeded(r.get()))
                return ReplayFailed(r.get(), false);
            continue;
        }
        r = RunKeptAgain(k);
        if (!Succeeded(r.get()))
            return ReplayFailed(r.get(), false);
        const bool read = k.read && PQresultStatus(r.get()) == PGRES_TUPLES_OK;
        const std::int64_t rows = read ? PQntuples(r.get()) : std::atoll(PQcmdTuples(r.get()));
        const std::uint64_t digest = read ? DigestOf(r.get()) : 0;
        // Before its key is carried over: a statement that met a change carries nothing.
        if (!MetAsBefore(k, rows, digest, m_writeOver))
            return ReplayFailed(nullptr, true);
        if (k.key == 0)
            continue;
        // The key the program read back and wrote elsewhere (the rows' link to their header, the
        // window's own record) is carried over: the row drawn anew takes it back, and the sequence
        // is drawn past it, so that it never gives it out again. A key another workstation holds
        // now (given out again by a server that was killed) is a change meanwhile. Right after
        // the insert, before any later statement draws from the sequence.
        if (const ReplayEnd end = CarryKey(k, r.get(), carried); end != ReplayEnd::Done)
            return end;
    }
    // No statement savepoint is open on the new connection; the caller's are set at the top level.
    m_savepointSet = m_savepointStale = false;
    m_nestedGuards = 0;
    for (CallerSavepoint& caller : m_callerSavepoints)
        caller.guardsBefore = 0;
    m_carriedKeys = std::move(carried);
    return ReplayEnd::Done;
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

namespace {

// The connections open in this process, each used by the thread that opened it.
std::mutex g_liveMutex;
std::vector<const PgConnection*> g_live;

} // namespace

PgConnection::PgConnection(PGconn* conn) : m_conn(conn), m_owner(std::this_thread::get_id())
{
    const std::lock_guard<std::mutex> lock(g_liveMutex);
    g_live.push_back(this);
}

PgConnection::~PgConnection()
{
    {
        const std::lock_guard<std::mutex> lock(g_liveMutex);
        g_live.erase(std::remove(g_live.begin(), g_live.end(), this), g_live.end());
    }
    PQfinish(m_conn);
}

bool PgConnection::ChangeAwaitsAnswerOnThisThread()
{
    const std::thread::id self = std::this_thread::get_id();
    const std::lock_guard<std::mutex> lock(g_liveMutex);
    return std::any_of(g_live.begin(), g_live.end(),
                       [&](const PgConnection* c) { return c->m_owner == self && c->MetChange(); });
}

bool PgConnection::Succeeded(const PGresult* r)
{
    const ExecStatusType s = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_EMPTY_QUERY;
}

HRESULT PgConnection::Fail(const PGresult* r)
{
    // A connection EnsureConnected refused for another reason than the link: that reason.
    if (!r && !m_refusal.empty()) {
        m_errors = m_refusal;
        return m_errors.front().nativeError == kChangedMeanwhileError ? E_FAIL
                                                                      : HResultOfSqlState(m_errors.front().sqlState);
    }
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

PgResultPtr PgConnection::RunGuarded(const std::function<int()>& send, const Sent* sent, bool again)
{
    const bool lostBefore = LostWhileKept();
    PgResultPtr r = RunGuardedOnce(send, sent);
    // The loss met here, the transaction kept: once more, after it, on the connection opened again.
    if (again && !lostBefore && !Succeeded(r.get()) && LostWhileKept())
        r = RunGuardedOnce(send, sent);
    return r;
}

PgResultPtr PgConnection::RunGuardedOnce(const std::function<int()>& send, const Sent* sent)
{
    if (!EnsureConnected())
        return PgResultPtr(nullptr, &PQclear);
    if (!m_inTransaction)
        return RunAlone(send);
    bool guardFailed = false;
    PgResultPtr r = m_savepointSet && !m_savepointStale ? RunAlone(send) : RunAfterGuard(send, guardFailed);
    if (guardFailed) {
        NoteLostWork();
        return r;
    }
    if (Succeeded(r.get())) {
        m_savepointStale = true;
        if (sent)
            KeepStatement(*sent, r.get());
    } else {
        PgResultPtr back(PQexec(m_conn, (std::string("ROLLBACK TO SAVEPOINT ") + kSavepoint).c_str()), &PQclear);
        (void)back; // if even this fails the connection is gone, and the next call says so
        NoteLostWork();
    }
    return r;
}

PgResultPtr PgConnection::Query(const std::string& sql, const std::vector<const char*>& params)
{
    const Sent sent{sql, static_cast<int>(params.size()), params.data(), nullptr, nullptr};
    return RunGuarded(
        [&] {
            return PQsendQueryParams(m_conn, sql.c_str(), static_cast<int>(params.size()), nullptr, params.data(),
                                     nullptr, nullptr, 0);
        },
        &sent);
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
    m_isolation = isolation;
    m_savepointSet = m_savepointStale = false;
    ForgetSavepoints();
    EndKeeping();
    return S_OK;
}

void PgConnection::EndKeeping()
{
    ForgetKept();
    m_keepable = true;
    m_lostKept = false;
    m_changedLost = false;
    m_metChange = m_writeOver = m_dropped = false;
    m_refusal.clear();
    m_carriedKeys.clear();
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
    // Nothing of a transaction kept after a loss is on the server until it runs again: its
    // savepoints are the kept work's own meanwhile, so that an attempt rolled back while the
    // server is away is not run again.
    if (m_lostKept && !m_changedLost && KeptSavepointCommand(verb, name))
        return S_OK;
    // As a statement: once more after a loss that kept the transaction, after its work.
    const bool lostBefore = LostWhileKept();
    HRESULT hr = RunSavepointCommandOnce(verb, name);
    if (FAILED(hr) && !lostBefore && LostWhileKept())
        hr = RunSavepointCommandOnce(verb, name);
    if (SUCCEEDED(hr))
        KeepSavepoint(verb, name);
    // This command met the loss and the server is still away: it applies to the kept work.
    else if (m_lostKept && !m_changedLost && KeptSavepointCommand(verb, name))
        hr = S_OK;
    return hr;
}

bool PgConnection::KeptSavepointCommand(const char* verb, std::string_view name)
{
    const std::string folded = PgFoldIdentifier(name);
    const bool sets = std::strcmp(verb, "SAVEPOINT") == 0;
    if (!sets && std::none_of(m_kept.begin(), m_kept.end(), [&](const Kept& k) { return k.savepoint == folded; }))
        return false;
    KeptSavepoint(verb, name);
    const auto it = std::find_if(m_callerSavepoints.rbegin(), m_callerSavepoints.rend(),
                                 [&](const CallerSavepoint& c) { return PgFoldIdentifier(c.name) == folded; });
    if (sets)
        m_callerSavepoints.push_back({std::string(name), 0});
    else if (it != m_callerSavepoints.rend())
        m_callerSavepoints.erase(std::strcmp(verb, "RELEASE SAVEPOINT") == 0 ? std::next(it).base() : it.base(),
                                 m_callerSavepoints.end());
    m_nestedGuards = 0;
    return true;
}

HRESULT PgConnection::RunSavepointCommandOnce(const char* verb, std::string_view name)
{
    if (!EnsureConnected())
        return Fail(nullptr);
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
    if (!Succeeded(r.get())) {
        const HRESULT hr = Fail(r.get());
        NoteLostWork();
        return hr;
    }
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
    // Lost before the commit and kept: run again first, then committed at once. While the server
    // stays away, or another workstation's lock holds it, it stays kept for another try.
    NoteLostWork();
    if (m_lostKept && !m_metChange && !EnsureConnected()) {
        const HRESULT hr = Fail(nullptr);
        if (m_lostKept && !m_metChange)
            return hr;
    }
    // A change met and not answered (no save asked): never written over unasked, lost.
    if (m_metChange)
        LoseChanged();
    // Its run again met another workstation's change: nothing of it was kept.
    const HRESULT changed = m_changedLost ? FailChangedMeanwhile() : S_OK;
    m_inTransaction = false;
    ForgetSavepoints();
    EndKeeping();
    if (FAILED(changed))
        return changed;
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
    // Kept after a loss, or lost for good: nothing of it is on the server (a run again that did
    // not finish rolled back what it began).
    const bool onServer = !m_lostKept && !m_changedLost;
    m_inTransaction = false;
    ForgetSavepoints();
    EndKeeping();
    m_helpersEnsured = false; // they may have been made inside the transaction
    // A lost connection took the transaction with it on the server.
    if (!onServer || PQstatus(m_conn) != CONNECTION_OK)
        return S_OK;
    const PgResultPtr r(PQexec(m_conn, "ROLLBACK"), &PQclear);
    return Succeeded(r.get()) ? S_OK : Fail(r.get());
}

HRESULT PgConnection::LastInsertedKey(std::string_view table, std::string_view keyColumn, std::int64_t& key)
{
    // currval is the value this session drew last, whatever other sessions insert.
    const std::string folded = PgFoldIdentifier(table);
    const std::string t = QuoteIdentifier(folded);
    const std::string c = PgFoldIdentifier(keyColumn);
    // A key carried over by a run again, its table numbering none since: the key its row has.
    if (const auto carried = m_carriedKeys.find(folded + "." + c); carried != m_carriedKeys.end() && m_inTransaction) {
        key = carried->second;
        return S_OK;
    }
    const PgResultPtr r = Query("SELECT currval(pg_catalog.pg_get_serial_sequence($1, $2))", {t.c_str(), c.c_str()});
    if (!Succeeded(r.get()))
        return Fail(r.get());
    if (PQntuples(r.get()) != 1 || PQgetisnull(r.get(), 0, 0))
        return Fail(E_FAIL, "the column is not a key numbered by the database");
    key = std::atoll(PQgetvalue(r.get(), 0, 0));
    // The key read back is the one the program writes elsewhere: a run again gives the row that
    // key, not one drawn anew (the last insert into the table kept).
    if (Keeping())
        for (std::size_t i = m_kept.size(); i-- > 0;)
            if (m_kept[i].insertInto == folded) {
                m_kept[i].key = key;
                m_kept[i].keyColumn = c;
                break;
            }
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

bool KeepsLostWork(const CSession& session)
{
    const auto* pg = dynamic_cast<const PgConnection*>(session.GetConnection().get());
    return pg && pg->LostWhileKept();
}

} // namespace db
