#include "db/LockWait.h"

#include "db/Session.h"
#include "db/SqliteConnection.h"

#include <atomic>

namespace db {

namespace {
std::atomic<int> g_lockWaitMs{15000};
}

void SetLockWaitMs(int milliseconds)
{
    g_lockWaitMs = milliseconds > 0 ? milliseconds : 1;
}

int LockWaitMs()
{
    return g_lockWaitMs;
}

void SetOwnLockWaitMs(const CSession& session, int milliseconds)
{
    if (auto* sqlite = dynamic_cast<SqliteConnection*>(session.GetConnection().get()))
        sqlite->SetOwnLockWaitMs(milliseconds);
}

int LockWaitBoundMs(Engine engine, int milliseconds)
{
    const int ms = milliseconds > 0 ? milliseconds : 1;
    if (engine != Engine::MariaDB)
        return ms;
    return (ms / 1000 + (ms % 1000 ? 1 : 0)) * 1000;
}

std::string MariaLockWaitSql(int milliseconds)
{
    return "SET SESSION innodb_lock_wait_timeout = " + std::to_string(LockWaitBoundMs(Engine::MariaDB, milliseconds) / 1000);
}

HRESULT SetServerLockWaitMs(const CSession& session, int milliseconds)
{
    const std::shared_ptr<Connection>& connection = session.GetConnection();
    if (!connection)
        return E_UNEXPECTED;
    std::string sql;
    switch (connection->engine()) {
    case Engine::PostgreSQL: sql = "SET lock_timeout = " + std::to_string(milliseconds > 0 ? milliseconds : 1); break;
    case Engine::MariaDB: sql = MariaLockWaitSql(milliseconds); break;
    case Engine::SQLite: return S_OK;
    }
    const HRESULT hr = connection->Execute(sql);
    return FAILED(hr) ? session.Failed(hr) : S_OK;
}

bool IsLockWaitFailure(const ErrorRecords& records)
{
    for (const ErrorRecord& record : records) {
        // SQLite's primary codes SQLITE_BUSY and SQLITE_LOCKED (an extended code keeps its
        // primary one in the low byte; theirs are all below MariaDB's error numbers, which start
        // at 1000); PostgreSQL's lock_not_available and deadlock_detected.
        const int primary = record.nativeError & 0xFF;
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

bool LockWaitFailed(const CSession& session)
{
    return IsLockWaitFailure(session.GetErrorRecords());
}

} // namespace db
