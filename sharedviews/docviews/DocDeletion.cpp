#include "docviews/DocDeletion.h"

#include "db/RowLocks.h"
#include "framework/BoundQuery.h"
#include "utl/Format.h"
#include "win/msgbox.h"
#include "win/oledate.h"

#include <algorithm>

namespace docviews {

namespace {

// The statements of one kind of document; the two differ only in their tables and kinds.
struct DeletionSql {
    const wchar_t* header;     // number and date by key
    const wchar_t* rows;       // the rows' ids and articles
    const wchar_t* carriedOn;  // the first link of a row to a later document
    const wchar_t* refusal;    // "Il D.D.T. %s è stato scaricato con %s"
    const wchar_t* zeroFrom;   // links of the rows as sources, then as targets
    const wchar_t* zeroTo;
    const wchar_t* deleteFrom;
    const wchar_t* deleteTo;
    const wchar_t* summary;
    const wchar_t* placements; // the rows' reorder rows
    const wchar_t* allRows;
    const wchar_t* document;
    db::RecordRows heldHeader; // the rows held until the transaction ends
    db::RecordRows heldRows;
};

const DeletionSql& Sql(DeletedDoc kind)
{
    static const DeletionSql bolla = {
        L"SELECT Numero, Data FROM Bolle WHERE IDBolla = ?",
        L"SELECT IDSottoBolla, IDArticolo FROM SottoBolle WHERE IDBolla = ? ORDER BY IDSottoBolla",
        L"SELECT TipoA, IDA FROM AssMov WHERE TipoDa = 2 AND IDDa = ?",
        L"Il D.D.T. %s è stato scaricato con %s",
        L"UPDATE AssMov SET Qt = 0 WHERE TipoDa = 2 AND IDDa = ?",
        L"UPDATE AssMov SET Qt = 0 WHERE TipoA = 1 AND IDA = ?",
        L"DELETE FROM AssMov WHERE TipoDa = 2 AND IDDa = ?",
        L"DELETE FROM AssMov WHERE TipoA = 1 AND IDA = ?",
        L"DELETE FROM AppBolle WHERE IDBolla = ?",
        L"DELETE FROM ReordMag WHERE BollaFattura <> 0 AND IDSottoMov = ?",
        L"DELETE FROM SottoBolle WHERE IDBolla = ?",
        L"DELETE FROM Bolle WHERE IDBolla = ?",
        {"Bolle", "IDBolla"},
        {"SottoBolle", "IDSottoBolla", "IDBolla"},
    };
    static const DeletionSql fattura = {
        L"SELECT Numero, Data FROM Fatture WHERE IDFattura = ?",
        L"SELECT IDSottoFattura, IDArticolo FROM SottoFatture WHERE IDFattura = ? ORDER BY IDSottoFattura",
        L"SELECT TipoA, IDA FROM AssMov WHERE TipoDa = 3 AND IDDa = ?",
        L"La fattura %s è stata scaricata con %s",
        L"UPDATE AssMov SET Qt = 0 WHERE TipoDa = 3 AND IDDa = ?",
        L"UPDATE AssMov SET Qt = 0 WHERE TipoA = 2 AND IDA = ?",
        L"DELETE FROM AssMov WHERE TipoDa = 3 AND IDDa = ?",
        L"DELETE FROM AssMov WHERE TipoA = 2 AND IDA = ?",
        L"DELETE FROM AppFatture WHERE IDFattura = ?",
        L"DELETE FROM ReordMag WHERE BollaFattura = 0 AND IDSottoMov = ?",
        L"DELETE FROM SottoFatture WHERE IDFattura = ?",
        L"DELETE FROM Fatture WHERE IDFattura = ?",
        {"Fatture", "IDFattura"},
        {"SottoFatture", "IDSottoFattura", "IDFattura"},
    };
    return kind == DeletedDoc::Bolla ? bolla : fattura;
}

// A document's number (at most its 10 characters) and date as the messages show them; each
// empty when the record has none.
struct NumberAndDate {
    wxString numero, data;
};

// Reads the number and date of the one row `sql` finds: S_OK, S_FALSE when there is none.
HRESULT ReadNumberAndDate(db::CSession& session, const wchar_t* sql, LONG id, NumberAndDate& out)
{
    shvw::CBoundQuery query;
    HRESULT hr = shvw::OpenBound(query, session, sql, {id});
    if (hr != S_OK)
        return hr;
    hr = query.MoveFirst();
    if (hr != S_OK)
        return FAILED(hr) ? hr : S_FALSE;
    std::wstring numero;
    if (query.GetValue(1, numero) == DBSTATUS_S_OK)
        out.numero = wxString(numero).Left(10);
    DBTIMESTAMP stamp{};
    if (query.GetValue(2, stamp) == DBSTATUS_S_OK)
        out.data = TimeStampToOleDate(stamp).Format("%d/%m/%Y");
    return S_OK;
}

// A record that must be there and is not: a failure with the session's error records set.
HRESULT Missing(db::CSession& session, HRESULT hr)
{
    return hr == S_FALSE ? session.Failed(E_FAIL) : hr;
}

// The later document that a row was carried into, or none.
HRESULT CheckCarriedOn(db::CSession& session, DeletedDoc kind, LONG idRow, const NumberAndDate& own,
                       DeletionRefusal& refusal)
{
    shvw::CBoundQuery link;
    HRESULT hr = shvw::OpenBound(link, session, Sql(kind).carriedOn, {idRow});
    if (hr != S_OK)
        return hr;
    if ((hr = link.MoveFirst()) != S_OK)
        return FAILED(hr) ? hr : S_OK;
    // Only the first link of a row is looked at.
    LONG tipoA = 0, idA = 0;
    link.GetValue(1, tipoA);
    if (link.GetValue(2, idA) != DBSTATUS_S_OK || idA <= 0)
        return S_OK;
    NumberAndDate target;
    hr = ReadNumberAndDate(session,
                           tipoA == 1 ? L"SELECT Bolle.Numero, Bolle.Data FROM Bolle LEFT JOIN SottoBolle ON "
                                        L"Bolle.IDBolla = SottoBolle.IDBolla WHERE SottoBolle.IDSottoBolla = ?"
                                      : L"SELECT Fatture.Numero, Fatture.Data FROM Fatture LEFT JOIN SottoFatture ON "
                                        L"Fatture.IDFattura = SottoFatture.IDFattura WHERE SottoFatture.IDSottoFattura = ?",
                           idA, target);
    if (hr != S_OK)
        return Missing(session, hr);
    const wxString description = wxString::Format(L"N. %s del %s", own.numero, own.data);
    refusal.message = wxString::Format(Sql(kind).refusal, description, tipoA == 1 ? L"il D.D.T." : L"la fattura") +
                      wxString::Format(L" N. %s del %s;", target.numero, target.data) +
                      L" Eliminare prima questi movimenti e riprovare!";
    refusal.style = MB_ICONINFORMATION;
    return S_OK;
}

// The journal entry an invoice was posted to, named with the parts that can be read.
HRESULT CheckPosted(db::CSession& session, LONG idFattura, DeletionRefusal& refusal)
{
    std::vector<LONG> entries;
    if (!shvw::ReadIds(session, L"SELECT IDPrimaNota FROM PrimaNota WHERE IDFattura = ?", {idFattura}, entries))
        return session.Failed(E_FAIL);
    if (entries.empty())
        return S_OK;
    NumberAndDate invoice, entry;
    ReadNumberAndDate(session, Sql(DeletedDoc::Fattura).header, idFattura, invoice);
    ReadNumberAndDate(session, L"SELECT Numero, Data FROM PrimaNota WHERE IDPrimaNota = ?", entries.front(), entry);
    wxString message = L"La fattura";
    if (!invoice.numero.empty())
        message += wxString::Format(L" N.%s", invoice.numero);
    if (!invoice.data.empty())
        message += wxString::Format(L" del %s", invoice.data);
    message += L" è contabilizzata nel movimento";
    if (!entry.numero.empty())
        message += wxString::Format(L" N.%s", entry.numero);
    if (!entry.data.empty())
        message += wxString::Format(L" del %s", entry.data);
    refusal.message = message + L", rimuovere tutte le registrazioni riguardanti la fattura e riprovare!";
    refusal.style = MB_OK;
    return S_OK;
}

} // namespace

HRESULT CheckDeletion(db::CSession& session, DeletedDoc kind, LONG id, std::vector<LONG>& articles,
                      DeletionRefusal& refusal)
{
    refusal = DeletionRefusal{};
    NumberAndDate own;
    HRESULT hr = ReadNumberAndDate(session, Sql(kind).header, id, own);
    if (hr != S_OK)
        return Missing(session, hr);
    struct Row {
        LONG id = 0, idArticolo = 0;
    };
    std::vector<Row> rows;
    {
        shvw::CBoundQuery query;
        if ((hr = shvw::OpenBound(query, session, Sql(kind).rows, {id})) != S_OK)
            return hr;
        for (hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            Row row;
            query.GetValue(1, row.id);
            if (query.GetValue(2, row.idArticolo) != DBSTATUS_S_OK)
                row.idArticolo = 0;
            rows.push_back(row);
        }
        if (FAILED(hr))
            return hr;
    }
    for (const Row& row : rows) {
        // A row without an article moves nothing and is carried nowhere.
        if (row.idArticolo < 1)
            continue;
        if (std::find(articles.begin(), articles.end(), row.idArticolo) == articles.end())
            articles.push_back(row.idArticolo);
        if ((hr = CheckCarriedOn(session, kind, row.id, own, refusal)) != S_OK || !refusal.message.empty())
            return hr;
    }
    return kind == DeletedDoc::Fattura ? CheckPosted(session, id, refusal) : S_OK;
}

HRESULT CheckLockedDeletion(db::CSession& session, DeletedDoc kind, const std::vector<long>& ids,
                            std::vector<LONG>& articles, DeletionRefusal& refusal)
{
    refusal = DeletionRefusal{};
    // In key order, so that two workstations deleting some of the same documents wait in turn,
    // never crosswise.
    if (const HRESULT hr = db::HoldRecords(session, {Sql(kind).heldHeader, Sql(kind).heldRows},
                                           std::vector<std::int64_t>(ids.begin(), ids.end()));
        FAILED(hr))
        return hr;
    for (long id : ids) {
        const HRESULT hr = CheckDeletion(session, kind, static_cast<LONG>(id), articles, refusal);
        if (hr != S_OK || !refusal.message.empty())
            return hr;
    }
    return S_OK;
}

wxString DeletionQuestion(DeletedDoc kind, size_t count)
{
    const bool many = count > 1;
    const wxString what = kind == DeletedDoc::Bolla
                              ? wxString::Format(L"%s D.D.T. %s", many ? L"i" : L"il", many ? L"selezionati" : L"selezionato")
                              : wxString(many ? L"le fatture selezionate" : L"la fattura selezionata");
    return wxString::Format(L"Si desidera eliminare definitivamente %s? Attenzione l'operazione non potrà essere annullata!",
                            what);
}

WPARAM EvasioneKind(DeletedDoc kind)
{
    return kind == DeletedDoc::Bolla ? 1 : 2;
}

HRESULT DeleteDocument(db::CSession& session, DeletedDoc kind, LONG id, const std::function<bool()>& mayGo)
{
    const DeletionSql& sql = Sql(kind);
    std::vector<LONG> rows;
    if (!shvw::ReadIds(session, sql.rows, {id}, rows))
        return session.Failed(E_FAIL);
    HRESULT hr = S_OK;
    auto eachRow = [&](std::initializer_list<const wchar_t*> statements) {
        for (LONG row : rows)
            for (const wchar_t* statement : statements)
                if ((hr = shvw::ExecuteBound(session, statement, {row})) != S_OK)
                    return false;
        return true;
    };
    // The orders view counts the links as they stand once they are zeroed.
    if (!eachRow({sql.zeroFrom, sql.zeroTo}))
        return hr;
    if (mayGo && !mayGo())
        return S_FALSE;
    if (!eachRow({sql.deleteFrom, sql.deleteTo}))
        return hr;
    if ((hr = shvw::ExecuteBound(session, sql.summary, {id})) != S_OK || !eachRow({sql.placements}))
        return hr;
    for (const wchar_t* statement : {sql.allRows, sql.document})
        if ((hr = shvw::ExecuteBound(session, statement, {id})) != S_OK)
            return hr;
    if (kind == DeletedDoc::Fattura)
        hr = shvw::ExecuteBound(session, L"DELETE FROM Scadenze WHERE Tipo = 2 AND IDHelper = ?", {id});
    return hr;
}

} // namespace docviews
