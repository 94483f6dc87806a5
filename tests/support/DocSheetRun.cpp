#include "DocSheetRun.h"

#include "Lookups.h"
#include "PropSheetEx.h"
#include "ViewProtocol.h"
#include "docpages/DocCausals.h"
#include "docpages/FifthMov.h"
#include "docpages/FirstMov.h"
#include "docpages/ForthMov.h"
#include "docpages/SecondMov.h"
#include "docpages/ThirdMov.h"
#include "framework/BoundQuery.h"
#include "win/hostapp.h"
#include "win/msgbox.h"

#include <cmath>
#include <cwchar>
#include <memory>

namespace testenv {

namespace {

using D = MOVIMENTI::DocumentColumns;

// Every column of a new header empty, until the run fills its defaults.
void NullAll(D& r)
{
    static constexpr DBSTATUS D::* kStatuses[] = {
        &D::m_AspettoStatus, &D::m_CauTraStatus, &D::m_ContoBancaStatus, &D::m_DataStatus, &D::m_DataRitMerce1Status,
        &D::m_DataRitMerce2Status, &D::m_DataTraspStatus, &D::m_DescrizioneStatus, &D::m_EsenzBolliStatus,
        &D::m_IDAStatus, &D::m_IDAOtherStatus, &D::m_IDAgenteStatus, &D::m_IDBancaAppStatus, &D::m_IDCausaleStatus,
        &D::m_IDComDestStatus, &D::m_IDDaStatus, &D::m_IDDaOtherStatus, &D::m_IDDittaStatus, &D::m_IDPagamentoStatus,
        &D::m_IDVettore1Status, &D::m_IDVettore2Status, &D::m_IndirDestStatus, &D::m_MezzoStatus, &D::m_NomeDestStatus,
        &D::m_NotesStatus, &D::m_NumColliStatus, &D::m_NumeroStatus, &D::m_PesoKgStatus, &D::m_PortoStatus,
        &D::m_RagSocDestStatus, &D::m_ScFinaleStatus, &D::m_SpeseIncassoStatus, &D::m_SpeseTraspStatus,
        &D::m_SpeseVarieStatus, &D::m_ValutaStatus, &D::m_TipoVal1Status, &D::m_TipoVal2Status, &D::m_TipoVal3Status,
        &D::m_PercVal1Status, &D::m_PercVal2Status, &D::m_PercVal3Status, &D::m_SuVal1Status, &D::m_SuVal2Status,
        &D::m_SuVal3Status, &D::m_ValVal1Status, &D::m_ValVal2Status, &D::m_ValVal3Status};
    for (auto status : kStatuses)
        r.*status = DBSTATUS_S_ISNULL;
}

// The new header's defaults: shown, dated now (the period's end when now lies outside it),
// one parcel, amounts in the document's currency, the order's party as the origin.
void FillNew(D& r, long ditta, const DBTIMESTAMP& from, const DBTIMESTAMP& to, long idCliFor)
{
    NullAll(r);
    wcscpy(r.m_Aspetto, L"VISIBILE");
    r.m_AspettoLength = 8 * sizeof(wchar_t);
    r.m_AspettoStatus = DBSTATUS_S_OK;
    r.m_IDDitta = ditta;
    r.m_IDDittaStatus = DBSTATUS_S_OK;
    COleDateTime now = COleDateTime::GetCurrentTime();
    const COleDateTime start(from.year, from.month, from.day, 0, 0, 0);
    const COleDateTime end(to.year, to.month, to.day, 23, 59, 59);
    if (now < start || end < now)
        now = COleDateTime(to.year, to.month, to.day, 0, 0, 0);
    r.m_Data = now.m_dt;
    r.m_DataStatus = DBSTATUS_S_OK;
    r.m_NumColli = 1;
    r.m_NumColliStatus = DBSTATUS_S_OK;
    r.m_Valuta = 1;
    r.m_ValutaStatus = DBSTATUS_S_OK;
    if (idCliFor >= 1) {
        r.m_IDDa = idCliFor;
        r.m_IDDaStatus = DBSTATUS_S_OK;
    }
}

template <class Set>
struct Record {
    std::unique_ptr<Set> set = std::make_unique<Set>(); // a large record (notes)
};

} // namespace

int DocSheetRun::Run()
{
    const bool invoice = kind == DocSheetKind::Fattura;
    const bool wizard = mode != DocSheetMode::Open;
    long cliFor = 1, idCliFor = 0;
    if (mode == DocSheetMode::New && id > 0) {
        shvw::CBoundQuery order;
        if (shvw::OpenBound(order, *session, L"SELECT CliFor, IDCliFor FROM Ordini WHERE IDOrdine = ?", {LONG(id)}) != S_OK) {
            GetOleError(E_FAIL);
            return 0;
        }
        if (order.MoveFirst() != S_OK) {
            AfxMessageBox("Ordine non trovato!", MB_ICONINFORMATION);
            return 0;
        }
        short value = 0;
        LONG party = 0;
        if (order.GetValue(1, value) == DBSTATUS_S_OK)
            cliFor = value;
        if (order.GetValue(2, party) == DBSTATUS_S_OK)
            idCliFor = party;
    }

    const bool own = !session->IsTransactionActive();
    if (own && session->StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED) != S_OK) {
        GetOleError(E_FAIL);
        return 0;
    }
    auto abort = [&] {
        if (own)
            session->Abort();
    };

    Record<MOVIMENTI::CBolleSet> bolla;
    Record<MOVIMENTI::CFattureSet> fattura;
    D& record = invoice ? static_cast<D&>(*fattura.set) : static_cast<D&>(*bolla.set);
    auto open = [&](long key) {
        if (invoice) {
            fattura.set->m_IDFatturaParam = key;
            return fattura.set->OpenRowset(*session);
        }
        bolla.set->m_IDBollaParam = key;
        return bolla.set->OpenRowset(*session);
    };
    auto moveFirst = [&] { return invoice ? fattura.set->MoveFirst() : bolla.set->MoveFirst(); };
    auto key = [&] { return invoice ? fattura.set->m_IDFattura : bolla.set->m_IDBolla; };
    HRESULT hr = open(mode == DocSheetMode::New ? 0 : id);
    if (hr == S_OK && mode == DocSheetMode::New) {
        FillNew(record, ditta, from, to, idCliFor);
        hr = invoice ? fattura.set->Insert(1) : bolla.set->Insert(1);
    } else if (hr == S_OK) {
        hr = moveFirst();
        if (hr != S_OK)
            hr = E_FAIL; // a key with no row
    }
    if (hr != S_OK) {
        GetOleError(hr);
        abort();
        return 0;
    }
    document = key();

    const docpages::DocCausal causal = docpages::ReadDocCausal(
        *session, record.m_IDCausaleStatus == DBSTATUS_S_OK ? record.m_IDCausale : 0, invoice);
    pages = wizard ? std::vector<int>{1, 2, 3, 4, 5} : causal.OpenPages();

    CPropSheetEx sheet(invoice ? "Gestione Fattura" : "Gestione D.D.T.", nullptr, 0);
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    if (wizard)
        sheet.m_psh.dwFlags |= PSH_WIZARD;
    CFirstMov first;
    first.m_nCliFor = mode == DocSheetMode::New && idCliFor > 0 ? cliFor : 1;
    CSecondMov second;
    second.m_stInizio = {WORD(from.year), WORD(from.month), 0, WORD(from.day), 0, 0, 0, 0};
    second.m_stFine = {WORD(to.year), WORD(to.month), 0, WORD(to.day), 0, 0, 0, 0};
    second.m_bNuovo = mode != DocSheetMode::Open;
    CThirdMov third;
    third.m_stInizio = second.m_stInizio;
    third.m_stFine = second.m_stFine;
    CForthMov forth;
    CFifthMov fifth;
    for (CDocPage* page : std::initializer_list<CDocPage*>{&first, &second, &third, &forth, &fifth}) {
        page->m_pBolla = invoice ? nullptr : bolla.set.get();
        page->m_pFattura = invoice ? fattura.set.get() : nullptr;
        page->m_lIDDitta = ditta;
        page->m_session = *session;
    }
    // The pages in the mode's order.
    for (int page : pages) {
        if (page == 1)
            sheet.AddPage(&first);
        else if (page == 2)
            sheet.AddPage(&second);
        else if (page == 3)
            sheet.AddPage(&third);
        else if (page == 4)
            sheet.AddPage(&forth);
        else if (page == 5)
            sheet.AddPage(&fifth);
    }
    if (prepare)
        prepare(sheet);
    result = sheet.DoModal();

    wxWindow* target = frame ? frame : HostMainWindow();
    if (result != (wizard ? ID_WIZFINISH : IDOK)) {
        abort();
        if (own && target)
            SendMessage(target, WM_ENDTRANSACTION, 0, 0);
        return result;
    }
    if (record.m_DataStatus == DBSTATUS_S_OK)
        record.m_Data = std::floor(record.m_Data); // midnight of its day
    hr = invoice ? fattura.set->SetData(1) : bolla.set->SetData(1);
    if (hr != S_OK || (own && session->Commit() != S_OK)) {
        GetOleError(hr != S_OK ? hr : E_FAIL);
        abort();
        if (own && target)
            SendMessage(target, WM_ENDTRANSACTION, 0, 0);
        return result;
    }
    stored = true;
    return result;
}

} // namespace testenv
