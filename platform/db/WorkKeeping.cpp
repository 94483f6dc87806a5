#include "db/WorkKeeping.h"

#include "db/DraftTables.h"

namespace db {

WorkKeeping KeepingOf(const CSession& session)
{
    return CDraftTables::Supported(session) ? WorkKeeping::Draft : WorkKeeping::ServerTransaction;
}

bool TransactionHoldsAll(const CSession& session)
{
    // The file engine's write transaction takes the database's one write lock.
    return session.IsOpen() && session.GetEngine() == Engine::SQLite;
}

} // namespace db
