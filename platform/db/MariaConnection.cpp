#include "db/MariaConnection.h"

#include "db/ErrorInfo.h"
#include "db/KeptReplay.h"
#include "db/LockWait.h"
#include "db/MariaStatement.h"
#include "db/Parking.h"
#include "db/PgConnectOptions.h"
#include "db/Session.h"
#include "db/Utf8.h"
#include "win/nocase.h"

#include <errmsg.h>
#include <mysqld_error.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

namespace db {

namespace {

std::string ToUpperAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string ToLowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The port of a connection: digits, 3306 when none is given.
bool ReadPort(const std::string& text, unsigned& port)
{
    port = 3306;
    if (text.empty())
        return true;
    if (text.size() > 5 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    port = static_cast<unsigned>(std::atoi(text.c_str()));
    return port > 0 && port < 65536;
}

// This end of a link whose other end went silent (a server out of reach, a cut network) given up
// within the program's bound for a dead link, as on PostgreSQL: probed after half of it without
// traffic, three times in the other half; data left unacknowledged gives up at the bound too.
// The server's end of the session is the server's own (its tcp_keepalive_* settings, see
// ServerDeadLinkSeconds). Nothing for a local socket, which has no such link.
void BoundDeadLink(MYSQL* conn)
{
    my_socket socket = -1;
    if (mariadb_get_infov(conn, MARIADB_CONNECTION_SOCKET, &socket) != 0 || socket < 0)
        return;
    const int bound = PgDeadLinkSeconds();
    const int idle = std::max(bound / 2, 1);
    const int interval = std::max((bound - idle) / 3, 1);
    const int probes = 3, on = 1;
    const unsigned userTimeout = static_cast<unsigned>(bound) * 1000u;
    if (setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0)
        return;
    (void)setsockopt(socket, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    (void)setsockopt(socket, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    (void)setsockopt(socket, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    (void)setsockopt(socket, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout);
}

// Run once on every new connection (see the header). Texts compare as the other engines
// compare them: without regard to case, but "Forlì" is not "Forlí".
const char* const kSessionSetup[] = {
    "SET NAMES utf8mb4 COLLATE utf8mb4_uca1400_as_ci",
    "SET SESSION sql_mode = CONCAT(@@sql_mode, ',ANSI_QUOTES,PIPES_AS_CONCAT,NO_BACKSLASH_ESCAPES')",
    "SET SESSION default_storage_engine = InnoDB",
    // As on PostgreSQL, each statement of a transaction reads what is committed when it starts:
    // a sum read after a row lock then counts what the lock's holder committed.
    "SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED",
};

ErrorRecord RecordOf(unsigned number, const char* message, const char* sqlState)
{
    return {message ? message : "", static_cast<std::int32_t>(number), sqlState ? sqlState : ""};
}

DBTYPE DbTypeOfDeclaration(const std::string& dataType, const std::string& columnType)
{
    const std::string t = ToLowerAscii(dataType);
    if (t == "tinyint")
        return ToLowerAscii(columnType).rfind("tinyint(1)", 0) == 0 ? DBTYPE_BOOL : DBTYPE_UI1;
    if (t == "smallint" || t == "year")
        return DBTYPE_I2;
    if (t == "int" || t == "mediumint")
        return DBTYPE_I4;
    if (t == "bigint")
        return DBTYPE_I8;
    if (t == "float")
        return DBTYPE_R4;
    if (t == "double")
        return DBTYPE_R8;
    if (t == "decimal")
        return ToLowerAscii(columnType).find(",4)") != std::string::npos ? DBTYPE_CY : DBTYPE_NUMERIC;
    if (t == "datetime" || t == "timestamp")
        return DBTYPE_DATE;
    if (t == "date")
        return DBTYPE_DBDATE;
    if (t == "time")
        return DBTYPE_DBTIME;
    if (t.find("blob") != std::string::npos || t == "binary" || t == "varbinary")
        return DBTYPE_BYTES;
    return DBTYPE_WSTR;
}

// How much of a transaction is kept to be run again, in memory (a statement's text, values and
// bookkeeping): past it, a deadlock loses the transaction as it did before anything was kept, and
// a savepoint's rollback keeps what followed it locked. Bounded by memory, not by a count, so that
// a document of a few thousand rows (an invoice taking in a month's delivery notes) stays within
// it: it is run again once per refused attempt, each text prepared once.
constexpr std::size_t kMaxKeptBytes = 64u << 20;

// What a kept statement takes in memory.
std::size_t KeptBytes(const std::string& sql, const std::vector<MariaConnection::KeptValue>& values)
{
    std::size_t bytes = sql.size() + 160 + values.size() * sizeof(MariaConnection::KeptValue);
    for (const MariaConnection::KeptValue& v : values)
        bytes += v.bytes.size();
    return bytes;
}

// The text from its first word on, past blanks and comments.
std::string_view PastBlanks(std::string_view sql)
{
    for (;;) {
        while (!sql.empty() && std::isspace(static_cast<unsigned char>(sql.front())))
            sql.remove_prefix(1);
        if (sql.substr(0, 2) == "/*") {
            const std::size_t end = sql.find("*/", 2);
            sql.remove_prefix(end == std::string_view::npos ? sql.size() : end + 2);
        } else if (sql.substr(0, 2) == "--" || sql.substr(0, 1) == "#") {
            const std::size_t end = sql.find('\n');
            sql.remove_prefix(end == std::string_view::npos ? sql.size() : end + 1);
        } else {
            return sql;
        }
    }
}

// The first words of a statement, in capitals.
std::vector<std::string> FirstWords(std::string_view sql, std::size_t count)
{
    std::vector<std::string> words;
    sql = PastBlanks(sql);
    while (words.size() < count && !sql.empty()) {
        std::size_t n = 0;
        while (n < sql.size() && !std::isspace(static_cast<unsigned char>(sql[n])) && sql[n] != ';')
            ++n;
        if (n == 0)
            break;
        std::string word(sql.substr(0, n));
        for (char& c : word)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        words.push_back(std::move(word));
        sql.remove_prefix(n);
        while (!sql.empty() && std::isspace(static_cast<unsigned char>(sql.front())))
            sql.remove_prefix(1);
    }
    return words;
}

bool Contains(const std::string& upper, const char* what)
{
    return upper.find(what) != std::string::npos;
}


// How many kept updates and deletes a transaction is parked with, each read at parking and again
// at its next command: past it the transaction is not parked (its locks held as before) rather
// than run again with less compared.
constexpr std::size_t kMaxParkBases = 2000;

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Walks a text's characters outside quotes and comments, with the depth of parentheses each is
// at: `at(i, depth)` returns false to stop. Quoted names and texts are skipped whole.
template <class At> void Walk(std::string_view sql, At at)
{
    int depth = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '`') {
            // A quote written twice is one character of the text.
            for (++i; i < sql.size(); ++i)
                if (sql[i] == c) {
                    if (i + 1 < sql.size() && sql[i + 1] == c)
                        ++i;
                    else
                        break;
                }
            continue;
        }
        if (sql.substr(i, 2) == "/*") {
            const std::size_t end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? sql.size() : end + 1;
            continue;
        }
        if (sql.substr(i, 2) == "--" || c == '#') {
            const std::size_t end = sql.find('\n', i);
            i = end == std::string_view::npos ? sql.size() : end;
            continue;
        }
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        if (!at(i, depth))
            return;
    }
}

// Where a word stands outside quotes (and, when `topLevel`, outside parentheses); npos if nowhere.
std::size_t FindWord(std::string_view sql, std::string_view upperWord, bool topLevel)
{
    std::size_t found = std::string_view::npos;
    Walk(sql, [&](std::size_t i, int depth) {
        if ((topLevel && depth != 0) || (i > 0 && IsWordChar(sql[i - 1])) || i + upperWord.size() > sql.size())
            return true;
        for (std::size_t n = 0; n < upperWord.size(); ++n)
            if (std::toupper(static_cast<unsigned char>(sql[i + n])) != upperWord[n])
                return true;
        if (i + upperWord.size() < sql.size() && IsWordChar(sql[i + upperWord.size()]))
            return true;
        found = i;
        return false;
    });
    return found;
}

// A table's name at the start of a text (quoted or not, with its database or not): its length.
std::size_t NameLength(std::string_view sql)
{
    std::size_t n = 0;
    for (;;) {
        if (n < sql.size() && (sql[n] == '"' || sql[n] == '`')) {
            const std::size_t end = sql.find(sql[n], n + 1);
            if (end == std::string_view::npos)
                return 0;
            n = end + 1;
        } else {
            const std::size_t start = n;
            while (n < sql.size() && IsWordChar(sql[n]))
                ++n;
            if (n == start)
                return 0;
        }
        if (n >= sql.size() || sql[n] != '.')
            return n;
        ++n;
    }
}

// A name without its quotes, in capitals.
std::string BareName(std::string_view name)
{
    std::string out;
    for (const char c : name)
        if (c != '"' && c != '`')
            out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return out;
}

// The columns a SET part writes a value of its own in, leaving out those it sets from themselves
// ("Qt = Qt + ?"), which add to whatever another workstation stored; false for an assignment it
// cannot read.
bool ColumnsWritten(std::string_view set, std::vector<std::string_view>& columns)
{
    std::vector<std::string_view> assignments;
    std::size_t from = 0;
    Walk(set, [&](std::size_t i, int depth) {
        if (depth == 0 && set[i] == ',') {
            assignments.push_back(set.substr(from, i - from));
            from = i + 1;
        }
        return true;
    });
    assignments.push_back(set.substr(from));
    for (std::string_view a : assignments) {
        a = PastBlanks(a);
        const std::size_t column = NameLength(a);
        std::string_view rest = column ? PastBlanks(a.substr(column)) : std::string_view();
        if (rest.empty() || rest.front() != '=')
            return false;
        rest = PastBlanks(rest.substr(1));
        const std::size_t again = NameLength(rest);
        const bool fromItself = again && BareName(rest.substr(0, again)) == BareName(a.substr(0, column)) &&
                                !PastBlanks(rest.substr(again)).empty() &&
                                (PastBlanks(rest.substr(again)).front() == '+' ||
                                 PastBlanks(rest.substr(again)).front() == '-');
        if (!fromItself)
            columns.push_back(a.substr(0, column));
    }
    return true;
}
} // namespace

HRESULT MariaHResult(unsigned errorNumber, std::string_view sqlState)
{
    switch (errorNumber) {
    case ER_ACCESS_DENIED_ERROR:
    case ER_DBACCESS_DENIED_ERROR:
    case ER_ACCESS_DENIED_NO_PASSWORD_ERROR: return DB_SEC_E_AUTH_FAILED;
    case ER_NO_SUCH_TABLE:
    case ER_BAD_TABLE_ERROR: return DB_E_NOTABLE;
    case ER_DUP_ENTRY:
    case ER_BAD_NULL_ERROR:
    case ER_ROW_IS_REFERENCED_2:
    case ER_NO_REFERENCED_ROW_2: return DB_E_INTEGRITYVIOLATION;
    default: break;
    }
    if (sqlState.substr(0, 2) == "42")
        return DB_E_ERRORSINCOMMAND;
    return E_FAIL;
}

HRESULT MariaConnection::Open(const ConnectParams& params, std::shared_ptr<Connection>& out, ErrorRecords* errors)
{
    return Open(params, out, errors, true);
}

HRESULT MariaConnection::Open(const ConnectParams& params, std::shared_ptr<Connection>& out, ErrorRecords* errors,
                              bool listed)
{
    out.reset();
    const auto refuse = [&](HRESULT hr, ErrorRecord record) {
        if (errors)
            *errors = {std::move(record)};
        return hr;
    };
    unsigned port = 0;
    if (!ReadPort(params.port, port))
        return refuse(E_FAIL, {"invalid port: " + params.port, 0, "08001"});
    MYSQL* conn = mysql_init(nullptr);
    if (!conn)
        return refuse(E_OUTOFMEMORY, {"out of memory", 0, ""});
    // Every value goes through the client's own options and arguments, never into a text
    // of settings, so nothing typed in a field can add one.
    const unsigned timeout = 15;
    mysql_optionsv(conn, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    mysql_optionsv(conn, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    const char* host = params.host.empty() ? "localhost" : params.host.c_str();
    const char* database = params.database.empty() ? nullptr : params.database.c_str();
    if (!mysql_real_connect(conn, host, params.user.c_str(), params.password.c_str(), database, port, nullptr,
                            CLIENT_FOUND_ROWS)) {
        const unsigned number = mysql_errno(conn);
        ErrorRecord record = RecordOf(number, mysql_error(conn), mysql_sqlstate(conn));
        mysql_close(conn);
        const HRESULT hr = MariaHResult(number, record.sqlState);
        return refuse(hr == DB_SEC_E_AUTH_FAILED ? hr : E_FAIL, std::move(record));
    }
    BoundDeadLink(conn);
    auto connection = std::make_shared<MariaConnection>(conn, listed);
    for (const char* sql : kSessionSetup)
        if (FAILED(connection->ExecuteRaw(sql))) {
            if (errors)
                *errors = connection->Errors();
            return E_FAIL;
        }
    // Every lock wait is bounded by the program's own bound, not the server's 50 seconds: past
    // it the statement fails as a wait the program tells apart, and the user may try again.
    if (FAILED(connection->ExecuteRaw(MariaLockWaitSql(LockWaitMs())))) {
        if (errors)
            *errors = connection->Errors();
        return E_FAIL;
    }
    // A workstation that vanished in the middle of a transaction (its link cut, then switched off)
    // leaves the server a session that waits for its next command while holding the transaction's
    // locks, and the server's TCP keepalive does not end it while an answer of the server's is
    // still unacknowledged (the retransmissions take a quarter of an hour). The session's own
    // bound ends it: a transaction left idle for the dead-link bound is ended by the server, with
    // its locks. A live workstation keeps its open transactions' sessions alive meanwhile
    // (KeepServerSessionsAlive). An older server without the setting keeps its own ways.
    const int idleBound = PgDeadLinkSeconds();
    if (SUCCEEDED(connection->ExecuteRaw("SET SESSION idle_transaction_timeout = " + std::to_string(idleBound))))
        connection->m_idleBound = idleBound;
    if (params.readOnly && FAILED(connection->ExecuteRaw("SET SESSION TRANSACTION READ ONLY"))) {
        if (errors)
            *errors = connection->Errors();
        return E_FAIL;
    }
    connection->m_params = params;
    out = std::move(connection);
    return S_OK;
}

bool MariaConnection::EnsureConnected()
{
    if (!m_lost)
        return true;
    // A parked transaction has nothing on the server: it runs again on the new connection.
    if (m_inTransaction && !m_parked)
        return false;
    std::shared_ptr<Connection> fresh;
    ErrorRecords errors;
    if (FAILED(Open(m_params, fresh, &errors))) {
        m_errors = std::move(errors);
        return false;
    }
    // The new connection's handle taken; the lost one goes with the object that takes it, and
    // with it every statement prepared on it.
    std::swap(m_conn, static_cast<MariaConnection&>(*fresh).m_conn);
    m_reader.reset();
    m_idleBound = static_cast<MariaConnection&>(*fresh).m_idleBound;
    fresh.reset();
    ++m_generation;
    m_lost = false;
    m_rolledBack = false;
    if (!m_parked)
        m_lastInsertedKey = 0;
    for (const std::string& sql : m_settings.Statements())
        mysql_real_query(m_conn, sql.data(), sql.size());
    return true;
}

HRESULT MariaConnection::FailLost()
{
    if (!IsConnectionLost(m_errors))
        m_errors = {{"the connection to the server was lost", CR_SERVER_LOST, "HY000"}};
    return E_FAIL;
}

namespace {

// The connections open in this process, each with the thread that opened it and uses it.
std::mutex g_liveMutex;
std::vector<MariaConnection*> g_live;

} // namespace

// A reader is opened and closed by a parking, which KeepServerSessionsAlive runs holding the list.
MariaConnection::MariaConnection(MYSQL* conn, bool listed)
    : m_conn(conn), m_owner(std::this_thread::get_id()), m_listed(listed)
{
    if (!m_listed)
        return;
    const std::lock_guard<std::mutex> lock(g_liveMutex);
    g_live.push_back(this);
}

MariaConnection::~MariaConnection()
{
    if (m_listed) {
        const std::lock_guard<std::mutex> lock(g_liveMutex);
        g_live.erase(std::remove(g_live.begin(), g_live.end(), this), g_live.end());
    }
    ReleasePooled();
    mysql_close(m_conn);
}

void MariaConnection::KeepAlive(std::chrono::steady_clock::time_point now)
{
    if (m_idleBound <= 0 || !m_inTransaction || m_parked || m_lost || m_rolledBack || now < m_nextKeepAlive)
        return;
    m_nextKeepAlive = now + std::chrono::seconds(std::max(m_idleBound / 4, 1));
    if (mysql_ping(m_conn) != 0 && IsConnectionLost({RecordOf(mysql_errno(m_conn), mysql_error(m_conn), "")}))
        NoteLost();
}

void MariaConnection::NoteLost()
{
    m_lost = true;
    m_reader.reset();
    // The server gave the transaction up with the connection; what was kept of it runs again on
    // the connection opened again, as after a parking (its rows compared by what they met, their
    // committed values being out of reach now), so that a restart or a cut link costs a Riprova.
    if (m_inTransaction && m_keepable && !m_rolledBack && !m_replaying)
        m_parked = true;
}

namespace {
std::atomic<int> g_parkIdleMs{kServerParkIdleMs};
std::function<void()> g_parkRolledBackHook;

void RunParkRolledBackHook()
{
    if (g_parkRolledBackHook)
        g_parkRolledBackHook();
}
} // namespace

void SetParkRolledBackHook(std::function<void()> hook)
{
    g_parkRolledBackHook = std::move(hook);
}

void SetServerParkIdleMs(int milliseconds)
{
    g_parkIdleMs = std::max(milliseconds, 0);
}

void KeepServerSessionsAlive()
{
    const auto now = std::chrono::steady_clock::now();
    const auto idle = std::chrono::milliseconds(g_parkIdleMs.load());
    const std::thread::id self = std::this_thread::get_id();
    const std::lock_guard<std::mutex> lock(g_liveMutex);
    // Another transaction of this thread's may be the one that needs the rows next, and a thread
    // that waits for them runs no timer to park them: with two at a time, each idle one is parked.
    const auto running = std::count_if(g_live.begin(), g_live.end(), [&](const MariaConnection* c) {
        return c->Owner() == self && c->InTransaction();
    });
    for (MariaConnection* connection : g_live)
        if (connection->Owner() == self) {
            // A transaction waiting for its user holds nothing on the server that another session
            // waits for: parked then, and only then, so that typing with pauses does not run the
            // window's work again after each pause.
            if (now - connection->LastCommand() >= idle && !connection->Parked() && connection->InTransaction() &&
                (running > 1 || connection->OthersWait()))
                connection->Park();
            connection->KeepAlive(now);
        }
}

bool MariaConnection::OthersWait()
{
    if (!m_inTransaction || m_parked || m_lost || m_rolledBack)
        return false;
    // Read on the transaction's own connection (a plain read of the server's tables, nothing
    // locked, nothing kept): another session's statement waiting for a lock this one holds.
    static const std::string sql =
        "SELECT COUNT(*) FROM information_schema.INNODB_LOCK_WAITS w JOIN information_schema.INNODB_TRX t "
        "ON t.trx_id = w.blocking_trx_id WHERE t.trx_mysql_thread_id = CONNECTION_ID()";
    if (mysql_real_query(m_conn, sql.data(), sql.size()) != 0) {
        if (IsConnectionLost({RecordOf(mysql_errno(m_conn), mysql_error(m_conn), "")})) {
            NoteLost();
            return false;
        }
        // Not readable (a login without the PROCESS right): parked whenever idle, as if waited for.
        return true;
    }
    bool waited = true;
    if (MYSQL_RES* result = mysql_store_result(m_conn)) {
        if (MYSQL_ROW row = mysql_fetch_row(result))
            waited = !row[0] || std::strcmp(row[0], "0") != 0;
        mysql_free_result(result);
    }
    return waited;
}

namespace {
MariaConnection* MariaOf(const CSession& session)
{
    return dynamic_cast<MariaConnection*>(session.GetConnection().get());
}
} // namespace

bool ParkServerTransaction(const CSession& session)
{
    MariaConnection* maria = MariaOf(session);
    return maria && maria->Park();
}

bool MariaConnection::ChangeAwaitsAnswerOnThisThread()
{
    const std::thread::id self = std::this_thread::get_id();
    const std::lock_guard<std::mutex> lock(g_liveMutex);
    return std::any_of(g_live.begin(), g_live.end(),
                       [&](const MariaConnection* c) { return c->Owner() == self && c->MetChange(); });
}

bool IsChangedMeanwhile(const ErrorRecords& records)
{
    return !records.empty() && records.back().nativeError == kChangedMeanwhileError;
}

HRESULT MariaConnection::Record(ErrorRecord record)
{
    const bool deadlock =
        m_inTransaction && !m_rolledBack && !m_replaying && record.nativeError == ER_LOCK_DEADLOCK;
    // A failed statement may still hold what it locked (the row of a duplicate key, say).
    if (m_inTransaction && !m_replaying)
        ++m_lockEpoch;
    if (!m_lost && IsConnectionLost({record}))
        NoteLost();
    m_errors = {std::move(record)};
    const HRESULT hr = MariaHResult(static_cast<unsigned>(m_errors[0].nativeError), m_errors[0].sqlState);
    if (deadlock) {
        // The server undid the whole transaction: it is parked, its statements run again at the
        // next command, so that only the one that met the deadlock failed, as after a lock wait;
        // the deadlock stays the failure told.
        // A window's claim is taken again at once, as it was before the deadlock.
        // Not read here: the server let the rows go before this session heard of it, and a
        // workstation that waited for them may have committed already. Those read at an earlier
        // parking stay right (the rows were held since); those of later statements keep their count.
        const ReplayEnd end = !m_keepable ? ReplayEnd::Changed : HoldsClaim() ? Replay() : ReplayEnd::Wait;
        if (!m_keepable) {
            m_rolledBack = true;
            ForgetKept();
        } else {
            // Another workstation's change met is the user's to answer at the next command.
            m_metChange = end == ReplayEnd::Changed;
            m_parked = end != ReplayEnd::Done;
        }
    }
    return hr;
}

MariaConnection::Keep MariaConnection::KeepOf(std::string_view sql)
{
    std::string_view text = PastBlanks(sql);
    while (!text.empty() && text.front() == '(')
        text = PastBlanks(text.substr(1));
    const std::vector<std::string> words = FirstWords(text, 1);
    if (words.empty())
        return Keep::No;
    const std::string& verb = words[0];
    if (verb == "INSERT" || verb == "UPDATE" || verb == "DELETE" || verb == "REPLACE") {
        std::string upper(sql);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return Contains(upper, "ON DUPLICATE KEY UPDATE") ? Keep::Uncompared : Keep::Compared;
    }
    if (verb == "SELECT" || verb == "WITH" || verb == "VALUES") {
        std::string upper(sql);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (Contains(upper, "SKIP LOCKED"))
            return Keep::Never;
        return Contains(upper, "FOR UPDATE") || Contains(upper, "LOCK IN SHARE MODE") || Contains(upper, "FOR SHARE")
                   ? Keep::Compared
                   : Keep::No;
    }
    // Settings, savepoints (kept apart) and the transaction's own ends change no row.
    for (const char* none : {"SET", "SHOW", "DO", "DESCRIBE", "DESC", "EXPLAIN", "SAVEPOINT", "RELEASE", "ROLLBACK",
                             "COMMIT", "START", "BEGIN", "HELP"})
        if (verb == none)
            return Keep::No;
    return Keep::Never;
}

MariaConnection::RowsQuery MariaConnection::RowsMetBy(std::string_view sql)
{
    std::string_view text = PastBlanks(sql);
    const std::vector<std::string> verb = FirstWords(text, 1);
    if (verb.empty() || (verb[0] != "UPDATE" && verb[0] != "DELETE"))
        return {};
    text = PastBlanks(text.substr(verb[0].size()));
    if (verb[0] == "DELETE") {
        const std::vector<std::string> from = FirstWords(text, 1);
        if (from.empty() || from[0] != "FROM")
            return {};
        text = PastBlanks(text.substr(4));
    }
    const std::size_t nameLength = NameLength(text);
    if (nameLength == 0)
        return {};
    const std::string_view table = text.substr(0, nameLength);
    text = PastBlanks(text.substr(nameLength));
    // What follows the table: SET for an update, the condition for a delete; anything else (an
    // alias, a join, a list of tables) is not one table's rows by a condition.
    std::string_view set;
    std::vector<std::string_view> columns;
    if (verb[0] == "UPDATE") {
        const std::vector<std::string> next = FirstWords(text, 1);
        if (next.empty() || next[0] != "SET")
            return {};
        text = text.substr(3);
    }
    const std::size_t where = FindWord(text, "WHERE", true);
    if (where == std::string_view::npos || (verb[0] == "DELETE" && where != 0))
        return {};
    set = text.substr(0, where);
    if (verb[0] == "UPDATE") {
        if (FindWord(set, "SELECT", false) != std::string_view::npos &&
            FindWord(set, BareName(table.substr(table.rfind('.') == std::string_view::npos ? 0 : table.rfind('.') + 1)),
                     false) != std::string_view::npos)
            return {};
        if (!ColumnsWritten(set, columns) || columns.empty())
            return {};
    }
    std::string_view condition = text.substr(where);
    while (!condition.empty() &&
           (condition.back() == ';' || std::isspace(static_cast<unsigned char>(condition.back()))))
        condition.remove_suffix(1);
    RowsQuery out;
    Walk(condition, [&](std::size_t i, int) {
        if (condition[i] == '?')
            ++out.values;
        return true;
    });
    // What an update writes over is what its columns hold; a delete takes the whole row.
    std::string read;
    for (const std::string_view column : columns)
        read += (read.empty() ? "" : ", ") + std::string(column);
    out.sql = "SELECT " + (read.empty() ? std::string("*") : read) + " FROM " + std::string(table) + " " +
              std::string(condition);
    return out;
}

void MariaConnection::ForgetKept()
{
    m_kept.clear();
    m_keptBytes = 0;
}

void MariaConnection::CountKeptBytes()
{
    m_keptBytes = 0;
    for (const Kept& k : m_kept)
        m_keptBytes += KeptBytes(k.sql, k.values);
}

void MariaConnection::KeepStatement(Keep keep, const std::string& sql, std::vector<KeptValue> values,
                                    std::uint64_t key, std::int64_t rows, std::uint64_t digest)
{
    if (!Keeping() || keep == Keep::No)
        return;
    const std::size_t bytes = KeptBytes(sql, values);
    if (keep == Keep::Never || m_keptBytes + bytes > kMaxKeptBytes) {
        ForgetKept();
        m_keepable = false;
        return;
    }
    m_keptBytes += bytes;
    ++m_lockEpoch;
    Kept kept;
    kept.sql = sql;
    kept.values = std::move(values);
    kept.key = key;
    kept.rows = rows;
    kept.digest = digest;
    kept.compared = keep == Keep::Compared;
    const std::vector<std::string> verb = FirstWords(sql, 1);
    kept.update = !verb.empty() && verb[0] == "UPDATE";
    if (kept.compared && !verb.empty() && (verb[0] == "UPDATE" || verb[0] == "DELETE")) {
        RowsQuery rows = RowsMetBy(sql);
        if (rows.values <= kept.values.size()) {
            kept.rowsSql = std::move(rows.sql);
            kept.rowsValues = rows.values;
        }
    }
    kept.claim = keep == Keep::Compared && ToLowerAscii(sql).find("nowait") != std::string::npos;
    m_kept.push_back(std::move(kept));
}

void MariaConnection::KeepSavepoint(const char* verb, std::string_view name)
{
    if (!Keeping())
        return;
    const auto marker = [&] {
        for (std::size_t i = m_kept.size(); i-- > 0;)
            if (m_kept[i].savepoint == name)
                return i;
        return m_kept.size();
    };
    const std::string_view command(verb);
    if (command == "SAVEPOINT") {
        // A name set again moves the savepoint.
        if (const std::size_t at = marker(); at < m_kept.size())
            m_kept.erase(m_kept.begin() + static_cast<std::ptrdiff_t>(at));
        Kept kept;
        kept.savepoint = name;
        kept.epoch = m_lockEpoch;
        m_kept.push_back(std::move(kept));
        return;
    }
    const std::size_t at = marker();
    if (at == m_kept.size())
        return;
    if (command == "ROLLBACK TO SAVEPOINT") {
        // Undone with what followed it; the savepoint stays.
        m_kept.erase(m_kept.begin() + static_cast<std::ptrdiff_t>(at) + 1, m_kept.end());
        CountKeptBytes();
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

MariaConnection::ReplayEnd MariaConnection::Replay()
{
    // Its statements run as the program's own, failures and all: what is told stays the failure
    // told before.
    const ErrorRecords told = m_errors;
    const std::int64_t lastKey = m_lastInsertedKey;
    m_replaying = true;
    m_rolledBack = false; // so that its statements run
    ReplayEnd end = ReplayEnd::Changed;
    // Another deadlock while running them again ends that new transaction too: a few more tries.
    for (int attempt = 0; attempt < 3; ++attempt) {
        end = ReplayOnce();
        if (end != ReplayEnd::Wait || m_replayError.nativeError != ER_LOCK_DEADLOCK)
            break;
    }
    m_replaying = false;
    m_errors = told;
    m_lastInsertedKey = lastKey;
    return end;
}

MariaConnection::ReplayEnd MariaConnection::ReplayOnce()
{
    m_replayError = {};
    const auto query = [&](const std::string& sql) {
        if (mysql_real_query(m_conn, sql.data(), sql.size()) != 0) {
            Fail();
            return false;
        }
        if (MYSQL_RES* result = mysql_store_result(m_conn))
            mysql_free_result(result);
        return true;
    };
    const auto failed = [&](bool changed) {
        // Rows met otherwise are no statement's error (what is recorded is an earlier one's).
        m_replayError = changed || m_errors.empty() ? ErrorRecord{} : m_errors.front();
        if (m_lost)
            return ReplayEnd::Lost;
        // Nothing of a half-run transaction stays (after a deadlock the server ended it already).
        if (m_replayError.nativeError != ER_LOCK_DEADLOCK && mysql_real_query(m_conn, "ROLLBACK", 8) != 0) {
            Fail();
            if (m_lost)
                return ReplayEnd::Lost;
        }
        if (!changed && IsLockWaitFailure({m_replayError}))
            return ReplayEnd::Wait;
        return ReplayEnd::Changed;
    };
    if (!query("START TRANSACTION"))
        return failed(false);
    // The rows of each update or delete read again, before the transaction's own work is on them
    // (rows it inserted are absent at both reads), locked so that they stay as read until it runs.
    if (!m_writeOver)
        for (const Kept& k : m_kept) {
            std::uint64_t digest = 0;
            if (!k.based)
                continue;
            if (!DigestRowsMet(k, true, digest))
                return failed(false);
            if (digest != k.base)
                return failed(true);
        }
    // A document's rows are the same few statements over and over: each text prepared once, up to
    // a few hundred texts held open on the server at a time (texts with their values written in
    // are each run once, prepared and closed).
    constexpr std::size_t kMaxPrepared = 256;
    std::unordered_map<std::string_view, std::unique_ptr<Statement>> prepared;
    std::unique_ptr<Statement> once;
    for (Kept& k : m_kept) {
        if (!k.savepoint.empty()) {
            if (!query("SAVEPOINT " + k.savepoint))
                return failed(false);
            continue;
        }
        const auto found = prepared.find(k.sql);
        std::unique_ptr<Statement>& st = found != prepared.end()      ? found->second
                                         : prepared.size() < kMaxPrepared ? prepared[k.sql]
                                                                          : (once.reset(), once);
        if (!st && FAILED(PrepareRaw(k.sql, st)))
            return failed(false);
        // The keys the statement numbered: those the program read back and wrote elsewhere. Set
        // just before it runs, as the setting holds for the next statement only.
        if (k.key != 0 && !query("SET insert_id = " + std::to_string(k.key)))
            return failed(false);
        auto& stmt = static_cast<MariaStatement&>(*st);
        std::int64_t rows = 0;
        std::uint64_t digest = 0;
        if (FAILED(stmt.RunKept(k.values, rows, digest)))
            return failed(false);
        if (!MetAsBefore(k, rows, digest, m_writeOver))
            return failed(true);
        // Written over: the base read at a parking is read again at the next one.
        if (m_writeOver)
            k.based = false;
    }
    return ReplayEnd::Done;
}

void MariaConnection::Lose(bool changedMeanwhile)
{
    m_parked = false;
    m_rolledBack = true;
    m_lostMeanwhile = changedMeanwhile;
    ClearAnswer();
    ForgetKept();
}

HRESULT MariaConnection::RefuseAfterRollback()
{
    if (!m_rolledBack)
        return S_OK;
    // Not a wait: trying the statement again cannot bring back what the server undid.
    if (m_lostMeanwhile) {
        FailChangedMeanwhile();
        m_errors[0].message += ": nothing of it was kept";
        return E_FAIL;
    }
    return Fail(E_FAIL,
                "the server ended the transaction to break a deadlock with another session: nothing of it was kept",
                "40000");
}

bool MariaConnection::HoldsClaim() const
{
    return std::any_of(m_kept.begin(), m_kept.end(), [](const Kept& k) { return k.claim; });
}

bool MariaConnection::Park()
{
    if (m_parked)
        return true;
    // A reading that failed at the last parking is tried again.
    if (const Unparked why = WhyUnparked(); m_replaying || (why != Unparked::Unknown && why != Unparked::Unread))
        return false;
    // Read before the ROLLBACK: a workstation waiting for the rows takes them at the ROLLBACK and may
    // commit before any read after it, and its change would be taken for this transaction's base.
    m_unreadBases = !TakeBases(m_kept.size());
    if (m_unreadBases)
        return false;
    if (mysql_real_query(m_conn, "ROLLBACK", 8) != 0) {
        // Not parked: a failure here is the next command's to meet (the link lost, it is kept).
        if (!m_lost && IsConnectionLost({RecordOf(mysql_errno(m_conn), mysql_error(m_conn), "")}))
            NoteLost();
        return m_parked;
    }
    RunParkRolledBackHook();
    m_parked = true;
    return true;
}

MariaConnection::Unparked MariaConnection::WhyUnparked() const
{
    if (m_parked || !m_inTransaction)
        return Unparked::None;
    if (m_lost || m_rolledBack)
        return Unparked::Lost;
    if (!m_keepable)
        return Unparked::NotKept;
    // A claim is held for as long as its window is open, not given back while the user types.
    if (HoldsClaim())
        return Unparked::Claim;
    if (std::count_if(m_kept.begin(), m_kept.end(), [](const Kept& k) { return !k.rowsSql.empty(); }) >
        static_cast<std::ptrdiff_t>(kMaxParkBases))
        return Unparked::Bound;
    if (m_unreadBases)
        return Unparked::Unread;
    return Unparked::Unknown;
}

bool MariaConnection::DigestRowsMet(const Kept& k, bool lock, std::uint64_t& digest)
{
    std::unique_ptr<Statement> st;
    if (FAILED(PrepareRaw(lock ? k.rowsSql + " FOR UPDATE" : k.rowsSql, st)))
        return false;
    const std::vector<KeptValue> values(k.values.end() - static_cast<std::ptrdiff_t>(k.rowsValues), k.values.end());
    std::int64_t rows = 0;
    // By values: rows another workstation stored again as they were (deleted and inserted anew,
    // as a card's lists are stored) changed nothing the window's work was based on.
    return SUCCEEDED(static_cast<MariaStatement&>(*st).RunKept(values, rows, digest, true));
}

bool MariaConnection::OpenReader()
{
    if (m_reader)
        return true;
    std::shared_ptr<Connection> opened;
    ErrorRecords ignored;
    if (FAILED(Open(m_params, opened, &ignored, false)))
        return false;
    auto reader = std::static_pointer_cast<MariaConnection>(opened);
    // This session's settings, then what the reader needs whatever they say: each read sees what
    // is committed when it runs, and ends at once.
    for (const std::string& sql : m_settings.Statements())
        if (FAILED(reader->ExecuteRaw(sql)))
            return false;
    if (FAILED(reader->ExecuteRaw("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED")) ||
        mysql_autocommit(reader->m_conn, 1) != 0)
        return false;
    m_reader = std::move(reader);
    return true;
}

bool MariaConnection::TakeBases(std::size_t end)
{
    // A base read at an earlier parking stays: the rows were held since it was read.
    const auto unread = [](const Kept& k) { return !k.based && !k.rowsSql.empty(); };
    const auto last = m_kept.begin() + static_cast<std::ptrdiff_t>(end);
    if (std::none_of(m_kept.begin(), last, unread))
        return true;
    if (m_lost || !OpenReader())
        return false;
    for (auto k = m_kept.begin(); k != last; ++k)
        if (unread(*k)) {
            if (!m_reader->DigestRowsMet(*k, false, k->base)) {
                // Lost, it is opened again at the next parking that needs it.
                if (m_reader->m_lost)
                    m_reader.reset();
                return false;
            }
            k->based = true;
        }
    return true;
}

HRESULT MariaConnection::Unpark()
{
    m_lastCommand = std::chrono::steady_clock::now();
    if (!m_parked || m_replaying)
        return S_OK;
    // Another workstation's change met before waits for the user's answer (WriteOverChange,
    // DropChangedWork), still parked: nothing of it is lost meanwhile.
    if (m_metChange)
        return FailChangedMeanwhile();
    m_parked = false;
    switch (Replay()) {
    case ReplayEnd::Done:
        m_writeOver = false;
        return S_OK;
    case ReplayEnd::Wait:
    case ReplayEnd::Lost: {
        // Another workstation's lock, or the link: nothing held, still parked, tried again at the
        // next command (Riprova).
        m_parked = true;
        m_errors = {m_replayError};
        return MariaHResult(static_cast<unsigned>(m_replayError.nativeError), m_replayError.sqlState);
    }
    case ReplayEnd::Changed: break;
    }
    if (m_writeOver) {
        // Written over and failing all the same (a key another workstation took, say): lost.
        m_writeOver = false;
        Lose(true);
        return RefuseAfterRollback();
    }
    m_parked = true;
    m_metChange = true;
    return FailChangedMeanwhile();
}

HRESULT MariaConnection::FailChangedMeanwhile()
{
    m_errors = {{"another session changed what the transaction had written or read while it waited for its user",
                 kChangedMeanwhileError, "40000"}};
    return E_FAIL;
}

void MariaConnection::WriteOverChange()
{
    if (!m_metChange)
        return;
    m_metChange = false;
    m_writeOver = true;
}

void MariaConnection::DropChangedWork()
{
    if (!m_metChange)
        return;
    m_metChange = false;
    m_dropped = true;
    // The savepoints the program holds stay; the statements go, and the transaction goes on empty.
    m_kept.erase(std::remove_if(m_kept.begin(), m_kept.end(), [](const Kept& k) { return k.savepoint.empty(); }),
                 m_kept.end());
    CountKeptBytes();
}

HRESULT MariaConnection::Fail()
{
    return Record(RecordOf(mysql_errno(m_conn), mysql_error(m_conn), mysql_sqlstate(m_conn)));
}

HRESULT MariaConnection::Fail(MYSQL_STMT* stmt)
{
    return Record(RecordOf(mysql_stmt_errno(stmt), mysql_stmt_error(stmt), mysql_stmt_sqlstate(stmt)));
}

HRESULT MariaConnection::Fail(HRESULT hr, std::string message, std::string sqlState)
{
    m_errors = {{std::move(message), 0, std::move(sqlState)}};
    return hr;
}

void MariaConnection::NoteInsertedKey(std::uint64_t key)
{
    if (key != 0)
        m_lastInsertedKey = static_cast<std::int64_t>(key);
}

HRESULT MariaConnection::PrepareRaw(const std::string& sql, std::unique_ptr<Statement>& out)
{
    out.reset();
    if (!EnsureConnected())
        return FailLost();
    auto self = std::static_pointer_cast<MariaConnection>(shared_from_this());
    // Those of a connection lost since went with it; the first prepared on the new one leaves
    // none of them kept.
    while (auto pooled = m_pool.Take(sql)) {
        if (pooled->generation == m_generation)
            return MariaStatement::Reuse(self, pooled->stmt, sql, out);
        mysql_stmt_close(pooled->stmt);
    }
    return MariaStatement::Create(self, sql, out);
}

void MariaConnection::Recycle(std::string sql, Pooled pooled)
{
    if (m_lost || pooled.generation != m_generation || NamesIndex(sql)) {
        mysql_stmt_close(pooled.stmt);
        return;
    }
    if (auto dropped = m_pool.Keep(std::move(sql), pooled))
        mysql_stmt_close(dropped->stmt);
}

bool MariaConnection::ChangesDefinitions(std::string_view sql)
{
    const std::vector<std::string> words = FirstWords(sql, 1);
    if (words.empty())
        return false;
    for (const char* verb : {"CREATE", "ALTER", "DROP", "RENAME", "TRUNCATE"})
        if (words[0] == verb)
            return true;
    return false;
}

bool MariaConnection::NamesIndex(std::string_view sql)
{
    // The statements are the program's own: upper-case keywords, one space apart.
    for (const char* hint : {"FORCE INDEX", "USE INDEX", "IGNORE INDEX"})
        if (sql.find(hint) != std::string_view::npos)
            return true;
    return false;
}

bool MariaConnection::ReleasePooled()
{
    const bool any = m_pool.Size() > 0;
    m_pool.Clear([](const Pooled& pooled) { mysql_stmt_close(pooled.stmt); });
    return any;
}

HRESULT MariaConnection::Prepare(std::string_view sql, std::unique_ptr<Statement>& out)
{
    return PrepareRaw(RewriteSql(Engine::MariaDB, sql), out);
}

HRESULT MariaConnection::ExecuteRaw(std::string_view sql, std::int64_t* rowsAffected)
{
    // As a statement's (MariaStatement::Execute): once more after a loss that kept the transaction.
    const HRESULT hr = ExecuteRawOnce(sql, rowsAffected);
    return FAILED(hr) && LostWhileKept() ? ExecuteRawOnce(sql, rowsAffected) : hr;
}

HRESULT MariaConnection::ExecuteRawOnce(std::string_view sql, std::int64_t* rowsAffected)
{
    if (const HRESULT hr = RefuseAfterRollback(); FAILED(hr))
        return hr;
    if (!EnsureConnected())
        return FailLost();
    if (const HRESULT hr = Unpark(); FAILED(hr))
        return hr;
    if (mysql_real_query(m_conn, sql.data(), sql.size()) != 0)
        return Fail();
    // A statement that returns rows: they are read and dropped.
    std::int64_t rows = 0;
    bool returnedRows = false;
    if (MYSQL_RES* result = mysql_store_result(m_conn)) {
        rows = static_cast<std::int64_t>(mysql_num_rows(result));
        returnedRows = true;
        mysql_free_result(result);
    } else if (mysql_field_count(m_conn) != 0) {
        return Fail();
    }
    const std::uint64_t key = mysql_insert_id(m_conn);
    NoteInsertedKey(key);
    const my_ulonglong n = mysql_affected_rows(m_conn);
    const std::int64_t affected = n == static_cast<my_ulonglong>(-1) ? 0 : static_cast<std::int64_t>(n);
    if (rowsAffected)
        *rowsAffected = affected;
    if (Keeping()) {
        const std::vector<std::string> words = FirstWords(sql, 4);
        if (!words.empty() && words[0] == "SAVEPOINT" && words.size() == 2)
            KeepSavepoint("SAVEPOINT", words[1]);
        else if (words.size() >= 3 && words[0] == "ROLLBACK" && words[1] == "TO")
            KeepSavepoint("ROLLBACK TO SAVEPOINT", words[2] == "SAVEPOINT" && words.size() == 4 ? words[3] : words[2]);
        else if (words.size() == 3 && words[0] == "RELEASE" && words[1] == "SAVEPOINT")
            KeepSavepoint("RELEASE SAVEPOINT", words[2]);
        else
            KeepStatement(KeepOf(sql), std::string(sql), {}, key, returnedRows ? rows : affected, 0);
    }
    return S_OK;
}

HRESULT MariaConnection::Execute(std::string_view sql, std::int64_t* rowsAffected)
{
    const std::string text = RewriteSql(Engine::MariaDB, sql);
    const HRESULT hr = ExecuteRaw(text, rowsAffected);
    if (SUCCEEDED(hr))
        m_settings.Note(text);
    if (SUCCEEDED(hr) && ChangesDefinitions(text))
        ReleasePooled();
    return hr;
}

HRESULT MariaConnection::QueryTexts(const std::string& sql, const std::vector<std::string>& params,
                                    std::vector<std::string>& out)
{
    out.clear();
    std::unique_ptr<Statement> st;
    HRESULT hr = PrepareRaw(sql, st);
    for (std::size_t i = 0; SUCCEEDED(hr) && i < params.size(); ++i)
        hr = st->BindText(static_cast<int>(i + 1), params[i]);
    if (SUCCEEDED(hr))
        hr = st->Execute();
    if (FAILED(hr))
        return hr;
    while ((hr = st->MoveNext()) == S_OK)
        out.emplace_back(st->IsNull(0) ? std::string_view() : st->GetText(0));
    return FAILED(hr) ? hr : S_OK;
}

HRESULT MariaConnection::BeginTransaction(Isolation isolation)
{
    if (m_inTransaction)
        return Fail(E_UNEXPECTED, "a transaction is already running");
    if (isolation == Isolation::ReadCommitted) {
        const HRESULT hr = ExecuteRaw("SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
        if (FAILED(hr))
            return hr;
    }
    m_rolledBack = false;
    m_lostMeanwhile = false;
    m_parked = false;
    ClearAnswer();
    ForgetKept();
    m_keepable = true;
    m_unreadBases = false;
    const HRESULT hr = ExecuteRaw("START TRANSACTION");
    if (SUCCEEDED(hr))
        m_inTransaction = true;
    return hr;
}

HRESULT MariaConnection::Commit()
{
    if (!m_inTransaction)
        return Fail(DB_E_NOTRANSACTION, "no transaction is running");
    HRESULT hr = RefuseAfterRollback();
    if (SUCCEEDED(hr) && m_parked) {
        // Run again, then committed at once. A wait or the link leaves it parked for another try.
        hr = EnsureConnected() ? Unpark() : FailLost();
        // A change met and not answered (no save asked): never written over unasked, lost.
        if (FAILED(hr) && m_metChange) {
            Lose(true);
            hr = RefuseAfterRollback();
        }
        if (FAILED(hr) && m_parked)
            return hr;
    }
    if (SUCCEEDED(hr) && m_lost) {
        // Lost before the commit: nothing of the transaction was kept.
        hr = FailLost();
    } else if (SUCCEEDED(hr)) {
        RunCommitSendingHook();
        if (mysql_send_query(m_conn, "COMMIT", 6) != 0) {
            hr = Fail();
        } else {
            RunCommitSentHook();
            hr = mysql_read_query_result(m_conn) != 0 ? Fail() : S_OK;
            // Lost once the commit was sent: the server may have kept the transaction or not.
            if (FAILED(hr) && m_lost && !m_errors.empty())
                m_errors.front().sqlState = "08007";
        }
    }
    if (SUCCEEDED(hr) || m_rolledBack || m_lost) {
        // Nothing of a transaction the server undid is committed: it is over all the same.
        m_inTransaction = false;
        m_rolledBack = false;
        m_lostMeanwhile = false;
        m_parked = false;
        ClearAnswer();
        ForgetKept();
    }
    return hr;
}

HRESULT MariaConnection::Rollback()
{
    if (!m_inTransaction)
        return Fail(DB_E_NOTRANSACTION, "no transaction is running");
    m_rolledBack = false;
    m_lostMeanwhile = false;
    m_inTransaction = false;
    ClearAnswer();
    ForgetKept();
    // A lost connection took the transaction with it on the server; a parked one has none there.
    // Either way nothing of it stays here: a parking left behind would begin a transaction on the
    // server at the next command, outside any the program knows of.
    const bool onServer = !m_lost && !m_parked;
    m_parked = false;
    if (!onServer)
        return S_OK;
    return ExecuteRaw("ROLLBACK");
}

HRESULT MariaConnection::SavepointCommand(const char* verb, std::string_view name)
{
    if (!m_inTransaction)
        return Fail(DB_E_NOTRANSACTION, "no transaction is running");
    if (!IsPlainIdentifier(name))
        return Fail(E_INVALIDARG, "not a savepoint name");
    // A parked transaction's savepoints are the kept statements' own until it runs again (the
    // server's answer for a name it does not know is left to the server).
    const auto keptOnly = [&] {
        const std::string upper = ToUpperAscii(name);
        const bool set = std::string_view(verb) == "SAVEPOINT";
        if (!set && std::none_of(m_kept.begin(), m_kept.end(), [&](const Kept& k) { return k.savepoint == upper; }))
            return false;
        m_lastCommand = std::chrono::steady_clock::now();
        KeepSavepoint(verb, upper);
        return true;
    };
    if (m_parked && !m_rolledBack && keptOnly())
        return S_OK;
    const HRESULT hr = ExecuteRaw(std::string(verb) + " " + std::string(name));
    // A loss met here, the server still away, parked the work: the command applies to what is
    // kept, or an undone attempt's statements would run again, and be committed, at Riprova.
    if (FAILED(hr) && m_parked && !m_rolledBack && keptOnly())
        return S_OK;
    return hr;
}

HRESULT MariaConnection::SetSavepoint(std::string_view name)
{
    return SavepointCommand("SAVEPOINT", name);
}

HRESULT MariaConnection::RollbackToSavepoint(std::string_view name)
{
    // The server gives back what the statements after a savepoint locked only when the transaction
    // ends: where they took any, the transaction ends here and is parked with what ran before the
    // savepoint, so that an attempt undone holds nothing that other workstations wait for while
    // the user reads why.
    if (Keeping() && !m_rolledBack && !m_parked && IsPlainIdentifier(name)) {
        const std::string upper = ToUpperAscii(name);
        std::size_t at = m_kept.size();
        for (std::size_t i = m_kept.size(); i-- > 0;)
            if (m_kept[i].savepoint == upper) {
                at = i;
                break;
            }
        if (at < m_kept.size() && m_kept[at].epoch != m_lockEpoch) {
            // The bases of what ran before the savepoint read first, as Park does; unread, the
            // savepoint's statements are undone on the server, their locks kept.
            if (!TakeBases(at))
                return SavepointCommand("ROLLBACK TO SAVEPOINT", name);
            if (mysql_real_query(m_conn, "ROLLBACK", 8) != 0) {
                const HRESULT hr = Fail();
                // Lost here: the transaction went with the connection, the attempt is undone
                // in the work kept to run again.
                return m_parked && !m_rolledBack ? SavepointCommand("ROLLBACK TO SAVEPOINT", name) : hr;
            }
            m_kept.erase(m_kept.begin() + static_cast<std::ptrdiff_t>(at) + 1, m_kept.end());
            m_kept[at].epoch = m_lockEpoch;
            CountKeptBytes();
            // What made the attempt fail stays told (a wait offers Riprova). A claim held for the
            // window is taken again at once; failing that, it is tried again at the next command.
            const ReplayEnd end = HoldsClaim() ? Replay() : ReplayEnd::Wait;
            // Another workstation's change met is the user's to answer at the next command.
            m_metChange = end == ReplayEnd::Changed;
            m_parked = end != ReplayEnd::Done;
            return S_OK;
        }
    }
    return SavepointCommand("ROLLBACK TO SAVEPOINT", name);
}

HRESULT MariaConnection::ReleaseSavepoint(std::string_view name)
{
    return SavepointCommand("RELEASE SAVEPOINT", name);
}

HRESULT MariaConnection::LastInsertedKey(std::string_view, std::string_view, std::int64_t& key)
{
    // The server keeps one number per connection: the key of the last row it numbered.
    if (m_lastInsertedKey == 0)
        return Fail(E_FAIL, "no row was numbered on this connection");
    key = m_lastInsertedKey;
    return S_OK;
}

HRESULT MariaConnection::GetTables(std::vector<SchemaTable>& out)
{
    out.clear();
    std::vector<std::string> names;
    const HRESULT hr = QueryTexts("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                  "AND TABLE_TYPE = 'BASE TABLE' ORDER BY TABLE_NAME",
                                  {}, names);
    for (std::string& n : names)
        out.push_back({std::move(n)});
    return hr;
}

// The columns a SELECT * gives: not those the schema keeps out of sight (an index's generated keys).
HRESULT MariaConnection::GetColumns(std::string_view table, std::vector<SchemaColumn>& out)
{
    out.clear();
    std::unique_ptr<Statement> st;
    HRESULT hr = PrepareRaw("SELECT COLUMN_NAME, COLUMN_TYPE, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE, EXTRA, "
                            "ORDINAL_POSITION FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                            "AND TABLE_NAME = ? AND EXTRA NOT LIKE '%INVISIBLE%' ORDER BY ORDINAL_POSITION",
                            st);
    if (SUCCEEDED(hr))
        hr = st->BindText(1, table);
    if (SUCCEEDED(hr))
        hr = st->Execute();
    while (SUCCEEDED(hr) && (hr = st->MoveNext()) == S_OK) {
        SchemaColumn c;
        c.name = st->GetText(0);
        c.declaredType = st->GetText(1);
        c.type = DbTypeOfDeclaration(std::string(st->GetText(2)), c.declaredType);
        const std::int64_t length = st->IsNull(3) ? 0 : st->GetInt(3);
        // Texts up to the largest VARCHAR keep their size; MEDIUMTEXT and the like are unbounded.
        c.size = c.type == DBTYPE_WSTR && length > 0 && length <= 65535 ? static_cast<std::uint32_t>(length) : 0;
        c.nullable = EqualsNoCase(st->GetText(4), "YES");
        c.autoKey = ToLowerAscii(st->GetText(5)).find("auto_increment") != std::string::npos;
        c.ordinal = static_cast<int>(st->GetInt(6));
        out.push_back(std::move(c));
    }
    return FAILED(hr) ? hr : S_OK;
}

HRESULT MariaConnection::GetIndexes(std::string_view table, std::vector<SchemaIndex>& out)
{
    out.clear();
    std::unique_ptr<Statement> st;
    HRESULT hr = PrepareRaw("SELECT INDEX_NAME, NON_UNIQUE, COLUMN_NAME FROM information_schema.STATISTICS "
                            "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? ORDER BY INDEX_NAME, SEQ_IN_INDEX",
                            st);
    if (SUCCEEDED(hr))
        hr = st->BindText(1, table);
    if (SUCCEEDED(hr))
        hr = st->Execute();
    while (SUCCEEDED(hr) && (hr = st->MoveNext()) == S_OK) {
        const std::string name(st->GetText(0));
        if (out.empty() || out.back().name != name) {
            SchemaIndex ix;
            ix.name = name;
            ix.unique = st->GetInt(1) == 0;
            ix.primaryKey = name == "PRIMARY";
            out.push_back(std::move(ix));
        }
        out.back().columns.emplace_back(st->GetText(2));
    }
    return FAILED(hr) ? hr : S_OK;
}

HRESULT MariaConnection::GetCatalogs(std::vector<std::string>& out)
{
    // The server's own databases are no place for the program's data.
    return QueryTexts("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME NOT IN "
                      "('information_schema', 'mysql', 'performance_schema', 'sys') ORDER BY SCHEMA_NAME",
                      {}, out);
}

} // namespace db
