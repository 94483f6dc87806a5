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

bool IsLockWaitFailure(const ErrorRecords& records)
{
    for (const ErrorRecord& record : records) {
        // SQLite's primary codes SQLITE_BUSY and SQLITE_LOCKED (an extended code keeps its
        // primary one in the low byte); PostgreSQL's lock_not_available and deadlock_detected.
        const int primary = record.nativeError & 0xFF;
        if ((record.sqlState.empty() || record.sqlState == "HY000") && (primary == 5 || primary == 6))
            return true;
        if (record.sqlState == "55P03" || record.sqlState == "40P01")
            return true;
    }
    return false;
}

bool LockWaitFailed(const CSession& session)
{
    return IsLockWaitFailure(session.GetErrorRecords());
}

} // namespace db
