#include "data/StockRefresh.h"

#include "data/Giacenza.h"
#include "db/RowLocks.h"
#include "db/Utf8.h"
#include "framework/BoundQuery.h"

#include <algorithm>

namespace giacenza {

namespace {

// Whether the article has its row, locked on a server for the rest of the transaction, and its
// specific weight (1 when it has none, or is not the company's). Only the stock row is locked:
// the article's own row is held, shared, by every document that names it.
HRESULT LockRow(db::CSession& session, LONG idDitta, LONG idArticolo, bool& found, double& weight)
{
    const std::optional<std::string> giacenzeOnly = db::LockClauseOf(session, db::RowLock::Update, "Giacenze");
    if (!giacenzeOnly) {
        // The join cannot hold the stock row alone there: it is held by itself, before it is read.
        const HRESULT held = db::HoldRow(session, "Giacenze", "IDArticolo", idArticolo);
        if (held != S_OK) {
            found = false;
            return FAILED(held) ? held : S_OK;
        }
    }
    std::wstring sql = L"SELECT Giacenze.IDArticolo, Articoli.PesoSpec FROM Giacenze LEFT JOIN Articoli ON "
                       L"Articoli.IDArticolo = Giacenze.IDArticolo";
    if (idDitta > 0)
        sql += L" AND Articoli.IDDitta = ?";
    sql += L" WHERE Giacenze.IDArticolo = ?" + db::FromUtf8(giacenzeOnly.value_or(""));
    shvw::CBoundQuery q;
    const HRESULT hr = idDitta > 0 ? shvw::OpenBound(q, session, sql.c_str(), {idDitta, idArticolo})
                                   : shvw::OpenBound(q, session, sql.c_str(), {idArticolo});
    if (hr != S_OK)
        return FAILED(hr) ? hr : session.Failed(E_FAIL);
    found = q.MoveFirst() == S_OK;
    if (!found || q.GetValue(2, weight) != DBSTATUS_S_OK)
        weight = 1.0;
    return S_OK;
}

HRESULT RefreshOne(db::CSession& session, LONG idDitta, LONG idArticolo, const SYSTEMTIME& until)
{
    bool found = false;
    double f = 1.0;
    if (const HRESULT hr = LockRow(session, idDitta, idArticolo, found, f); FAILED(hr) || !found)
        return FAILED(hr) ? hr : S_OK;
    // The four figures in one statement: one pass over the article's movements, not four.
    const StockFigures figures = ReadStockFigures(session, idArticolo, until);
    const double c = figures.carico, s = figures.scarico;
    const COleCurrency vc = figures.valCarico, vs = figures.valScarico;
    return shvw::ExecuteBound(session,
                              "UPDATE Giacenze SET Carico1 = ?, Scarico1 = ?, Giacenza1 = ?, Carico2 = ?, "
                              "Scarico2 = ?, Giacenza2 = ?, ValCarico = ?, ValScarico = ?, ValGiacenza = ? "
                              "WHERE IDArticolo = ?",
                              {c, s, c - s, c * f, s * f, (c - s) * f, vc, vs, vc - vs, idArticolo});
}

} // namespace

HRESULT RefreshStock(db::CSession& session, LONG idDitta, std::vector<LONG> articles)
{
    std::sort(articles.begin(), articles.end());
    articles.erase(std::unique(articles.begin(), articles.end()), articles.end());
    // Every movement counts, whatever its date: the row is written only when documents are
    // saved or deleted, so a movement dated after that moment would otherwise stay out of it
    // for good. The last moment a date can name takes them all.
    SYSTEMTIME until{};
    COleDateTime(9999, 12, 31, 23, 59, 59).GetAsSystemTime(until);
    for (LONG id : articles) {
        if (id < 1)
            continue;
        if (const HRESULT hr = RefreshOne(session, idDitta, id, until); FAILED(hr))
            return hr;
    }
    return S_OK;
}

} // namespace giacenza
