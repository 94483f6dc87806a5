// Debit and credit totals of an account's subtree and of a cost centre.
#include "AccountTotals.h"

#include "BoundQuery.h"
#include "db/Dialect.h"
#include "db/Session.h"
#include "db/Utf8.h"
#include "utl/Format.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kSottoConti[] = L"SELECT IDConto FROM Conti WHERE IDMastro = ?";

// The subtree's sums in one statement, one row per account, rounding kind and side: the tree
// is walked by the server (UNION keeps each account once, so a damaged chart whose account is
// its own ancestor still ends) and the journal read once: a statement per account and kind
// cost a round trip and an index walk each. Keys start at 1; lower ids are not walked.
// Lines whose kind or side is null belong to no sum.
// The sums are exact on both engines (integer ten-thousandths): SQLite keeps amounts as REAL.
std::wstring SommeAlbero(db::Engine engine)
{
    return db::FromUtf8(
        "WITH RECURSIVE Albero(IDConto) AS (SELECT CAST(? AS INTEGER) UNION SELECT Conti.IDConto FROM Conti "
        "INNER JOIN Albero ON Conti.IDMastro = Albero.IDConto WHERE Conti.IDConto >= 1) "
        "SELECT CASE WHEN SottoPrimaNota.Arrotondamento <> 0 THEN 1 ELSE 0 END AS Arrotonda, "
        "CASE WHEN SottoPrimaNota.DarAve <> 0 THEN 1 ELSE 0 END AS Dare, " +
        db::ExactSumSql(engine, "SottoPrimaNota.Importo") +
        " AS Tot "
        "FROM PrimaNota INNER JOIN SottoPrimaNota ON PrimaNota.IDPrimaNota = SottoPrimaNota.IDPrimaNota "
        "WHERE SottoPrimaNota.IDConto IN (SELECT IDConto FROM Albero) AND SottoPrimaNota.Arrotondamento IS NOT NULL "
        "AND SottoPrimaNota.DarAve IS NOT NULL AND (PrimaNota.Data BETWEEN ? AND ?) AND PrimaNota.IDPrimaNota <> ? "
        "GROUP BY SottoPrimaNota.IDConto, CASE WHEN SottoPrimaNota.Arrotondamento <> 0 THEN 1 ELSE 0 END, "
        "CASE WHEN SottoPrimaNota.DarAve <> 0 THEN 1 ELSE 0 END");
}

} // namespace

void GetTotalConto(long idConto, db::CSession* session, const COleDateTime& dataDa, const COleDateTime& dataA,
                   long escludi, COleCurrency& dare, COleCurrency& avere)
{
    if (idConto < 1 || !session)
        return;
    shvw::CWaitCursor wait;
    shvw::CBoundQuery sums;
    const std::wstring sql = SommeAlbero(session->GetEngine());
    if (shvw::OpenBound(sums, *session, sql.c_str(),
                        {static_cast<LONG>(idConto), dataDa, dataA, static_cast<LONG>(escludi)}) != S_OK)
        return;
    // Each rounding sum is rounded to the cent by itself, as the account's own total.
    for (HRESULT hr = sums.MoveFirst(); hr == S_OK; hr = sums.MoveNext()) {
        LONG rounding = 0, debit = 0;
        std::int64_t tot = 0;
        if (sums.GetValue(1, rounding) != DBSTATUS_S_OK || sums.GetValue(2, debit) != DBSTATUS_S_OK ||
            sums.GetValue(3, tot) != DBSTATUS_S_OK)
            continue;
        const COleCurrency amount = COleCurrency::FromScaled(tot);
        (debit ? dare : avere) += rounding ? RoundCurrency(amount) : amount;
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
