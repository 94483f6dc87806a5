#include "docviews/EvOrdRows.h"

#include "data/Quantity.h"
#include "db/Dialect.h"
#include "db/LockWait.h"
#include "db/Utf8.h"
#include "framework/BoundQuery.h"
#include "utl/Format.h"

#include <algorithm>
#include <map>

namespace docviews {

namespace {

// The source rows' table and key, and the link kind their links come from.
struct SourceTable {
    const wchar_t* table;
    const wchar_t* key;
    const wchar_t* parent;
    LONG tipoDa;
};

SourceTable Source(bool fromNote)
{
    return fromNote ? SourceTable{L"SottoBolle", L"IDSottoBolla", L"IDBolla", 2}
                    : SourceTable{L"SottoOrdini", L"IDSottoOrdine", L"IDOrdine", 1};
}

// A quantity as the list shows it and reads it back.
double Shown(double value)
{
    return ParseNumber(FormatNumber(value, 0), 0, 1);
}

} // namespace

HRESULT ReadOpenSourceRows(db::CSession& session, LONG idDitta, LONG idSource, bool fromNote,
                           std::vector<OpenSourceRow>& out)
{
    const SourceTable s = Source(fromNote);
    const std::wstring t = s.table, key = s.key;
    // Each row's links summed through the links' own index; rows whose article is not the
    // company's drop out in the join.
    const std::wstring sql =
        L"SELECT S." + key + L", S.Qt, (SELECT " + db::FromUtf8(db::RealSumSql(session.GetEngine(), "Qt")) +
        L" FROM AssMov WHERE TipoDa = ? AND IDDa = S." + key +
        L"), Articoli.Descrizione, VarArt.Descrizione, UnMis.Sigla, S.IDVariante FROM ((" + t +
        L" AS S INNER JOIN Articoli ON Articoli.IDArticolo = S.IDArticolo AND Articoli.IDDitta = ?) "
        L"LEFT JOIN VarArt ON VarArt.IDVarArt = S.IDVariante) LEFT JOIN UnMis ON UnMis.IDUM = S.IDUM "
        L"WHERE S." + s.parent + L" = ? ORDER BY S." + key;
    shvw::CBoundQuery query;
    HRESULT hr = shvw::OpenBound(query, session, sql.c_str(), {s.tipoDa, idDitta, idSource});
    if (hr != S_OK)
        return hr;
    for (hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        OpenSourceRow row;
        query.GetValue(1, row.id);
        double qt = 0, taken = 0;
        if (query.GetValue(2, qt) != DBSTATUS_S_OK)
            qt = 0;
        if (query.GetValue(3, taken) != DBSTATUS_S_OK)
            taken = 0;
        row.open = qt - taken;
        std::wstring articolo, variante, sigla;
        query.GetValue(4, articolo);
        if (!quantity::Positive(row.open) || articolo.empty())
            continue; // carried in full, or its article is gone
        LONG idVariante = 0;
        if (query.GetValue(7, idVariante) == DBSTATUS_S_OK && idVariante > 0 && query.GetValue(5, variante) == DBSTATUS_S_OK &&
            !variante.empty())
            row.articolo = wxString::Format(L"%s --> %s", articolo, variante);
        else
            row.articolo = articolo;
        if (query.GetValue(6, sigla) == DBSTATUS_S_OK)
            row.sigla = sigla;
        out.push_back(row);
    }
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CheckTakenRows(db::CSession& session, bool fromNote, const std::vector<docpages::TakenRow>& taken,
                       TakenCheck& result)
{
    result = TakenCheck::Free;
    if (taken.empty())
        return S_OK;
    // All the rows in one statement each for the locks and the quantities: a round trip per
    // row made an OK of a long note wait on the server.
    std::vector<LONG> keys;
    for (const docpages::TakenRow& row : taken)
        keys.push_back(row.idSource);
    std::map<LONG, docpages::SourceRowNow> open;
    if (HRESULT hr = docpages::LockSourceRows(session, static_cast<short>(Source(fromNote).tipoDa), keys, true, open);
        FAILED(hr)) {
        if (!db::LockWaitFailed(session))
            return hr;
        result = TakenCheck::InUse;
        return S_OK;
    }
    for (const docpages::TakenRow& row : taken) {
        const auto found = open.find(row.idSource);
        if (found == open.end())
            continue; // the row is gone: the writing passes it over
        if (row.qt > Shown(found->second.qt - found->second.linked)) {
            result = TakenCheck::TooMuch;
            return S_OK;
        }
    }
    return S_OK;
}

} // namespace docviews
