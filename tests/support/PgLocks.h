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

// Whether a MariaDB connection has a transaction open on the server now. Read from the engine's
// status, made at each call: the tables of transactions (INNODB_TRX) are refreshed only when
// nobody read them for a tenth of a second, which other sessions polling the same server (the
// program's parking timer in every process of a test run) can keep from happening for as long
// as they poll.
inline bool MariaTransactionActive(db::CSession& watcher, long backend)
{
    std::unique_ptr<db::Statement> st;
    if (FAILED(watcher.GetConnection()->Prepare("SHOW ENGINE INNODB STATUS", st)) || FAILED(st->Execute()) ||
        st->MoveNext() != S_OK)
        return true; // unknown: taken as holding, which no caller expects of an idle session
    const std::string status(st->GetText(2));
    const std::string id = " thread id " + std::to_string(backend) + ",";
    // Each session's block opens with "---TRANSACTION <id>, ACTIVE …" or "…, not started".
    for (std::size_t at = status.find("---TRANSACTION "); at != std::string::npos;) {
        const std::size_t next = status.find("---TRANSACTION ", at + 1);
        const std::string block = status.substr(at, next == std::string::npos ? std::string::npos : next - at);
        const std::string head = block.substr(0, block.find('\n'));
        if (head.find(", ACTIVE") != std::string::npos && block.find(id) != std::string::npos)
            return true;
        at = next;
    }
    return false;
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
