// Debit and credit totals of an account's subtree and of a cost centre.
#include "AccountTotals.h"

#include "BoundQuery.h"
#include "data/TotContoSet.h"
#include "utl/Format.h"

#include <set>

namespace {

constexpr wchar_t kSottoConti[] = L"SELECT IDConto FROM Conti WHERE IDMastro = ?";

// The four sums of one account; false when one of them cannot be read.
bool AddAccountRows(MOVIMENTI::CTotContoSet& tot, db::CSession& session, LONG idConto, COleCurrency& dare,
                    COleCurrency& avere)
{
    struct Query {
        bool rounding, debit;
    };
    static constexpr Query kQueries[] = {{false, true}, {true, true}, {false, false}, {true, false}};
    tot.m_IDContoParam = idConto;
    for (const Query& q : kQueries) {
        tot.m_ArrotondamentoParam = q.rounding ? -1 : 0;
        tot.m_DarAveParam = q.debit ? -1 : 0;
        if (tot.OpenRowset(session) != S_OK)
            return false;
        if (tot.MoveFirst() == S_OK && tot.m_TotStatus == DBSTATUS_S_OK) {
            const COleCurrency amount(tot.m_Tot);
            COleCurrency& total = q.debit ? dare : avere;
            total += q.rounding ? RoundCurrency(amount) : amount;
        }
        tot.Close();
    }
    return true;
}

} // namespace

void GetTotalConto(long idConto, db::CSession* session, const COleDateTime& dataDa, const COleDateTime& dataA,
                   long escludi, COleCurrency& dare, COleCurrency& avere)
{
    if (idConto < 1 || !session)
        return;
    shvw::CWaitCursor wait;
    MOVIMENTI::CTotContoSet tot;
    tot.m_DataDaParam = dataDa;
    tot.m_DataAParam = dataA;
    tot.m_IDPrimaNotaParam = static_cast<LONG>(escludi);
    // The subtree walked with a list of accounts still to visit; each account is visited once,
    // so a damaged chart whose account is its own ancestor still ends.
    std::vector<LONG> pending{static_cast<LONG>(idConto)};
    std::set<LONG> seen;
    while (!pending.empty()) {
        const LONG id = pending.back();
        pending.pop_back();
        if (id < 1 || !seen.insert(id).second)
            continue;
        if (!AddAccountRows(tot, *session, id, dare, avere))
            continue; // an account whose sums cannot be read stops there, subtree included
        std::vector<LONG> children;
        shvw::ReadIds(*session, kSottoConti, {id}, children);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

namespace {

void CentreTotals(LONG idCentro, db::CSession& session, const COleDateTime& dataDa, const COleDateTime& dataA,
                  long escludi, COleCurrency& dare, COleCurrency& avere, std::set<LONG>& seen)
{
    if (!seen.insert(idCentro).second)
        return;
    shvw::CBoundQuery assoc;
    if (shvw::OpenBound(assoc, session, L"SELECT IDConto, Valore FROM Associazioni WHERE IDCentro = ?", {idCentro}) !=
        S_OK)
        return;
    std::vector<std::pair<LONG, float>> shares;
    for (HRESULT hr = assoc.MoveFirst(); hr == S_OK; hr = assoc.MoveNext()) {
        LONG conto = 0;
        float share = 0; // a 4-byte fraction
        if (assoc.GetValue(1, conto) != DBSTATUS_S_OK)
            conto = 0;
        if (assoc.GetValue(2, share) != DBSTATUS_S_OK)
            share = 0;
        shares.emplace_back(conto, share);
    }
    assoc.Close();
    for (const auto& [conto, share] : shares) {
        COleCurrency d, a;
        GetTotalConto(conto, &session, dataDa, dataA, escludi, d, a);
        dare += MulCurrency(d, share);
        avere += MulCurrency(a, share);
    }
    std::vector<LONG> children;
    shvw::ReadIds(session, kSottoConti, {idCentro}, children);
    for (LONG child : children)
        CentreTotals(child, session, dataDa, dataA, escludi, dare, avere, seen);
}

} // namespace

void GetTotalContoEx(long idCentro, db::CSession* session, const COleDateTime& dataDa, const COleDateTime& dataA,
                     long escludi, COleCurrency& dare, COleCurrency& avere)
{
    if (!session)
        return;
    shvw::CWaitCursor wait;
    std::set<LONG> seen; // a centre met twice counts once
    CentreTotals(static_cast<LONG>(idCentro), *session, dataDa, dataA, escludi, dare, avere, seen);
}
