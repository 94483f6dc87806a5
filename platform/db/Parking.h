// Parking on MariaDB: a workstation's open transaction that waits for its user gives its rows
// back while another session waits for them, and runs its work again when its user comes back;
// what the program does when that work meets another workstation's change meanwhile.
#pragma once

#include "db/Provider.h"

#include <cstdint>
#include <string>

namespace db {

class CSession;

// MariaDB ends a session whose transaction waits for its next command past the dead-link bound
// (PgDeadLinkSeconds), so that a workstation gone in the middle of one frees its locks, whatever
// the server's keepalive: a live workstation's transaction may wait for its user far longer (a
// sheet left open). Called every few seconds on a thread, this parks the open transactions of the
// MariaDB connections that thread opened that waited for their user for a moment (no command
// for SetServerParkIdleMs, kServerParkIdleMs unless set: long enough that typing with pauses does
// not run a sheet's work again at each pause, short enough that another workstation's wait for it
// stays well within LockWaitMs) while another session waits for their rows (or another of the
// thread's transactions is open), so that they hold nothing on the server that anyone waits for
// (MariaConnection.h); those nobody waits for keep their rows, and their next command costs no
// more than after no pause; those that cannot be parked it keeps from that bound, without a
// statement of theirs.
void KeepServerSessionsAlive();
constexpr int kServerParkIdleMs = 5000;
void SetServerParkIdleMs(int milliseconds);
// Parks the session's MariaDB transaction at once where it can be, before the program waits for
// its user (a question on the screen): true when it is parked now. Nothing on the other engines
// (false).
bool ParkServerTransaction(const CSession& session);
// Whether the session's MariaDB transaction is parked now (false on the other engines), and when
// one runs unparked, why it could not be: a claim held, more kept updates than parking reads, the
// connection or the transaction lost, a statement that cannot be run again (empty when it is
// parked, none runs or the engine parks nothing).
// A parked transaction is also one whose connection was lost while it ran: its work is kept, and
// the next command (a Riprova) runs it again on the connection opened again.
bool IsParked(const CSession& session);
std::string WhyNotParked(const CSession& session);
// Runs a parked MariaDB transaction's work again now, before a window reads or writes anything
// after its user came back, so that what that meets (another workstation's lock, or change, told
// as by the next command) is met before the window's own commands: S_OK when nothing is parked.
// Nothing on the other engines.
HRESULT ResumeServerTransaction(const CSession& session);

// The failure of a server transaction whose kept work (parked on MariaDB, or met by a lost
// connection on either server) could not run again as it ran: another workstation changed or
// removed what it had written or read meanwhile. Nothing of it was kept.
constexpr std::int32_t kChangedMeanwhileError = -40001;
bool IsChangedMeanwhile(const ErrorRecords& records);
// Such a change met, kept parked until the user answers (every command failing as changed
// meanwhile until then): written over (the window's kept statements run again once without
// comparing), or the window's earlier work dropped with the transaction going on empty, which
// DroppedChangedWork tells until the transaction ends. Nothing on the file.
bool MetChangeMeanwhile(const CSession& session);
void WriteOverChangeMeanwhile(const CSession& session);
void DropChangedWork(const CSession& session);
bool DroppedChangedWork(const CSession& session);
// A connection this thread opened waits for such an answer now: its work is still kept, and the
// next save of its window asks the question.
bool ChangeMeanwhileAwaitsAnswer();

} // namespace db
