// Two sessions on the server meet at a row lock: a test lets one of them go on only once the
// other is seen waiting in the server's lock table, never after a pause.
#pragma once

#include "db/Session.h"

#include <memory>
#include <string>

namespace testenv {

// The server's process of a session (0 when it cannot be read).
inline long BackendOf(db::CSession& session)
{
    std::unique_ptr<db::Statement> st;
    return SUCCEEDED(session.GetConnection()->Prepare("SELECT pg_backend_pid()", st)) && SUCCEEDED(st->Execute()) &&
                   st->MoveNext() == S_OK
               ? static_cast<long>(st->GetInt(0))
               : 0;
}

// Whether that process waits for a lock another holds, as a third session sees it.
inline bool WaitsForALock(db::CSession& watcher, long backend)
{
    std::unique_ptr<db::Statement> st;
    return SUCCEEDED(watcher.GetConnection()->Prepare(
               "SELECT COUNT(*) FROM pg_locks WHERE NOT granted AND pid = " + std::to_string(backend), st)) &&
           SUCCEEDED(st->Execute()) && st->MoveNext() == S_OK && st->GetInt(0) > 0;
}

} // namespace testenv
