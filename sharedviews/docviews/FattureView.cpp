#include "docviews/FattureView.h"

#include "ViewProtocol.h"
#include "docpages/DocCausals.h"
#include "docviews/DocSheet.h"
#include "docviews/DocSummary.h"
#include "docviews/InvoiceSave.h"
#include "framework/BoundQuery.h"

#include "utl/Filter.h"
#include "utl/Format.h"
#include "win/oledate.h"
#include "win/msgbox.h"

wxIMPLEMENT_DYNAMIC_CLASS(CFattureView, CDocListView);

namespace {

constexpr int kInvoiceImage = 12;

int InvoiceImage(db::Statement&, int)
{
    return kInvoiceImage;
}

} // namespace

const docviews::DocDef& CFattureView::Definition()
{
    using registers::CellFormat;
    static const registers::ListDef list{
        .from = "Fatture INNER JOIN AppFatture ON Fatture.IDFattura = AppFatture.IDFattura",
        .key = "Fatture.IDFattura",
        .company = "Fatture.IDDitta",
        .columns = {{"Fatture.Numero", FILTER_TEXT},
                    {"Fatture.Data", FILTER_DATE, -1, CellFormat::Date},
                    {"Fatture.Descrizione", FILTER_TEXT},
                    {"AppFatture.Da", FILTER_TEXT},
                    {"AppFatture.A", FILTER_TEXT},
                    {"AppFatture.Causale", FILTER_TEXT},
                    {"AppFatture.Imponibile", FILTER_CURRENCY, -1, CellFormat::Amount},
                    {"AppFatture.Imposta", FILTER_CURRENCY, -1, CellFormat::Amount},
                    {"AppFatture.Totale", FILTER_CURRENCY, -1, CellFormat::Amount},
                    {"AppFatture.Numerazione", FILTER_INTEGER, -1, CellFormat::Integer, "Numerazione %d"}},
        .viewKind = VIEW_KIND_FATTURE,
        .profileValue = "LastFattura",
        .title = "Fatturazione",
        .mapKind = 0,
        .countedRows = true,
        .joinedOnKey = "AppFatture",
        .joinedKey = "AppFatture.IDFattura",
        .periodIndex = "Fatture_IDDitta_Data",
        .helpVideo = 8,
        .rowImage = InvoiceImage,
        .minColumnWidth = 0,
        .sortKeepsSelection = false,
        .printEntity = 7,
    };
    static const docviews::DocDef def{list, "Fatture.Data", -1, docviews::RowsKind::Invoice, "SottoFatture",
                                      "IDFattura", "IDSottoFattura", 32, false, true};
    return def;
}

CFattureView::CFattureView() : CDocListView(Definition()) {}

HRESULT CFattureView::CalcFattura(long idFattura, wxString& phrase)
{
    wxBusyCursor wait;
    return docviews::CalcFattura(m_session, m_nIDDitta, idFattura, phrase);
}

bool CFattureView::HasInvoiceCausal(bool newInvoice)
{
    // A completed invoice takes only plain and accompanying invoices' causals.
    const wchar_t* sql = newInvoice ? L"SELECT Causali.IDCausale FROM Causali INNER JOIN CauFatt ON Causali.IDCausale = "
                                      L"CauFatt.IDCausale WHERE Causali.Tipo = 2 AND (CauFatt.TipoFatt = 1 OR "
                                      L"CauFatt.TipoFatt = 0 OR CauFatt.TipoFatt = 3) AND Causali.IDDitta = ?"
                                    : L"SELECT Causali.IDCausale FROM Causali INNER JOIN CauFatt ON Causali.IDCausale = "
                                      L"CauFatt.IDCausale WHERE Causali.Tipo = 2 AND (CauFatt.TipoFatt = 1 OR "
                                      L"CauFatt.TipoFatt = 0) AND Causali.IDDitta = ?";
    shvw::CBoundQuery causal;
    const HRESULT hr = shvw::OpenBound(causal, m_session, sql, {LONG(m_nIDDitta)});
    if (hr != S_OK) {
        GetOleError(FAILED(hr) ? hr : E_FAIL);
        return false;
    }
    if (causal.MoveFirst() == S_OK)
        return true;
    AfxMessageBox(L"ATTENZIONE!!! Nessuna causale definita! Andare in 'Tabelle --> Causali' ed inserire una causale di "
                  L"fatturazione.",
                  MB_OK, Frame());
    return false;
}

CFattureView::Record CFattureView::ReadInvoice(long id)
{
    auto record = std::make_unique<MOVIMENTI::CFattureSet>();
    record->m_IDFatturaParam = id;
    return docviews::ReadDocumentRow(*record, m_session) ? std::move(record) : nullptr;
}

int CFattureView::RunSheet(MOVIMENTI::CFattureSet& record, bool wizard, long cliFor, const std::vector<int>& pages,
                           docviews::InvoiceSave& save, db::CDraftTables* draft)
{
    docviews::DocSheetInputs inputs;
    inputs.draft = draft;
    inputs.fattura = &record;
    inputs.wizard = wizard;
    inputs.cliFor = cliFor;
    inputs.pages = pages;
    inputs.aux = m_nAux1;
    // No window of the posting waits for the user while the save holds its locks: a choice is
    // asked between attempts, and a failure told by the sheet once the attempt is undone.
    docviews::CFinishPostingHost posting(m_session, m_nIDDitta);
    inputs.store = [&](bool& shown) {
        wxBusyCursor wait;
        posting.Restart();
        const HRESULT hr = docviews::SaveInvoice(m_session, m_nIDDitta, record, posting, save);
        save.linkedFailure = posting.LinkedFailed();
        shown = false;
        return hr;
    };
    // The records the posting rewrites, a customer the edit replaced included, before the
    // invoice's number, as every posting takes them.
    inputs.hold = [&] {
        return docviews::CFatturaPosting(m_session, m_nIDDitta, posting).LockRecordsAhead(record, record.m_IDFattura);
    };
    inputs.ask = [&] { return posting.AskPending(); };
    return RunDocSheet(inputs);
}

long CFattureView::Store(CardTransaction& transaction, Record& record, int answer, docviews::InvoiceSave& save,
                         docviews::EditWatch* watch)
{
    const bool wizard = save.kind != docviews::InvoiceSaveKind::Edit;
    if (answer != (wizard ? ID_WIZFINISH : IDOK)) {
        record.reset();
        CancelCard(transaction, true);
        return 0;
    }
    // The sheet saved the invoice at Finish or OK, keeping itself open on a refusal.
    const long id = record->m_IDFattura;
    const wxString what = docviews::DocumentName(L"Fattura", *record);
    record.reset();
    // A new invoice whose commit lost its answer is there only if the server kept it: its key,
    // given inside the transaction, is never given again.
    const auto stored = [this, id](bool& found) {
        std::vector<LONG> ids;
        if (!shvw::ReadIds(m_session, L"SELECT IDFattura FROM Fatture WHERE IDFattura = ?", {LONG(id)}, ids))
            return m_session.Failed(E_FAIL);
        found = !ids.empty();
        return S_OK;
    };
    // Nothing that the frame may do (a window, a question) runs before the commit: the stored
    // invoice holds its series, rows and parties, and every other workstation waits until then.
    if (watch) {
        // An edit whose commit lost its answer, not stored, is shown again as typed when asked.
        const EditEnd end = CommitEdit(transaction, *watch, what);
        if (end == EditEnd::Again)
            return EditInvoice(id, watch);
        if (end == EditEnd::Dropped)
            return 0;
    } else if (!CommitCard(transaction, wizard ? std::function<HRESULT(bool&)>(stored) : nullptr, what)) {
        return 0;
    }
    if (save.tellDeadlines)
        SendToFrame(WM_UPDATESCADENZE, 0, 0);
    if (save.tipoFatt == 1)
        SendToFrame(WM_UPDATEEVASIONE, 2, id);
    SendToFrame(WM_UPDATEREG, VIEW_KIND_PRIMANOTA, save.entry);
    // Only now that the invoice is kept: its figures are the stored ones, and no workstation
    // waits for this one's locks while the user reads it.
    docviews::CDialogPostingHost dialogs(m_session, m_nIDDitta);
    if (save.linkedFailure)
        dialogs.ReportLinkedFailure();
    docviews::ShowPostingNotice(dialogs, save.notice);
    if (HasListCtrl()) {
        if (wizard)
            ShowNewRecord(id, L"la fattura", L"inserita");
        else
            ShowEdited(id);
    }
    return id;
}

LRESULT CFattureView::OnNew(WPARAM, LPARAM lParam)
{
    if (!HasListCtrl())
        return 0;
    docviews::OrderParty order;
    if (!ReadStartingOrder(lParam, order))
        return 0;
    if (!HasInvoiceCausal(true))
        return 0;
    // Inside the host's transaction a cancelled wizard takes its new invoice back with it; in the
    // view's own the invoice stays in a draft until Finish.
    CardTransaction transaction;
    if (!BeginCard(transaction, true, [this] { return docviews::OpenDocumentDraft(m_session, true, 0); }))
        return 0;
    auto record = std::make_unique<MOVIMENTI::CFattureSet>();
    record->m_IDFatturaParam = 0; // an empty rowset to insert into
    HRESULT hr = record->OpenRowset(m_session);
    if (hr == S_OK) {
        docviews::FillNewHeader(*record, m_nIDDitta, m_stFrom, m_stTo, order.idCliFor);
        // The key read back: the rows page attaches rows to it while the sheet is open.
        hr = record->Insert(1);
    }
    if (hr != S_OK) {
        GetOleError(FAILED(hr) ? hr : E_FAIL);
        record.reset();
        CancelCard(transaction, false);
        return 0;
    }
    docviews::InvoiceSave save;
    save.kind = docviews::InvoiceSaveKind::New;
    const int answer = RunSheet(*record, true, lParam > 0 ? order.cliFor : 1, {1, 2, 3, 4, 5}, save,
                                transaction.draft.get());
    return Store(transaction, record, answer, save);
}

LRESULT CFattureView::OnOpen(WPARAM, LPARAM lParam)
{
    if (!HasListCtrl())
        return 0;
    long id = static_cast<long>(lParam);
    if (id > 0 ? GetDataRow(id) < 0 : (id = SingleSelectedId()) <= 0)
        return 0; // only a listed invoice opens
    return EditInvoice(id, nullptr);
}

long CFattureView::EditInvoice(long id, const docviews::EditWatch* again)
{
    CardTransaction transaction;
    if (!BeginCard(transaction, true, [this, id] { return docviews::OpenDocumentDraft(m_session, true, id); }))
        return 0;
    Record record = docviews::TakeDocumentForEdit(m_session, docviews::DocTable::Fatture, id, Frame()) ? ReadInvoice(id)
                                                                                                       : nullptr;
    if (!record) {
        CancelCard(transaction, false);
        return 0;
    }
    const LONG idCausale = record->m_IDCausaleStatus == DBSTATUS_S_OK ? record->m_IDCausale : 0;
    const docpages::DocCausal causal = docpages::ReadDocCausal(m_session, idCausale, true);
    const docpages::PartyKinds kinds = docpages::ReadPartyKinds(m_session, idCausale, true);
    docviews::InvoiceSave save;
    save.kind = docviews::InvoiceSaveKind::Edit;
    save.tipoFatt = causal.tipoFatt;
    // An invoice that moves a warehouse: an article taken off during the edit still moves.
    save.editMovesStock = kinds.tipoDa == 3 || kinds.tipoA == 2;
    if (save.editMovesStock)
        shvw::ReadIds(m_session, L"SELECT IDArticolo FROM SottoFatture WHERE IDFattura = ? ORDER BY IDSottoFattura",
                      {LONG(id)}, save.articlesBefore);
    // The stored invoice as it is, and the edit whose commit was lost written over it when it is
    // stored again.
    docviews::EditWatch watch;
    if (!WatchEdit(transaction, watch, docviews::DocumentDraftSetup(true, id), again) ||
        (again && !(record = ReadInvoice(id)))) {
        record.reset();
        CancelCard(transaction, false);
        return 0;
    }
    const int answer = RunSheet(*record, false, 1, causal.OpenPages(), save, transaction.draft.get());
    return Store(transaction, record, answer, save, &watch);
}

LRESULT CFattureView::OnNewFromOther(WPARAM, LPARAM lParam)
{
    const LONG id = static_cast<LONG>(lParam);
    // Only an invoice of the view's company is completed here; another's is left as it is.
    if (docviews::IsOtherCompanys(m_session, docviews::DocTable::Fatture, id, m_nIDDitta))
        return 0;
    if (!HasInvoiceCausal(false))
        return 0;
    CardTransaction transaction;
    if (!BeginCard(transaction, true, [this, id] { return docviews::OpenDocumentDraft(m_session, true, id); }))
        return 0;
    Record record = docviews::TakeDocumentForEdit(m_session, docviews::DocTable::Fatture, id, Frame()) ? ReadInvoice(id)
                                                                                                       : nullptr;
    if (!record) {
        CancelCard(transaction, false);
        return 0;
    }
    // The pages start from what the other program stored; the header page takes it as new.
    docviews::InvoiceSave save;
    save.kind = docviews::InvoiceSaveKind::Completion;
    const int answer = RunSheet(*record, true, 1, {1, 2, 3, 4, 5}, save, transaction.draft.get());
    return Store(transaction, record, answer, save);
}
