/*
 * Sets how long statements wait for locks in each engine's own way, recognises the failures such
 * waits end in, and reports or ends the parked state of a MariaDB transaction. The process-wide
 * bound is one atomic number; the functions taking a session work on its connection alone, found
 * by its engine or by a cast to the concrete class. Where the engine has no such notion they do
 * nothing and return a neutral answer.
 */
#include "db/LockWait.h"

#include "db/MariaConnection.h"
#include "db/Parking.h"
#include "db/Session.h"
#include "db/SqliteConnection.h"

#include <algorithm>
#include <atomic>

namespace db {

namespace {
// Atomic, so that one thread may set the bound while another reads it.
std::atomic<int> g_lockWaitMs{15000};
}

void SetLockWaitMs(int milliseconds)
{
    // Zero and negative values become 1, so LockWaitMs() never returns less than that.
    g_lockWaitMs = milliseconds > 0 ? milliseconds : 1;
}

int LockWaitMs()
{
    return g_lockWaitMs;
}

void SetOwnLockWaitMs(const CSession& session, int milliseconds)
{
    // The cast gives null for another engine and for a session without a connection alike. Zero is
    // passed on as it is, unlike in SetLockWaitMs, because here it has a meaning of its own.
    if (auto* sqlite = dynamic_cast<SqliteConnection*>(session.GetConnection().get()))
        sqlite->SetOwnLockWaitMs(milliseconds);
}

int LockWaitBoundMs(Engine engine, int milliseconds)
{
    const int ms = milliseconds > 0 ? milliseconds : 1;
    if (engine != Engine::MariaDB)
        return ms;
    // Rounded up to whole seconds: 1500 gives (1 + 1) * 1000 = 2000, 2000 stays 2000, and 1
    // becomes 1000.
    return (ms / 1000 + (ms % 1000 ? 1 : 0)) * 1000;
}

std::string MariaLockWaitSql(int milliseconds)
{
    // The bound is already a multiple of 1000, so the division is exact and gives at least 1: 1500
    // ms is sent as 2.
    return "SET SESSION innodb_lock_wait_timeout = " + std::to_string(LockWaitBoundMs(Engine::MariaDB, milliseconds) / 1000);
}

HRESULT SetServerLockWaitMs(const CSession& session, int milliseconds)
{
    const std::shared_ptr<Connection>& connection = session.GetConnection();
    if (!connection)
        return E_UNEXPECTED;
    std::string sql;
    switch (connection->engine()) {
    // PostgreSQL takes a bare number as milliseconds and 0 as no limit at all, so the floor of 1
    // keeps the wait bounded.
    case Engine::PostgreSQL: sql = "SET lock_timeout = " + std::to_string(milliseconds > 0 ? milliseconds : 1); break;
    case Engine::MariaDB: sql = MariaLockWaitSql(milliseconds); break;
    case Engine::SQLite: return S_OK;
    }
    const HRESULT hr = connection->Execute(sql);
    return FAILED(hr) ? session.Failed(hr) : S_OK;
}

int ServerDeadLinkSeconds(const CSession& session)
{
    const std::shared_ptr<Connection>& connection = session.GetConnection();
    if (!connection || connection->engine() != Engine::MariaDB)
        return 0;
    std::unique_ptr<Statement> st;
    // The column order matters, as the sum below reads them by position: time, interval, probes.
    // Any step that fails, or a result without a row, gives -1.
    if (FAILED(connection->Prepare("SELECT @@global.tcp_keepalive_time, @@global.tcp_keepalive_interval, "
                                   "@@global.tcp_keepalive_probes",
                                   st)) ||
        FAILED(st->Execute()) || st->MoveNext() != S_OK)
        return -1;
    // 0 leaves each to the system: Linux's own defaults then.
    const auto value = [&](int col, std::int64_t system) {
        const std::int64_t v = st->IsNull(col) ? 0 : st->GetInt(col);
        return v > 0 ? v : system;
    };
    // The idle time before the first probe, then one interval for each probe left unanswered. With
    // the system's values that is 7200 + 75 * 9 = 7875 seconds; with 60, 10 and 5 it is 110.
    const std::int64_t seconds = value(0, 7200) + value(1, 75) * value(2, 9);
    // Capped before the cast, so that large settings still fit an int.
    return static_cast<int>(std::min<std::int64_t>(seconds, 1 << 30));
}

bool IsParked(const CSession& session)
{
    const auto* maria = dynamic_cast<const MariaConnection*>(session.GetConnection().get());
    return maria && maria->Parked();
}

std::string WhyNotParked(const CSession& session)
{
    const auto* maria = dynamic_cast<const MariaConnection*>(session.GetConnection().get());
    if (!maria)
        return {};
    // None gives an empty text, as another engine does above; only Unknown leaves the switch for
    // the general answer at the end.
    switch (maria->WhyUnparked()) {
    case MariaConnection::Unparked::None: return {};
    case MariaConnection::Unparked::Claim: return "claim: a row taken for editing (NOWAIT) is held";
    case MariaConnection::Unparked::Bound: return "bound: more kept updates than parking reads";
    case MariaConnection::Unparked::Lost: return "lost: the connection or the transaction was lost";
    case MariaConnection::Unparked::NotKept: return "a statement that cannot be run again";
    case MariaConnection::Unparked::Unread: return "unread: the second session could not read the rows held";
    case MariaConnection::Unparked::Unknown: break;
    }
    return "not parked";
}

bool IsLockWaitFailure(const ErrorRecords& records)
{
    for (const ErrorRecord& record : records) {
        // SQLite's primary codes SQLITE_BUSY and SQLITE_LOCKED (an extended code keeps its
        // primary one in the low byte; theirs are all below MariaDB's error numbers, which start
        // at 1000); PostgreSQL's lock_not_available and deadlock_detected.
        const int primary = record.nativeError & 0xFF;
        // SQLite's 261 is 256 + 5, so its low byte is 5 and it counts as busy. MariaDB's 1029 has
        // the low byte 5 too, and only the test against 1000 keeps it out.
        if ((record.sqlState.empty() || record.sqlState == "HY000") && record.nativeError < 1000 &&
            (primary == 5 || primary == 6))
            return true;
        if (record.sqlState == "55P03" || record.sqlState == "40P01")
            return true;
        // MariaDB's ER_LOCK_WAIT_TIMEOUT (also a NOWAIT that found the row taken) and
        // ER_LOCK_DEADLOCK.
        if ((record.nativeError == 1205 && record.sqlState == "HY000") ||
            (record.nativeError == 1213 && record.sqlState == "40001"))
            return true;
    }
    return false;
}

HRESULT ResumeServerTransaction(const CSession& session)
{
    auto* maria = dynamic_cast<MariaConnection*>(session.GetConnection().get());
    // With nothing parked this succeeds without touching the connection, so callers need not ask
    // IsParked first.
    if (!maria || !maria->Parked())
        return S_OK;
    const HRESULT hr = maria->Unpark();
    return FAILED(hr) ? session.Failed(hr) : S_OK;
}

bool LockWaitFailed(const CSession& session)
{
    // Judges the records the session holds now, so ask before another call on it can replace them.
    return IsLockWaitFailure(session.GetErrorRecords());
}

} // namespace db
