// The orders view's commands: a new order, an order opened, an order another program made
// completed, orders deleted, the fulfilment state brought up to date, and a delivery note or an
// invoice started from an order. Each command that writes keeps the order's header, its rows and
// its summary row together or nothing: in the view's own transaction, or inside the host's.
#include "docviews/OrdiniView.h"

#include "Lookups.h"
#include "PropSheetEx.h"
#include "ViewProtocol.h"
#include "data/NextNumeroOrdine.h"
#include "data/OrdiniSet.h"
#include "docviews/DocSheet.h"
#include "docviews/OrderCommands.h"
#include "framework/BoundQuery.h"

#include "ui/ListCtrl.h"
#include "win/msgbox.h"

#include <wx/menu.h>

namespace {

// The order's header by its key, its row fetched; the error shown when it cannot be read.
bool ReadOrder(MOVIMENTI::COrdiniSet& record, db::CSession& session, LONG id)
{
    record.m_IDOrdineParam = id;
    return docviews::ReadDocumentRow(record, session);
}

} // namespace

HRESULT COrdiniView::SaveOrder(MOVIMENTI::COrdiniSet& record, bool isNew)
{
    if (record.m_DataStatus == DBSTATUS_S_OK) {
        const COleDateTime data(record.m_Data);
        record.m_Data = COleDateTime(data.GetYear(), data.GetMonth(), data.GetDay(), 0, 0, 0);
    }
    const HRESULT hr = record.SetData(1);
    if (FAILED(hr))
        return hr;
    const LONG id = record.m_IDOrdine;
    // A new order has carried nothing yet; an edited one may have lost or gained rows.
    const docviews::OrderSummary summary = docviews::MakeOrderSummary(
        m_session, m_nIDDitta, record, isNew ? wxString(L"Nessuna") : docviews::ReadFulfilmentState(m_session, id));
    return isNew ? docviews::InsertOrderSummary(m_session, id, summary)
                 : docviews::UpdateOrderSummary(m_session, id, summary);
}

LRESULT COrdiniView::OnNew(WPARAM, LPARAM)
{
    std::unique_ptr<MOVIMENTI::COrdiniSet> record; // notes: a large record
    wxString proposed;
    const docviews::OrderSheetContext context{m_session, m_nIDDitta, m_stFrom, m_stTo};
    db::CDraftTables* draft = nullptr;
    CardSteps steps;
    // Outside a transaction of the host's the order stays in a draft until Finish.
    steps.draft = [&](long) {
        auto opened = docviews::OpenSheetDraft(m_session, docviews::OrderDraftSetup(0));
        draft = opened.get();
        return opened;
    };
    steps.insert = [&](long& id) {
        const COleDateTime data = docviews::NewOrderDate(COleDateTime::GetCurrentTime(), m_stFrom, m_stTo);
        proposed = NextNumeroOrdine(m_session, m_nIDDitta, data.GetYear());
        record = std::make_unique<MOVIMENTI::COrdiniSet>();
        record->m_IDOrdineParam = 0; // an empty rowset to insert into
        HRESULT hr = record->OpenRowset(m_session);
        if (hr != S_OK)
            return hr;
        docviews::FillNewOrder(*record, m_nIDDitta, data, proposed);
        // The key read back: the rows page attaches rows to it while the sheet is open.
        hr = record->Insert(1);
        id = record->m_IDOrdine;
        return hr;
    };
    // The sheet stores the order at Finish, keeping itself open when the database is busy.
    steps.run = [&](bool) {
        return docviews::RunOrderSheet(context, *record, true, proposed, {}, [&] { return SaveOrder(*record, true); },
                                       draft);
    };
    steps.save = [] { return S_OK; };
    // A draft's order was given its stored key at Finish.
    steps.savedId = [&] { return static_cast<long>(record->m_IDOrdine); };
    steps.release = [&] { record.reset(); };
    return NewCard(steps, L"l'ordine");
}

LRESULT COrdiniView::OnOpen(WPARAM, LPARAM lParam)
{
    std::unique_ptr<MOVIMENTI::COrdiniSet> record;
    const docviews::OrderSheetContext context{m_session, m_nIDDitta, m_stFrom, m_stTo};
    db::CDraftTables* draft = nullptr;
    DocEditSteps steps;
    steps.setup = [](long id) { return docviews::OrderDraftSetup(static_cast<LONG>(id)); };
    steps.draft = [&](long id) {
        auto opened = docviews::OpenSheetDraft(m_session, docviews::OrderDraftSetup(static_cast<LONG>(id)));
        draft = opened.get();
        return opened;
    };
    steps.read = [&](long id) {
        record = std::make_unique<MOVIMENTI::COrdiniSet>();
        return docviews::TakeDocumentForEdit(m_session, docviews::DocTable::Ordini, id, Frame()) &&
               ReadOrder(*record, m_session, static_cast<LONG>(id));
    };
    steps.reread = [&](long id) {
        record = std::make_unique<MOVIMENTI::COrdiniSet>();
        return ReadOrder(*record, m_session, static_cast<LONG>(id));
    };
    steps.run = [&] {
        return docviews::RunOrderSheet(context, *record, false, wxString(), {},
                                       [&] { return SaveOrder(*record, false); }, draft);
    };
    steps.what = [&] { return docviews::DocumentName(L"Ordine", *record); };
    steps.release = [&] { record.reset(); };
    return OpenDocument(lParam > 0 ? lParam : 0, steps);
}

LRESULT COrdiniView::OnNewFromOther(WPARAM, LPARAM lParam)
{
    const LONG id = static_cast<LONG>(lParam);
    // Only an order of the view's company is completed here; another's is left as it is.
    if (docviews::IsOtherCompanys(m_session, docviews::DocTable::Ordini, id, m_nIDDitta))
        return 0;
    shvw::CWaitCursor wait;
    CardTransaction transaction;
    if (!BeginCard(transaction, false,
                   [this, id] { return docviews::OpenSheetDraft(m_session, docviews::OrderDraftSetup(id)); }))
        return 0;
    const COleDateTime data = docviews::NewOrderDate(COleDateTime::GetCurrentTime(), m_stFrom, m_stTo);
    const wxString numero = NextNumeroOrdine(m_session, m_nIDDitta, data.GetYear());
    auto record = std::make_unique<MOVIMENTI::COrdiniSet>();
    if (!docviews::TakeDocumentForEdit(m_session, docviews::DocTable::Ordini, id, Frame()) ||
        !ReadOrder(*record, m_session, id)) {
        CancelCard(transaction, false);
        return 0;
    }
    // Only the number changes; the order keeps its date and everything else.
    docviews::FillNumber(*record, numero);
    const docviews::OrderSheetContext context{m_session, m_nIDDitta, m_stFrom, m_stTo};
    if (docviews::RunOrderSheet(context, *record, false, numero, {}, [&] { return SaveOrder(*record, false); },
                                transaction.draft.get()) != IDOK) {
        record.reset();
        CancelCard(transaction, true);
        return 0;
    }
    record.reset();
    return CommitCard(transaction) ? lParam : 0;
}

LRESULT COrdiniView::OnDel(WPARAM, LPARAM)
{
    if (!HasListCtrl())
        return 0;
    // Every order is checked before anything goes: one carried order keeps them all.
    const std::vector<long> ids = CheckSelected([&](long id, wxString& message, long&) {
        return docviews::FindCarriedOrder(m_session, id, message);
    });
    if (ids.empty())
        return 0;
    const int lastRow = SelectedRows().back();
    if (AfxMessageBox(wxString::Format(L"Eliminare %s? Attenzione l'operazione non potrà essere annullata!",
                                       ids.size() > 1 ? L"gli ordini selezionati" : L"l'ordine selezionato"),
                      MB_YESNO | MB_ICONQUESTION, Frame()) != IDYES)
        return 0;
    shvw::CWaitCursor wait;
    // While the question was shown another workstation may have carried one of them into a
    // document: checked again once they are held, before anything goes.
    wxString refusal;
    bool checkFailed = false, busy = false;
    const HRESULT hr = RunDeletion(
        [&]() -> HRESULT {
            checkFailed = false;
            refusal.clear();
            HRESULT step = docviews::LockOrders(m_session, ids);
            for (auto id = ids.begin(); id != ids.end() && step == S_OK; ++id) {
                if (!docviews::FindCarriedOrder(m_session, *id, refusal)) {
                    checkFailed = true;
                    return m_session.Failed(E_FAIL);
                }
                if (!refusal.empty())
                    return S_FALSE;
            }
            for (auto id = ids.begin(); id != ids.end() && SUCCEEDED(step); ++id)
                step = docviews::DeleteOrderWithSummary(m_session, *id);
            return FAILED(step) ? step : S_OK;
        },
        busy);
    if (hr != S_OK) {
        if (!refusal.empty())
            AfxMessageBox(refusal, MB_OK | MB_ICONINFORMATION, Frame());
        // A check that cannot run says nothing, as before the question.
        else if (FAILED(hr) && !busy && !checkFailed)
            GetOleError(hr);
        return 0;
    }
    RefillAfterDelete(lastRow);
    if (GetListCtrl().GetItemCount() == 0)
        GetListCtrl().Refresh();
    return 1;
}

long COrdiniView::DeleteOrd(long idOrdine)
{
    for (const wchar_t* sql : {L"DELETE FROM SottoOrdini WHERE IDOrdine = ?", L"DELETE FROM Ordini WHERE IDOrdine = ?"})
        if (const HRESULT hr = shvw::ExecuteBound(m_session, sql, {LONG(idOrdine)}); FAILED(hr))
            return hr;
    return 0;
}

LRESULT COrdiniView::OnUpdateEvasione(WPARAM wParam, LPARAM lParam)
{
    const int kind = static_cast<int>(wParam);
    if ((kind != docviews::kIntoBolla && kind != docviews::kIntoFattura) || lParam < 1)
        return 0;
    shvw::CWaitCursor wait;
    // Inside whatever transaction the sender has open: its uncommitted links count.
    docviews::UpdateFulfilment(m_session,
                               docviews::OrdersOfDocument(m_session, m_nIDDitta, kind, static_cast<LONG>(lParam)));
    if (HasListCtrl())
        FillData();
    return 1;
}

std::unique_ptr<wxMenu> COrdiniView::BuildContextMenu(int row)
{
    std::unique_ptr<wxMenu> menu = LoadContextMenu(row);
    menu->AppendSeparator();
    menu->Append(ID_EVAS_BOLLE, "&Nuovo D.D.T.");
    menu->Append(ID_EVAS_FATTURE, "Nuova &Fattura");
    bool start = false;
    if (row >= 0 && GetListCtrl().GetSelectedCount() == 1) {
        // A document starts only from an order with something left to carry.
        const std::optional<wxString> state =
            docviews::ReadStoredState(m_session, GetRowData(GetListCtrl().GetNextItem(-1, LVNI_SELECTED)));
        start = state && *state != L"Totale" && *state != L"Indefinita";
    }
    menu->Enable(ID_EVAS_BOLLE, start);
    menu->Enable(ID_EVAS_FATTURE, start);
    return menu;
}

void COrdiniView::StartDocument(int kind)
{
    long id = 0;
    if (HasListCtrl())
        if (const int row = GetListCtrl().GetNextItem(-1, LVNI_SELECTED); row >= 0)
            id = GetRowData(row);
    SendToFrame(WM_RECORDNEW, static_cast<WPARAM>(kind), id);
}

void COrdiniView::OnEvasBolle(wxCommandEvent&)
{
    StartDocument(VIEW_KIND_BOLLE);
}

void COrdiniView::OnEvasFatture(wxCommandEvent&)
{
    StartDocument(VIEW_KIND_FATTURE);
}
