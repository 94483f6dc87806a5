#include "registers/RegisterDeletion.h"

#include "SaveRetry.h"
#include "db/RowLocks.h"
#include "db/Savepoint.h"

namespace registers {

HRESULT HoldRecords(db::CSession& session, const std::vector<HeldRecord>& rows, std::vector<long> ids)
{
    std::vector<db::RecordRows> held;
    for (const HeldRecord& row : rows)
        held.push_back({row.table, row.key});
    return db::HoldRecords(session, held, std::vector<std::int64_t>(ids.begin(), ids.end()));
}

HRESULT RunDeletion(db::CSession& session, wxWindow* parent, const std::function<HRESULT()>& remove, bool& busy)
{
    auto once = [&]() -> HRESULT {
        const bool own = !session.IsTransactionActive();
        db::CSavepoint guard(session);
        HRESULT hr = guard.Start();
        if (FAILED(hr))
            return hr;
        hr = remove();
        if (hr != S_OK) {
            // The failure's error records stay the last ones: a rollback that succeeds keeps them.
            guard.Rollback();
            return hr;
        }
        hr = guard.Release();
        // A commit that failed may leave the transaction open: nobody else would end it.
        if (FAILED(hr) && own && session.IsTransactionActive())
            session.Abort();
        return hr;
    };
    return saveretry::Run(session, parent, once, &busy);
}

} // namespace registers
