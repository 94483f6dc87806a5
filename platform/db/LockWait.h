// Waiting for other workstations: how long one statement waits for a lock that another
// connection holds before it fails, and how such a failure is told apart from the others, so
// that the program can say so and offer to try again instead of losing what was typed.
#pragma once

#include "db/Provider.h"

#include <string>

namespace db {

class CSession;

// The bound: the busy wait on SQLite (read at each wait), lock_timeout on PostgreSQL and
// innodb_lock_wait_timeout on MariaDB (taken by the connections opened after it is set; MariaDB
// counts it in whole seconds, so there it is rounded up). 15 seconds unless set.
void SetLockWaitMs(int milliseconds);
int LockWaitMs();

// A bound of the session's connection's own, in place of LockWaitMs(), for as long as a save
// waits in short slices (0: the process's bound again); the program's other connections keep
// theirs. Only SQLite's wait is the program's own: on the other engines it does nothing.
void SetOwnLockWaitMs(const CSession& session, int milliseconds);

// A server session's own wait for each statement from now on (until set again): lock_timeout on
// PostgreSQL, innodb_lock_wait_timeout on MariaDB (in whole seconds, rounded up; at least one).
// Neither is taken back by a rollback. Nothing on SQLite (see SetOwnLockWaitMs).
HRESULT SetServerLockWaitMs(const CSession& session, int milliseconds);
// The wait the engine can be bound to that is nearest to `milliseconds` and not shorter.
int LockWaitBoundMs(Engine engine, int milliseconds);
// The statement that sets a MariaDB session's wait (see SetServerLockWaitMs).
std::string MariaLockWaitSql(int milliseconds);

// How long, by its own settings, the server keeps the session of a workstation whose link went
// silent, and with it the session's locks, that every other workstation waits for: MariaDB's TCP
// keepalive (tcp_keepalive_time, _interval and _probes; the system's, over two hours, where the
// server leaves them to it), which no session can change. 0 where the program bounds it itself
// (PostgreSQL, whose session takes the program's bound; SQLite); -1 when it cannot be read.
int ServerDeadLinkSeconds(const CSession& session);

// The failure came from such a wait running out: another workstation was writing (SQLite busy
// or locked, PostgreSQL lock_not_available or a deadlock, MariaDB's lock wait timeout or
// deadlock).
bool IsLockWaitFailure(const ErrorRecords& records);
// The last failure on the session's connection was one.
bool LockWaitFailed(const CSession& session);

} // namespace db
