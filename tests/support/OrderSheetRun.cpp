#include "OrderSheetRun.h"

#include "Lookups.h"
#include "PropSheetEx.h"
#include "ViewProtocol.h"
#include "data/NextNumeroOrdine.h"
#include "data/OrdiniSet.h"
#include "docviews/FirstOrd.h"
#include "docviews/SecondOrd.h"
#include "win/hostapp.h"

#include <cmath>
#include <cwchar>
#include <memory>

namespace testenv {

namespace {

template <std::size_t N, class Len>
void SetText(wchar_t (&value)[N], Len& length, DBSTATUS& status, const wxString& text)
{
    const std::wstring wide = text.ToStdWstring().substr(0, N - 1);
    std::wmemcpy(value, wide.c_str(), wide.size() + 1);
    length = static_cast<Len>(wide.size() * sizeof(wchar_t));
    status = DBSTATUS_S_OK;
}

// A new order's header: supplier kind, dated now (the period's end when now lies outside it),
// the description and the next number of that year; no party, notes or shipment.
void FillNew(MOVIMENTI::COrdiniSet& r, db::CSession& session, long ditta, const SYSTEMTIME& from, const SYSTEMTIME& to)
{
    COleDateTime now = COleDateTime::GetCurrentTime();
    const COleDateTime start(from.wYear, from.wMonth, from.wDay, 0, 0, 0);
    const COleDateTime end(to.wYear, to.wMonth, to.wDay, 23, 59, 59);
    if (now < start || end < now)
        now = COleDateTime(to.wYear, to.wMonth, to.wDay, 0, 0, 0);
    r.m_IDDitta = ditta;
    r.m_IDDittaStatus = DBSTATUS_S_OK;
    r.m_CliFor = 0;
    r.m_CliForStatus = DBSTATUS_S_OK;
    r.m_Data = now.m_dt;
    r.m_DataStatus = DBSTATUS_S_OK;
    SetText(r.m_Descrizione, r.m_DescrizioneLength, r.m_DescrizioneStatus, "Ordine Merce");
    SetText(r.m_Numero, r.m_NumeroLength, r.m_NumeroStatus, NextNumeroOrdine(session, ditta, now.GetYear()));
    r.m_IDCliForStatus = DBSTATUS_S_ISNULL;
    r.m_NotesStatus = DBSTATUS_S_ISNULL;
    r.m_TipoSpedStatus = DBSTATUS_S_ISNULL;
}

} // namespace

int OrderSheetRun::Run()
{
    const bool wizard = id <= 0;
    const bool own = !session->IsTransactionActive();
    if (own && session->StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED) != S_OK) {
        GetOleError(E_FAIL);
        return 0;
    }
    auto abort = [&] {
        if (own)
            session->Abort();
    };
    auto record = std::make_unique<MOVIMENTI::COrdiniSet>(); // a large record (notes)
    record->m_IDOrdineParam = wizard ? 0 : id;
    HRESULT hr = record->OpenRowset(*session);
    if (hr == S_OK && wizard) {
        FillNew(*record, *session, ditta, from, to);
        hr = record->Insert(1);
    } else if (hr == S_OK && record->MoveFirst() != S_OK) {
        hr = E_FAIL; // a key with no row
    }
    if (hr != S_OK) {
        GetOleError(hr);
        abort();
        return 0;
    }
    order = record->m_IDOrdine;

    CPropSheetEx sheet("Gestione Ordine", nullptr, 0);
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    if (wizard)
        sheet.m_psh.dwFlags |= PSH_WIZARD;
    CFirstOrd first;
    first.m_nIDDitta = ditta;
    first.m_pOrdine = record.get();
    first.m_session = *session;
    first.m_stDataIni = from;
    first.m_stDataFin = to;
    CSecondOrd second;
    second.m_nIDDitta = ditta;
    second.m_pOrdine = record.get();
    second.m_session = *session;
    second.m_stDataFin = to;
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    if (prepare)
        prepare(sheet);
    result = sheet.DoModal();

    wxWindow* target = frame ? frame : HostMainWindow();
    auto fail = [&] {
        abort();
        if (own && target)
            SendMessage(target, WM_ENDTRANSACTION, 0, 0);
        return result;
    };
    if (result != (wizard ? ID_WIZFINISH : IDOK))
        return fail();
    if (record->m_DataStatus == DBSTATUS_S_OK)
        record->m_Data = std::floor(record->m_Data); // midnight of its day
    hr = record->SetData(1);
    if (hr != S_OK || (own && session->Commit() != S_OK)) {
        GetOleError(hr != S_OK ? hr : E_FAIL);
        return fail();
    }
    stored = true;
    return result;
}

} // namespace testenv
