#include "interventions/VisitGroup.h"

#include "db/NumberingLock.h"
#include "db/Savepoint.h"
#include "framework/BoundQuery.h"

namespace {

constexpr const char* kSeries = "Interventi.IDGruppo";

// The largest group plus one, under a lock the caller holds; 0 when it cannot be read.
LONG MaxPlusOne(const db::CSession& session)
{
    const auto st = shvw::QueryBound(session, "SELECT MAX(IDGruppo) AS MaxGruppo FROM Interventi", {});
    if (!st)
        return 0;
    return st->IsNull(0) ? 1 : static_cast<LONG>(st->GetInt(0)) + 1;
}

} // namespace

namespace visitgroup {

LONG Next(const db::CSession& session)
{
    // In a transaction of its own, or a savepoint of the caller's.
    db::CSession work = session;
    LONG next = 0;
    db::RunInSavepoint(work, [&] {
        const HRESULT hr = db::LockNumbering(work, kSeries);
        if (SUCCEEDED(hr))
            next = MaxPlusOne(work);
        return FAILED(hr) ? hr : (next > 0 ? S_OK : E_FAIL);
    });
    return next;
}

LONG Confirm(const db::CSession& session, LONG nIDImpianto, LONG nGroup, LONG nIDIntervento)
{
    if (nGroup <= 0)
        return nGroup;
    if (FAILED(db::LockNumbering(session, kSeries)))
        return 0;
    // Rows of a plant that has no plant key count as another plant's.
    const auto taken = shvw::QueryBound(session,
                                        "SELECT COUNT(*) AS Altri FROM Interventi WHERE IDGruppo = ? AND "
                                        "(IDImpianto IS NULL OR IDImpianto <> ?)",
                                        {nGroup, nIDImpianto});
    if (!taken || taken->IsNull(0))
        return 0;
    if (taken->GetInt(0) == 0)
        return nGroup;
    const LONG next = MaxPlusOne(session);
    if (next <= 0)
        return 0;
    std::int64_t moved = 0;
    if (FAILED(shvw::ExecuteBound(session, "UPDATE Interventi SET IDGruppo = ? WHERE IDIntervento = ?",
                                  {next, nIDIntervento}, &moved)) ||
        moved != 1)
        return 0;
    return next;
}

} // namespace visitgroup
