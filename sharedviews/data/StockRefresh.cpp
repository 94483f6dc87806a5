#include "data/StockRefresh.h"

#include "data/Giacenza.h"
#include "BoundStatement.h"
#include "framework/BoundQuery.h"

#include <algorithm>

namespace giacenza {

namespace {

// The article's specific weight, 1 when it has none.
double SpecificWeight(db::CSession& session, LONG idDitta, LONG idArticolo)
{
    shvw::CBoundQuery q;
    const HRESULT hr =
        idDitta > 0 ? shvw::OpenBound(q, session, L"SELECT PesoSpec FROM Articoli WHERE IDDitta = ? AND IDArticolo = ?",
                                      {idDitta, idArticolo})
                    : shvw::OpenBound(q, session, L"SELECT PesoSpec FROM Articoli WHERE IDArticolo = ?", {idArticolo});
    double weight = 0;
    if (hr != S_OK || q.MoveFirst() != S_OK || q.GetValue(1, weight) != DBSTATUS_S_OK)
        return 1.0;
    return weight;
}

// Whether the article has its row, locked on PostgreSQL for the rest of the transaction.
HRESULT LockRow(db::CSession& session, LONG idArticolo, bool& found)
{
    const wchar_t* sql = session.GetEngine() == db::Engine::PostgreSQL
                             ? L"SELECT IDArticolo FROM Giacenze WHERE IDArticolo = ? FOR UPDATE"
                             : L"SELECT IDArticolo FROM Giacenze WHERE IDArticolo = ?";
    shvw::CBoundQuery q;
    const HRESULT hr = shvw::OpenBound(q, session, sql, {idArticolo});
    if (hr != S_OK)
        return FAILED(hr) ? hr : session.Failed(E_FAIL);
    found = q.MoveFirst() == S_OK;
    return S_OK;
}

HRESULT RefreshOne(db::CSession& session, LONG idDitta, LONG idArticolo, const SYSTEMTIME& now)
{
    bool found = false;
    if (const HRESULT hr = LockRow(session, idArticolo, found); FAILED(hr) || !found)
        return FAILED(hr) ? hr : S_OK;
    const double f = SpecificWeight(session, idDitta, idArticolo);
    // The four figures in one statement: one pass over the article's movements, not four.
    const StockFigures figures = ReadStockFigures(session, idArticolo, now);
    const double c = figures.carico, s = figures.scarico;
    const COleCurrency vc = figures.valCarico, vs = figures.valScarico;
    // Quantities are stored single precision, as the columns hold them.
    auto q = [](double v) {
        listquery::Param p;
        p.kind = listquery::Param::Kind::Real;
        p.real = static_cast<float>(v);
        return p;
    };
    auto id = [](LONG v) {
        listquery::Param p;
        p.number = v;
        return p;
    };
    return listquery::Execute(session,
                              "UPDATE Giacenze SET Carico1 = ?, Scarico1 = ?, Giacenza1 = ?, Carico2 = ?, Scarico2 = ?, "
                              "Giacenza2 = ?, ValCarico = ?, ValScarico = ?, ValGiacenza = ? WHERE IDArticolo = ?",
                              {q(c), q(s), q(c - s), q(c * f), q(s * f), q((c - s) * f), listquery::CurrencyParam(vc),
                               listquery::CurrencyParam(vs), listquery::CurrencyParam(vc - vs), id(idArticolo)});
}

} // namespace

HRESULT RefreshStock(db::CSession& session, LONG idDitta, std::vector<LONG> articles)
{
    std::sort(articles.begin(), articles.end());
    articles.erase(std::unique(articles.begin(), articles.end()), articles.end());
    SYSTEMTIME now{};
    COleDateTime::GetCurrentTime().GetAsSystemTime(now);
    for (LONG id : articles) {
        if (id < 1)
            continue;
        if (const HRESULT hr = RefreshOne(session, idDitta, id, now); FAILED(hr))
            return hr;
    }
    return S_OK;
}

} // namespace giacenza
