// Waiting for other workstations: how long one statement waits for a lock that another
// connection holds before it fails, and how such a failure is told apart from the others, so
// that the program can say so and offer to try again instead of losing what was typed.
#pragma once

#include "db/Provider.h"

namespace db {

class CSession;

// The bound: the busy wait on SQLite (read at each wait), lock_timeout on PostgreSQL (taken by
// the connections opened after it is set). 15 seconds unless set.
void SetLockWaitMs(int milliseconds);
int LockWaitMs();

// A bound of the session's connection's own, in place of LockWaitMs(), for as long as a save
// waits in short slices (0: the process's bound again); the program's other connections keep
// theirs. Only SQLite's wait is the program's own: on the other engines it does nothing.
void SetOwnLockWaitMs(const CSession& session, int milliseconds);

// The failure came from such a wait running out: another workstation was writing (SQLite busy
// or locked, PostgreSQL lock_not_available or a deadlock).
bool IsLockWaitFailure(const ErrorRecords& records);
// The last failure on the session's connection was one.
bool LockWaitFailed(const CSession& session);

} // namespace db
