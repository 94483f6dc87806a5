/*
 * Takes one delivery note or invoice from its database row through the sheet and back. Run reads
 * the order's party if there is one, opens or inserts the record, and lends it to the sheet, whose
 * store callback writes that same record. Whether the work is then committed or rolled back
 * depends on the sheet's answer, and Run does either only when it started the transaction itself.
 * CausalItem stands apart and finds a row in the causal tree.
 */
#include "DocSheetRun.h"

#include "Lookups.h"
#include "PropSheetEx.h"
#include "TreeCtrlEx.h"
#include "ViewProtocol.h"
#include "docpages/DocCausals.h"
#include "docviews/DocSheet.h"
#include "win/hostapp.h"
#include "win/msgbox.h"

#include <memory>

namespace testenv {

namespace {

using D = MOVIMENTI::DocumentColumns;

// The third field of SYSTEMTIME is the day of the week, left at 0; the time of day is dropped too.
SYSTEMTIME Day(const DBTIMESTAMP& t)
{
    return {WORD(t.year), WORD(t.month), 0, WORD(t.day), 0, 0, 0, 0};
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
    docviews::OrderParty order;
    // Only for a new document is id an order; in the other modes it is the document's own key.
    if (mode == DocSheetMode::New && id > 0) {
        const HRESULT hr = docviews::ReadOrderParty(*session, id, order);
        // A failure shows the database error, while another success code means that the order does
        // not exist.
        if (hr != S_OK) {
            if (FAILED(hr))
                GetOleError(hr);
            else
                AfxMessageBox("Ordine non trovato!", MB_ICONINFORMATION);
            return 0;
        }
    }
    const long cliFor = order.cliFor, idCliFor = order.idCliFor;

    // When the caller already has a transaction open, commit, rollback and the message to the
    // frame are left to the caller.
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
    // A new document has no key yet, so the set is opened with 0 and the row is then inserted
    // through it.
    HRESULT hr = open(mode == DocSheetMode::New ? 0 : id);
    if (hr == S_OK && mode == DocSheetMode::New) {
        docviews::FillNewHeader(record, ditta, Day(from), Day(to), idCliFor);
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
    // Set before the sheet runs, so after a cancel it may name a row that was rolled back; stored
    // tells the difference.
    document = key();

    const docpages::DocCausal causal = docpages::ReadDocCausal(
        *session, record.m_IDCausaleStatus == DBSTATUS_S_OK ? record.m_IDCausale : 0, invoice);
    pages = wizard ? std::vector<int>{1, 2, 3, 4, 5} : causal.OpenPages();

    docviews::DocSheetInputs inputs;
    inputs.session = *session;
    inputs.idDitta = ditta;
    inputs.from = Day(from);
    inputs.to = Day(to);
    // The sheet gets a bare pointer. The sets are declared before it and so outlive it.
    inputs.bolla = invoice ? nullptr : bolla.set.get();
    inputs.fattura = invoice ? fattura.set.get() : nullptr;
    inputs.wizard = wizard;
    // The order's party kind counts only when the order also gave a party key; otherwise it is 1.
    inputs.cliFor = mode == DocSheetMode::New && idCliFor > 0 ? cliFor : 1;
    inputs.pages = pages;
    // The views' store at Finish or OK: the record written while the sheet is open, after the
    // sheet's checks and the number's confirmation under its series' lock.
    inputs.store = [&](bool&) {
        docviews::CutDateToDay(record);
        const HRESULT written = invoice ? fattura.set->SetData(1) : bolla.set->SetData(1);
        // Success codes other than S_OK are turned into S_OK, so only a real failure reaches the
        // sheet.
        return FAILED(written) ? written : S_OK;
    };
    docviews::CDocSheet docSheet(inputs);
    CPropSheetEx& sheet = docSheet.Sheet();
    if (prepare)
        prepare(sheet);
    result = sheet.DoModal();

    wxWindow* target = frame ? frame : HostMainWindow();
    // Any other answer means nothing was stored, and the rollback also removes a header row
    // inserted above.
    if (result != docSheet.StoreAnswer()) {
        abort();
        if (own && target)
            SendMessage(target, WM_ENDTRANSACTION, 0, 0);
        return result;
    }
    // After a failed commit the sheet's answer is still returned, so callers must look at stored
    // and not at the result alone.
    if (own && session->Commit() != S_OK) {
        GetOleError(E_FAIL);
        abort();
        if (own && target)
            SendMessage(target, WM_ENDTRANSACTION, 0, 0);
        return result;
    }
    stored = true;
    return result;
}

// Searches two levels, the groups and the causals in them, each with its own cookie so that the
// inner walk does not disturb the outer one. The key is the second of an item's two data values.
wxTreeItemId CausalItem(CTreeCtrlEx& tree, long idCausale)
{
    wxTreeItemIdValue c1, c2;
    for (wxTreeItemId g = tree.GetFirstChild(tree.GetRootItem(), c1); g.IsOk(); g = tree.GetNextChild(tree.GetRootItem(), c1))
        for (wxTreeItemId i = tree.GetFirstChild(g, c2); i.IsOk(); i = tree.GetNextChild(g, c2)) {
            long first = 0, second = 0;
            tree.GetItemDataEx(i, first, second);
            if (second == idCausale)
                return i;
        }
    return wxTreeItemId();
}

} // namespace testenv
