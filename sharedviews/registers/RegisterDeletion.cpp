#include "registers/RegisterDeletion.h"

#include "SaveRetry.h"
#include "db/RowImage.h"
#include "db/Savepoint.h"
#include "db/WorkKeeping.h"
#include "framework/BoundQuery.h"

#include <algorithm>

namespace registers {

HRESULT LockRecords(db::CSession& session, const std::vector<const wchar_t*>& locks, std::vector<long> ids)
{
    if (db::TransactionHoldsAll(session))
        return S_OK;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (long id : ids)
        for (const wchar_t* sql : locks) {
            std::vector<LONG> held;
            if (!shvw::ReadIds(session, sql, {LONG(id)}, held))
                return session.Failed(E_FAIL);
        }
    return S_OK;
}

HRESULT HoldRecords(db::CSession& session, const std::vector<HeldRecord>& rows, std::vector<long> ids)
{
    if (db::TransactionHoldsAll(session))
        return S_OK;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (long id : ids)
        for (const HeldRecord& row : rows)
            if (const HRESULT hr = db::RowExists(session, row.table, row.key, id, db::RowLock::Update); FAILED(hr))
                return hr;
    return S_OK;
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
