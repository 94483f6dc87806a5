#include "docpages/DocRowWrite.h"

#include "data/SottoBolleSet.h"
#include "data/SottoFattureSet.h"
#include "db/Savepoint.h"
#include "framework/BoundQuery.h"

namespace docpages {

namespace {

template <class Set>
HRESULT InsertInto(db::CSession& session, Set& set, const NewDocRow& row, LONG idDoc, LONG& docColumn,
                   DBSTATUS& docStatus, DBSTATUS& keyStatus, LONG& vehicle, DBSTATUS& vehicleStatus)
{
    HRESULT hr = set.OpenRowset(session);
    if (hr != S_OK)
        return hr;
    static_cast<MOVIMENTI::DocumentRowColumns&>(set) = row.cols;
    docColumn = idDoc;
    docStatus = DBSTATUS_S_OK;
    keyStatus = DBSTATUS_S_ISNULL;
    vehicle = row.idVehicle;
    vehicleStatus = row.idVehicleStatus;
    return set.Insert(1);
}

// The set positioned on the row of this key (its parameter is the row's own key then).
template <class Set>
HRESULT OpenByKey(db::CSession& session, Set& set, LONG key, LONG& param)
{
    param = key;
    HRESULT hr = set.OpenRowset(session, Set::kRowByKey);
    if (hr != S_OK)
        return hr;
    hr = set.MoveFirst();
    return FAILED(hr) ? hr : (hr == S_OK ? S_OK : S_FALSE);
}

} // namespace

HRESULT InsertDocRow(db::CSession& session, bool invoice, LONG idDoc, const NewDocRow& row, LONG& key)
{
    if (invoice) {
        MOVIMENTI::CSottoFattureSet set;
        const HRESULT hr = InsertInto(session, set, row, idDoc, set.m_IDFattura, set.m_IDFatturaStatus,
                                      set.m_IDSottoFatturaStatus, set.m_IDAutomezzo, set.m_IDAutomezzoStatus);
        key = set.m_IDSottoFattura;
        return hr;
    }
    MOVIMENTI::CSottoBolleSet set;
    const HRESULT hr = InsertInto(session, set, row, idDoc, set.m_IDBolla, set.m_IDBollaStatus, set.m_IDSottoBollaStatus,
                                  set.m_IDAutoCant, set.m_IDAutoCantStatus);
    key = set.m_IDSottoBolla;
    return hr;
}

HRESULT InsertRowAndLink(db::CSession& session, bool invoice, LONG idDoc, const NewDocRow& row, LONG idSource,
                         short tipoDa, double qt, LONG& key)
{
    HRESULT hr = InsertDocRow(session, invoice, idDoc, row, key);
    if (hr != S_OK)
        return hr;
    return shvw::ExecuteBound(session, L"INSERT INTO AssMov (IDA, IDDa, Qt, TipoA, TipoDa) VALUES (?, ?, ?, ?, ?)",
                              {key, idSource, qt, LONG(invoice ? 2 : 1), LONG(tipoDa)});
}

HRESULT InsertLinkedRow(db::CSession& session, bool invoice, LONG idDoc, const NewDocRow& row, LONG idSource,
                        short tipoDa, double qt, LONG& key)
{
    return db::RunInSavepoint(session, [&] { return InsertRowAndLink(session, invoice, idDoc, row, idSource, tipoDa, qt, key); });
}

HRESULT ReadDocRow(db::CSession& session, bool invoice, LONG key, NewDocRow& row)
{
    if (invoice) {
        MOVIMENTI::CSottoFattureSet set;
        const HRESULT hr = OpenByKey(session, set, key, set.m_IDFatturaParam);
        if (hr == S_OK)
            row = {set, set.m_IDAutomezzo, set.m_IDAutomezzoStatus};
        return hr;
    }
    MOVIMENTI::CSottoBolleSet set;
    const HRESULT hr = OpenByKey(session, set, key, set.m_IDBollaParam);
    if (hr == S_OK)
        row = {set, set.m_IDAutoCant, set.m_IDAutoCantStatus};
    return hr;
}

HRESULT UpdateDocRow(db::CSession& session, bool invoice, LONG key, const NewDocRow& row)
{
    auto write = [&](auto& set, LONG& param, LONG& vehicle, DBSTATUS& vehicleStatus) {
        HRESULT hr = OpenByKey(session, set, key, param);
        if (hr != S_OK)
            return hr == S_FALSE ? E_FAIL : hr;
        static_cast<MOVIMENTI::DocumentRowColumns&>(set) = row.cols;
        vehicle = row.idVehicle;
        vehicleStatus = row.idVehicleStatus;
        return set.SetData(1);
    };
    if (invoice) {
        MOVIMENTI::CSottoFattureSet set;
        return write(set, set.m_IDFatturaParam, set.m_IDAutomezzo, set.m_IDAutomezzoStatus);
    }
    MOVIMENTI::CSottoBolleSet set;
    return write(set, set.m_IDBollaParam, set.m_IDAutoCant, set.m_IDAutoCantStatus);
}

} // namespace docpages
