/*
 * Deletes document rows only when no AssMov link starts from them. DeleteUncarriedRows does the
 * work for both entry points in one savepoint: it locks the rows where needed, checks them all,
 * then runs the caller's delete. With a draft open on the session it also notes which shared rows
 * went and leaves a check with the draft, which asks IsRowCarried again at landing.
 */
#include "docpages/CarriedRow.h"

#include "db/WorkKeeping.h"
#include "db/DraftTables.h"
#include "db/Savepoint.h"
#include "docpages/Fulfilment.h"
#include "framework/BoundQuery.h"
#include "tables/DeletingInDraft.h"

#include <map>
#include <string>
#include <utility>

namespace docpages {

namespace {

const char* RowsTable(CarriedRowKind kind)
{
    switch (kind) {
    case kOrderRow: return "SottoOrdini";
    case kNoteRow: return "SottoBolle";
    default: return "SottoFatture";
    }
}

// The draft deleted the shared row itself (not a row it added, which no other workstation sees).
bool DeletedShared(const db::DraftRows& deleted, CarriedRowKind kind, LONG key)
{
    for (const auto& [table, keys] : deleted)
        if (wxString(table).IsSameAs(RowsTable(kind), false) && keys.count(key))
            return true;
    return false;
}

} // namespace

wxString CarriedRowRefusal(CarriedRowKind kind)
{
    switch (kind) {
    case kOrderRow: return L"La riga dell'ordine è stata evasa, impossibile continuare!";
    case kNoteRow: return L"La riga del D.D.T. è stata fatturata: impossibile eliminarla!";
    default: return L"La riga della fattura è stata scaricata: impossibile eliminarla!";
    }
}

// One matching link is enough, so the quantity is not read: for a note row with key 40 this looks
// for TipoDa 2 and IDDa 40. On failure `carried` is false too, so the result has to be tested
// first.
HRESULT IsRowCarried(db::CSession& session, CarriedRowKind kind, LONG key, bool& carried)
{
    carried = false;
    shvw::CBoundQuery links;
    HRESULT hr = shvw::OpenBound(links, session, L"SELECT Qt FROM AssMov WHERE TipoDa = ? AND IDDa = ?",
                                 {LONG(kind), key});
    if (hr != S_OK)
        return FAILED(hr) ? hr : session.Failed(E_FAIL);
    hr = links.MoveFirst();
    if (FAILED(hr))
        return hr;
    carried = hr == S_OK;
    return S_OK;
}

HRESULT DeleteUncarriedRow(db::CSession& session, CarriedRowKind kind, LONG key,
                           const std::function<HRESULT()>& remove)
{
    return DeleteUncarriedRows(session, kind, {key}, [&](LONG) { return remove(); });
}

HRESULT DeleteUncarriedRows(db::CSession& session, CarriedRowKind kind, const std::vector<LONG>& keys,
                            const std::function<HRESULT(LONG key)>& remove)
{
    const bool drafted = db::CDraftTables::IsOpenOn(session);
    // A remove that answers S_FALSE becomes E_FAIL here, as callers read S_FALSE as a row carried
    // on.
    const auto removeAll = [&]() -> HRESULT {
        for (const LONG key : keys)
            if (const HRESULT removed = remove(key); removed != S_OK)
                return FAILED(removed) ? removed : E_FAIL;
        return S_OK;
    };
    return db::RunInSavepoint(session, [&]() -> HRESULT {
        // The lock has to precede the check: otherwise another workstation could link a row
        // between the check and its delete.
        if (!db::TransactionHoldsAll(session)) {
            std::map<LONG, SourceRowNow> now;
            if (const HRESULT locked = LockSourceRows(session, kind, keys, false, now); FAILED(locked))
                return locked;
        }
        // Every row is checked before any goes: a carried one keeps them all.
        for (const LONG key : keys) {
            // With keys 4, 7 and 9 and a link on 7, S_FALSE comes back before `remove` has run for
            // 4.
            bool carried = false;
            if (const HRESULT checked = IsRowCarried(session, kind, key, carried); FAILED(checked) || carried)
                return FAILED(checked) ? checked : S_FALSE;
        }
        if (!drafted)
            return removeAll();
        db::DraftRows deleted;
        if (const HRESULT removed = DeletingInDraft(session, removeAll, deleted); removed != S_OK)
            return FAILED(removed) ? removed : E_FAIL;
        // Rows the draft itself added need no second check: if 12 was shared and 15 added, only 12
        // is kept.
        std::vector<LONG> shared;
        for (const LONG key : keys)
            if (DeletedShared(deleted, kind, key))
                shared.push_back(key);
        if (shared.empty())
            return S_OK;
        // One check for them all, added last, once nothing else can fail: refused, it withdraws
        // every row and what went with them.
        db::DraftCheck check;
        check.deleted = deleted;
        // The check runs when the draft lands, so it holds its own copy of the keys and uses the
        // session it is given. S_FALSE with a text refuses the landing; a failure means the check
        // could not run.
        check.run = [kind, shared](db::CSession& landing, const db::DraftOutcome&, std::string& refusal) -> HRESULT {
            for (const LONG key : shared) {
                bool carriedNow = false;
                if (const HRESULT hr = IsRowCarried(landing, kind, key, carriedNow); FAILED(hr))
                    return hr;
                if (carriedNow) {
                    refusal = CarriedRowRefusal(kind).utf8_string();
                    return S_FALSE;
                }
            }
            return S_OK;
        };
        return db::CDraftTables::AddCheck(session, std::move(check));
    });
}

} // namespace docpages
