/*
 * Lists the warehouse movements and handles creating one, opening one and completing one that is
 * already stored. Each handler prepares a record, usually in a draft, runs the document sheet on
 * it and passes a callback through which the sheet saves. That save writes the record, then the
 * stock of the articles concerned, then the movement's summary, and stops at the first failure.
 * The handlers' callbacks share local variables by reference, so they are usable only while the
 * handler runs. The frame is told once a movement has been saved.
 */
#include "docviews/BolleView.h"

#include "Lookups.h"
#include "ViewProtocol.h"
#include "data/StockRefresh.h"
#include "docpages/DocCausals.h"
#include "docviews/DocSheet.h"
#include "docviews/DocSummary.h"
#include "framework/BoundQuery.h"

#include "utl/Filter.h"
#include "win/msgbox.h"

#include <memory>

wxIMPLEMENT_DYNAMIC_CLASS(CBolleView, CDocListView);

namespace {

constexpr int kMovementImage = 10;
constexpr int kToInvoiceImage = 11;

// The key is column 0 and descriptor i column i + 1: the flag is the last.
int MovementImage(db::Statement& st, int columns)
{
    // With the 11 descriptors of Definition the flag AppBolle.Fatturare is column 11; NULL and 0
    // both give the plain movement image.
    return !st.IsNull(columns) && st.GetInt(columns) != 0 ? kToInvoiceImage : kMovementImage;
}

// The articles of a movement's rows (rows without one give 0, which moves no stock).
HRESULT ReadRowArticles(db::CSession& session, long idBolla, std::vector<LONG>& articles)
{
    std::vector<LONG> ids;
    if (!shvw::ReadIds(session, L"SELECT IDArticolo FROM SottoBolle WHERE IDBolla = ?", {LONG(idBolla)}, ids))
        return session.Failed(E_FAIL);
    // Appends and keeps what the caller already had, which lets SaveMovement join the articles
    // from before and after an edit. Repeated ids are not removed.
    articles.insert(articles.end(), ids.begin(), ids.end());
    return S_OK;
}

// A movement that takes goods from a warehouse or puts them into one moves stock.
bool MovesWarehouse(db::CSession& session, LONG idCausale)
{
    const docpages::PartyKinds kinds = docpages::ReadPartyKinds(session, idCausale, false);
    return kinds.tipoDa == 3 || kinds.tipoA == 2;
}

} // namespace

// Both objects are function statics, built on the first call and shared by every view of this
// class, so the returned reference stays valid. MovementImage reads the last column: a new
// descriptor has to go before AppBolle.Fatturare, or the image would follow the wrong value.
const docviews::DocDef& CBolleView::Definition()
{
    using registers::CellFormat;
    static const registers::ListDef list{
        .from = "Bolle INNER JOIN AppBolle ON Bolle.IDBolla = AppBolle.IDBolla",
        .key = "Bolle.IDBolla",
        .company = "Bolle.IDDitta",
        .columns = {{"Bolle.Numero", FILTER_TEXT},
                    {"Bolle.Data", FILTER_DATE, -1, CellFormat::Date},
                    {"Bolle.Descrizione", FILTER_TEXT},
                    {"AppBolle.Da", FILTER_TEXT},
                    {"AppBolle.A", FILTER_TEXT},
                    {"AppBolle.Causale", FILTER_TEXT},
                    {"AppBolle.Imponibile", FILTER_CURRENCY, -1, CellFormat::Amount},
                    {"AppBolle.Imposta", FILTER_CURRENCY, -1, CellFormat::Amount},
                    {"AppBolle.Totale", FILTER_CURRENCY, -1, CellFormat::Amount},
                    {"AppBolle.Numerazione", FILTER_INTEGER, -1, CellFormat::Integer, "Numerazione %d"},
                    {"AppBolle.Fatturare", FILTER_TEXT, -1, CellFormat::Blank}},
        .viewKind = VIEW_KIND_BOLLE,
        .profileValue = "LastBolla",
        .title = "Movimenti di Magazzino",
        .mapKind = 0,
        .countedRows = true,
        .joinedOnKey = "AppBolle",
        .joinedKey = "AppBolle.IDBolla",
        .periodIndex = "Bolle_IDDitta_Data",
        .helpVideo = 3,
        .rowImage = MovementImage,
        .minColumnWidth = 0,
        .printEntity = 6,
        .countAfterPrinting = true,
    };
    static const docviews::DocDef def{list, "Bolle.Data", kFatturare, docviews::RowsKind::Note, "SottoBolle", "IDBolla",
                                      "IDSottoBolla", 27};
    return def;
}

CBolleView::CBolleView() : CDocListView(Definition()) {}

HRESULT CBolleView::CalcBolla(long idBolla)
{
    wxBusyCursor wait;
    return docviews::CalcBolla(m_session, m_nIDDitta, idBolla);
}

// False means the user has already been told, either of the query's error or that no causale of
// Tipo 1 or 3 exists for the company; callers just stop.
bool CBolleView::HasMovementCausal()
{
    shvw::CBoundQuery causal;
    const HRESULT hr = shvw::OpenBound(
        causal, m_session, L"SELECT IDCausale FROM Causali WHERE IDDitta = ? AND (Tipo = 1 OR Tipo = 3)",
        {LONG(m_nIDDitta)});
    if (hr != S_OK) {
        // A success code other than S_OK also lands here and is reported as E_FAIL, so the error
        // shown always carries a failure code.
        GetOleError(FAILED(hr) ? hr : E_FAIL);
        return false;
    }
    if (causal.MoveFirst() == S_OK)
        return true;
    AfxMessageBox(L"ATTENZIONE!!! Nessuna causale definita! Andare in 'Tabelle --> Causali' ed inserire una "
                  L"causale di movimento magazzino.",
                  MB_OK, Frame());
    return false;
}

// The key goes in through m_IDBollaParam before the row is read. The caller owns the record; an
// empty pointer means it could not be read.
std::unique_ptr<MOVIMENTI::CBolleSet> CBolleView::ReadMovement(long id)
{
    auto record = std::make_unique<MOVIMENTI::CBolleSet>();
    record->m_IDBollaParam = id;
    return docviews::ReadDocumentRow(*record, m_session) ? std::move(record) : nullptr;
}

// `articles` holds those of the rows before the edit and is taken by value: the current ones are
// appended to this copy, so a second attempt from a sheet still open starts from the caller's
// unchanged list. If the rows had articles 7 and 9 and now have 9 and 12, stock is refreshed for
// 7, 9, 9 and 12. Without `refreshStock` the list is ignored.
HRESULT CBolleView::SaveMovement(MOVIMENTI::CBolleSet& record, std::vector<LONG> articles, bool refreshStock)
{
    docviews::CutDateToDay(record);
    HRESULT hr = record.SetData(1);
    if (FAILED(hr))
        return hr;
    wxBusyCursor wait;
    if (refreshStock) {
        // The rows now, besides those before the edit: an article taken off still moves.
        if (FAILED(hr = ReadRowArticles(m_session, record.m_IDBolla, articles)))
            return hr;
        if (FAILED(hr = giacenza::RefreshStock(m_session, m_nIDDitta, articles)))
            return hr;
    }
    // Inside the transaction: a movement without its summary would never be listed.
    hr = CalcBolla(record.m_IDBolla);
    // Other success codes become S_OK, so the caller sees only done or failed.
    return FAILED(hr) ? hr : S_OK;
}

// Gathers the sheet's inputs and returns its closing code. The sheet works on the caller's record
// through a pointer and `save` is captured by reference, so both must outlive the call.
int CBolleView::RunSheet(MOVIMENTI::CBolleSet& record, bool wizard, long cliFor, const std::vector<int>& pages,
                         const std::function<HRESULT()>& save, db::CDraftTables* draft)
{
    docviews::DocSheetInputs inputs;
    inputs.draft = draft;
    inputs.bolla = &record;
    inputs.wizard = wizard;
    inputs.cliFor = cliFor;
    inputs.pages = pages;
    // The sheet's flag is left as it was: `save` returns only an HRESULT and has no way to set it.
    inputs.store = [&](bool&) { return save(); };
    return RunDocSheet(inputs);
}

// The articles' views are told as well, even when the save did not touch the stock.
void CBolleView::TellFrameSaved(long idBolla)
{
    SendToFrame(WM_UPDATEEVASIONE, 1, idBolla);
    SendToFrame(WM_UPDATEALLDATA, VIEW_KIND_ARTICOLI, 0);
}

// A positive lParam starts the movement from an order, whose party fills the new header. The
// checks come before the card, so giving up there leaves nothing to undo. `record` exists only
// from the insert step to the release step, and the run and savedId steps rely on it.
LRESULT CBolleView::OnNew(WPARAM, LPARAM lParam)
{
    if (!HasListCtrl())
        return 0;
    docviews::OrderParty order;
    if (!ReadStartingOrder(lParam, order))
        return 0;
    if (!HasMovementCausal())
        return 0;

    std::unique_ptr<MOVIMENTI::CBolleSet> record;
    db::CDraftTables* draft = nullptr;
    CardSteps steps;
    // Outside a transaction of the host's the movement stays in a draft until Finish.
    steps.draft = [&](long) {
        auto opened = docviews::OpenDocumentDraft(m_session, false, 0);
        // Only a borrowed pointer for the run step: ownership leaves with the return value, and
        // the draft must live until the sheet closes.
        draft = opened.get();
        return opened;
    };
    steps.insert = [&](long& id) {
        record = std::make_unique<MOVIMENTI::CBolleSet>();
        record->m_IDBollaParam = 0;
        HRESULT hr = record->OpenRowset(m_session);
        if (hr != S_OK)
            return hr;
        docviews::FillNewHeader(*record, m_nIDDitta, m_stFrom, m_stTo, order.idCliFor);
        hr = record->Insert(1);
        id = record->m_IDBolla;
        return hr;
    };
    // The sheet saves at Finish, keeping itself open on a refusal.
    steps.run = [&](bool) {
        return RunSheet(*record, true, lParam > 0 ? order.cliFor : 1, {1, 2, 3, 4, 5},
                        [&] { return SaveMovement(*record, {}, true); }, draft);
    };
    // Nothing left to do: the run step's callback has already saved.
    steps.save = [] { return S_OK; };
    // A draft's movement was given its stored key at Finish.
    steps.savedId = [&] { return static_cast<long>(record->m_IDBolla); };
    steps.release = [&] { record.reset(); };
    const long id = static_cast<long>(NewCard(steps, L"il movimento"));
    if (id > 0)
        TellFrameSaved(id);
    return id;
}

LRESULT CBolleView::OnOpen(WPARAM, LPARAM lParam)
{
    std::unique_ptr<MOVIMENTI::CBolleSet> record;
    std::vector<int> pages;
    std::vector<LONG> before;
    bool warehouse = false;
    db::CDraftTables* draft = nullptr;
    DocEditSteps steps;
    steps.setup = [](long id) { return docviews::DocumentDraftSetup(false, static_cast<LONG>(id)); };
    steps.draft = [&](long id) {
        auto opened = docviews::OpenDocumentDraft(m_session, false, id);
        draft = opened.get();
        return opened;
    };
    steps.read = [&](long id) {
        // The movement is taken for editing before it is read; when that is refused, the read is
        // skipped.
        if (!docviews::TakeDocumentForEdit(m_session, docviews::DocTable::Bolle, id, Frame()) ||
            !(record = ReadMovement(id)))
            return false;
        const LONG idCausale = record->m_IDCausaleStatus == DBSTATUS_S_OK ? record->m_IDCausale : 0;
        pages = docpages::ReadDocCausal(m_session, idCausale, false).OpenPages();
        warehouse = MovesWarehouse(m_session, idCausale);
        // The articles are collected now, while the rows are still as stored; after the edit a
        // removed one could no longer be found. When the causale moves no warehouse, `before`
        // stays empty and the save leaves stock alone.
        if (HRESULT hr = S_OK; warehouse && FAILED(hr = ReadRowArticles(m_session, id, before))) {
            GetOleError(hr);
            return false;
        }
        return true;
    };
    // Replaces the record alone: the pages, the earlier articles and the warehouse flag keep the
    // values of the first read.
    steps.reread = [&](long id) { return static_cast<bool>(record = ReadMovement(id)); };
    steps.run = [&] {
        return RunSheet(*record, false, 1, pages, [&] { return SaveMovement(*record, before, warehouse); }, draft);
    };
    steps.what = [&] { return docviews::DocumentName(L"D.D.T.", *record); };
    steps.release = [&] { record.reset(); };
    steps.savepoint = true;
    const long id = static_cast<long>(OpenDocument(lParam, steps));
    if (id > 0)
        TellFrameSaved(id);
    return id;
}

// lParam is the key of a movement already stored, returned on success; every other way out gives
// 0. This handler runs its own transaction: once BeginCard has succeeded, each path must reach
// CancelCard or CommitCard.
LRESULT CBolleView::OnNewFromOther(WPARAM, LPARAM lParam)
{
    const LONG id = static_cast<LONG>(lParam);
    // Only a movement of the view's company is completed here; another's is left as it is.
    if (docviews::IsOtherCompanys(m_session, docviews::DocTable::Bolle, id, m_nIDDitta))
        return 0;
    if (!HasMovementCausal())
        return 0;
    CardTransaction transaction;
    if (!BeginCard(transaction, true, [this, id] { return docviews::OpenDocumentDraft(m_session, false, id); }))
        return 0;
    std::unique_ptr<MOVIMENTI::CBolleSet> record =
        docviews::TakeDocumentForEdit(m_session, docviews::DocTable::Bolle, id, Frame()) ? ReadMovement(id) : nullptr;
    if (!record) {
        CancelCard(transaction, false);
        return 0;
    }
    // The pages start from what the other program stored; the header page takes it as new.
    if (RunSheet(*record, true, 1, {1, 2, 3, 4, 5}, [&] { return SaveMovement(*record, {}, true); },
                 transaction.draft.get()) != ID_WIZFINISH) {
        // The record is released before the transaction ends, here and on the commit path alike.
        record.reset();
        CancelCard(transaction, true);
        return 0;
    }
    record.reset();
    if (!CommitCard(transaction))
        return 0;
    // Without a list control only showing the new row is skipped; the frame is still told.
    if (HasListCtrl())
        ShowNewRecord(id, L"il movimento");
    TellFrameSaved(id);
    return lParam;
}
