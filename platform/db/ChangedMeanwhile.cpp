// A server connection's kept work that met another workstation's change meanwhile, and the user's
// answer to it (LockWait.h), for either server's connection.
#include "db/Parking.h"
#include "db/MariaConnection.h"
#include "db/PgConnection.h"
#include "db/Session.h"

namespace db {

namespace {

MariaConnection* MariaOf(const CSession& session)
{
    // The cast gives null when the session has no connection or one of another class, so every
    // caller tests the result. The raw pointer owns nothing: it must not outlive the session's
    // connection.
    return dynamic_cast<MariaConnection*>(session.GetConnection().get());
}

PgConnection* PgOf(const CSession& session)
{
    return dynamic_cast<PgConnection*>(session.GetConnection().get());
}

} // namespace

bool ChangeMeanwhileAwaitsAnswer()
{
    // No session is passed: both classes are asked about the calling thread, so another thread
    // gets its own answer.
    return MariaConnection::ChangeAwaitsAnswerOnThisThread() || PgConnection::ChangeAwaitsAnswerOnThisThread();
}

bool MetChangeMeanwhile(const CSession& session)
{
    if (const PgConnection* pg = PgOf(session))
        return pg->MetChange();
    const MariaConnection* maria = MariaOf(session);
    // A session on neither server ends here with a null pointer and reports false.
    return maria && maria->MetChange();
}

void WriteOverChangeMeanwhile(const CSession& session)
{
    // With neither server's connection both tests fail and the call does nothing.
    if (PgConnection* pg = PgOf(session))
        pg->WriteOverChange();
    if (MariaConnection* maria = MariaOf(session))
        maria->WriteOverChange();
}

void DropChangedWork(const CSession& session)
{
    if (PgConnection* pg = PgOf(session))
        pg->DropChangedWork();
    if (MariaConnection* maria = MariaOf(session))
        maria->DropChangedWork();
}

bool DroppedChangedWork(const CSession& session)
{
    if (const PgConnection* pg = PgOf(session))
        return pg->Dropped();
    const MariaConnection* maria = MariaOf(session);
    return maria && maria->Dropped();
}

} // namespace db
