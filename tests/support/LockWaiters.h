// Two workstations meet at a lock: the one holding it goes on (commits, say) only once the other
// is seen waiting for it, never after a pause. On the server the waiting session shows in the
// server's lock table, blocked by the holder's; on one SQLite file the waiting connection sleeps
// in its busy wait, and the engine's sleeps of this process are counted by thread. (SQLite,
// PostgreSQL and MariaDB.)
#pragma once

#include "db/DataSource.h"
#include "db/Session.h"

#include <thread>

namespace testenv {

class LockWaiters {
public:
    // Made on the holder's thread, once the holder holds what the other will wait for (the
    // other may already wait). On the server it opens a watching session of its own.
    LockWaiters(db::CDataSource& source, db::CSession& holder);
    LockWaiters(const LockWaiters&) = delete;
    LockWaiters& operator=(const LockWaiters&) = delete;

    // Whether another workstation waits for the holder now: a session blocked by the holder's
    // on the server; on SQLite, a thread other than the holder's that has slept in a busy wait
    // since this was made (it waits for the only writer there is).
    bool Any();

private:
    db::Engine m_engine;
    db::CSession m_watcher;
    long m_backend = 0;
    std::thread::id m_holderThread;
    long m_sleepsBefore = 0;
};

// The busy-wait sleeps of SQLite connections of this process on threads other than `thread`,
// since the process began (counted from the first LockWaiters on).
long SqliteSleepsBesides(std::thread::id thread);

} // namespace testenv
