/*
 * Takes row locks by running SELECTs that end in a lock clause and reading them through.
 * LockClause picks the wording for the session's engine, the Hold functions build statements
 * around it, and HoldBy runs each one. They first ask TransactionHoldsAll and return S_OK without
 * touching the database when it says yes. Sets of ids are sorted before locking, because the order
 * in which rows are taken is what keeps two sessions from deadlocking.
 */
#include "db/RowLocks.h"

#include "db/WorkKeeping.h"

#include <algorithm>
#include <memory>

namespace db {

namespace {

// Runs `sql` with `ids` bound in turn to its markers and reads it to its end, so that every row
// it selects is held whatever the engine fetches at once: S_OK with a row, S_FALSE without.
HRESULT HoldBy(const CSession& session, const std::string& sql, const std::int64_t* ids, std::size_t count)
{
    if (!session.GetConnection())
        return session.Failed(E_UNEXPECTED);
    std::unique_ptr<Statement> st;
    HRESULT hr = session.GetConnection()->Prepare(sql, st);
    // Markers count from 1, the ids from 0; a failed bind ends the loop and skips Execute.
    for (std::size_t i = 0; SUCCEEDED(hr) && i < count; ++i)
        hr = st->BindInt(static_cast<int>(i) + 1, ids[i]);
    if (SUCCEEDED(hr))
        hr = st->Execute();
    bool any = false;
    while (SUCCEEDED(hr) && (hr = st->MoveNext()) == S_OK)
        any = true;
    return FAILED(hr) ? session.Failed(hr) : (any ? S_OK : S_FALSE);
}

// Sorting must come first, since unique drops only neighbours: 7, 3, 7 becomes 3, 7, 7 and then 3,
// 7.
void SortOnce(std::vector<std::int64_t>& ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

} // namespace

const char* LockClause(const CSession& session, RowLock lock, LockWait wait)
{
    if (lock == RowLock::None)
        return "";
    const bool nowait = wait == LockWait::NoWait;
    switch (session.GetEngine()) {
    case Engine::PostgreSQL:
        switch (lock) {
        case RowLock::KeyShare: return nowait ? " FOR KEY SHARE NOWAIT" : " FOR KEY SHARE";
        case RowLock::Share: return nowait ? " FOR SHARE NOWAIT" : " FOR SHARE";
        // Update lands here; None has already returned above.
        default: return nowait ? " FOR UPDATE NOWAIT" : " FOR UPDATE";
        }
    case Engine::MariaDB:
        // The shared form every server version takes.
        if (lock == RowLock::Update)
            return nowait ? " FOR UPDATE NOWAIT" : " FOR UPDATE";
        // Share and KeyShare both end here.
        return nowait ? " LOCK IN SHARE MODE NOWAIT" : " LOCK IN SHARE MODE";
    default:
        return "";
    }
}

std::optional<std::string> LockClauseOf(const CSession& session, RowLock lock, const char* table)
{
    // An empty string means that no clause is needed, while nullopt means that the engine cannot
    // limit the lock to one table; callers must tell the two apart.
    if (lock == RowLock::None || session.GetEngine() == Engine::SQLite)
        return std::string();
    if (session.GetEngine() != Engine::PostgreSQL)
        return std::nullopt; // the clause holds the rows of every table the statement reads
    return std::string(LockClause(session, lock)) + " OF " + table;
}

HRESULT HoldRow(const CSession& session, const char* table, const char* key, std::int64_t id, RowLock lock,
                LockWait wait)
{
    // S_OK here does not prove that the row exists, as nothing was looked up.
    if (TransactionHoldsAll(session))
        return S_OK;
    const std::string sql =
        std::string("SELECT ") + key + " FROM " + table + " WHERE " + key + " = ?" + LockClause(session, lock, wait);
    return HoldBy(session, sql, &id, 1);
}

HRESULT HoldRecords(const CSession& session, const std::vector<RecordRows>& rows, std::vector<std::int64_t> ids,
                    RowLock lock)
{
    if (TransactionHoldsAll(session))
        return S_OK;
    SortOnce(ids);
    std::vector<std::string> sql;
    // The statements are built once and run again for each id. Child rows can be several, so they
    // are ordered by their own key; a record's own row needs no order.
    for (const RecordRows& r : rows)
        sql.push_back(std::string("SELECT ") + r.key + " FROM " + r.table + " WHERE " + (r.parent ? r.parent : r.key) +
                      " = ?" + (r.parent ? std::string(" ORDER BY ") + r.key : std::string()) +
                      LockClause(session, lock));
    // The ids are the outer loop: for ids 9, 4 and tables A, B the locks are taken as 4 in A, 4 in
    // B, 9 in A, 9 in B. Swapping the loops would break the record-by-record order.
    for (const std::int64_t id : ids)
        for (const std::string& each : sql)
            if (const HRESULT hr = HoldBy(session, each, &id, 1); FAILED(hr))
                return hr;
    return S_OK;
}

HRESULT HoldRowsAtOnce(const CSession& session, const char* table, const char* key, std::vector<std::int64_t> ids,
                       RowLock lock, LockWait wait, std::size_t perStatement)
{
    if (TransactionHoldsAll(session))
        return S_OK;
    SortOnce(ids);
    // A step of 0 would never move `from` forward.
    perStatement = std::max<std::size_t>(perStatement, 1);
    for (std::size_t from = 0; from < ids.size(); from += perStatement) {
        // The last batch may be short: 1200 ids at 500 a statement give 500, 500 and 200.
        const std::size_t count = std::min(perStatement, ids.size() - from);
        std::string markers;
        for (std::size_t i = 0; i < count; ++i)
            markers += i == 0 ? "?" : ", ?";
        const std::string sql = std::string("SELECT ") + key + " FROM " + table + " WHERE " + key + " IN (" + markers +
                                ") ORDER BY " + key + LockClause(session, lock, wait);
        // Only a failure stops the batches; S_FALSE, when no row of a batch was found, goes on.
        if (const HRESULT hr = HoldBy(session, sql, ids.data() + from, count); FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT LockTableNoWait(const CSession& session, const char* table)
{
    if (session.GetEngine() != Engine::PostgreSQL)
        return S_OK;
    if (!session.GetConnection())
        return session.Failed(E_UNEXPECTED);
    const HRESULT hr = session.GetConnection()->Execute(std::string("LOCK TABLE ") + table +
                                                        " IN ACCESS EXCLUSIVE MODE NOWAIT");
    return FAILED(hr) ? session.Failed(hr) : S_OK;
}

} // namespace db
