// How a window keeps the work its user types until OK, decided once here by what the session's
// engine can do, so that no window tests the engine for it:
// - Draft: the window's tables are drafted privately (CDraftTables). Nothing, not even a lock,
//   reaches the shared file until OK, whose short transaction compares what the window showed with
//   what is stored, asks about what changed elsewhere and writes the draft back.
// - ServerTransaction: the window works in a transaction of its own on the server; the rows it
//   wrote are held until OK or Annulla (parked by the connection while the user waits, where the
//   connection parks).
// TransactionHoldsAll tells where a transaction holds the whole database for as long as it writes,
// so that nothing needs holding row by row before a check and the write that follows it.
#pragma once

#include "db/Session.h"

namespace db {

enum class WorkKeeping { Draft, ServerTransaction };

WorkKeeping KeepingOf(const CSession& session);
bool TransactionHoldsAll(const CSession& session);

} // namespace db
