// Two sessions on a server meet at a row lock: a test lets one of them go on only once the
// other is seen waiting in the server's lock table, never after a pause. (PostgreSQL and
// MariaDB.)
#pragma once

#include "db/Session.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace testenv {

// The first integer of a query on the session, -1 when it cannot be read.
inline long long ServerScalar(db::CSession& session, const std::string& sql)
{
    std::unique_ptr<db::Statement> st;
    return SUCCEEDED(session.GetConnection()->Prepare(sql, st)) && SUCCEEDED(st->Execute()) &&
                   st->MoveNext() == S_OK
               ? st->GetInt(0)
               : -1;
}

// MariaDB refreshes its tables of transactions and lock waits only when they were not read for a
// tenth of a second: a poll that read them more often would read the same table for ever.
inline void PaceMariaPoll()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

// The server's process (MariaDB: connection) of a session (0 when it cannot be read).
inline long BackendOf(db::CSession& session)
{
    const long long id = ServerScalar(
        session, session.GetEngine() == db::Engine::MariaDB ? "SELECT CONNECTION_ID()" : "SELECT pg_backend_pid()");
    return id > 0 ? static_cast<long>(id) : 0;
}

// Whether that process waits for a lock another holds, as a third session sees it.
inline bool WaitsForALock(db::CSession& watcher, long backend)
{
    if (watcher.GetEngine() == db::Engine::MariaDB) {
        PaceMariaPoll();
        return ServerScalar(watcher, "SELECT COUNT(*) FROM information_schema.INNODB_TRX WHERE trx_state = 'LOCK WAIT' "
                                     "AND trx_mysql_thread_id = " + std::to_string(backend)) > 0;
    }
    return ServerScalar(watcher, "SELECT COUNT(*) FROM pg_locks WHERE NOT granted AND pid = " + std::to_string(backend)) > 0;
}

// Whether another session waits for a lock that process holds.
inline bool WaitedForBy(db::CSession& watcher, long backend)
{
    if (watcher.GetEngine() == db::Engine::MariaDB) {
        PaceMariaPoll();
        return ServerScalar(watcher, "SELECT COUNT(*) FROM information_schema.INNODB_LOCK_WAITS w JOIN "
                                     "information_schema.INNODB_TRX t ON t.trx_id = w.blocking_trx_id WHERE "
                                     "t.trx_mysql_thread_id = " + std::to_string(backend)) > 0;
    }
    return ServerScalar(watcher, "SELECT COUNT(*) FROM pg_locks WHERE NOT granted AND " + std::to_string(backend) +
                                     " = ANY(pg_blocking_pids(pid))") > 0;
}

} // namespace testenv
