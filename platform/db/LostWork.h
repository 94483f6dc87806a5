// A transaction whose connection was lost under it, and whose work the connection keeps to run
// again on the connection opened again: told apart from one lost with the server's transaction.
#pragma once

namespace db {

class CSession;

// Whether the session's PostgreSQL connection was found lost while its transaction ran and keeps
// the transaction's work, to run it again at the next command (a Riprova) on the connection opened
// again. False on the other engines (a MariaDB connection tells it as parked: IsParked).
bool KeepsLostWork(const CSession& session);

} // namespace db
