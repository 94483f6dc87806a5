// The invoices of a company (Fatture with their summary row AppFatture) for the host's period:
// number, date, description, parties, causal, amounts and numbering series. The list of the
// document views in every other respect, except that a sort click keeps the selected rows by
// their place rather than by their invoices.
#pragma once

#include "docviews/DocListView.h"
#include "data/FattureSet.h"

#include <memory>
#include <vector>

namespace docviews {
struct InvoiceSave;
}

class CFattureView : public CDocListView {
public:
    // The descriptors' fixed order.
    enum Column { kNumero, kData, kDescrizione, kDa, kA, kCausale, kImponibile, kImposta, kTotale, kNumerazione,
                  kColumns };

    CFattureView();

    static const docviews::DocDef& Definition();

    // Rebuilds the summary row of an invoice on the view's session (inside the invoice's
    // transaction) and gives the counter-party phrase of its reminders: S_OK, S_FALSE when it
    // cannot be read (the phrase empty), or the write's failure, which fails the save.
    HRESULT CalcFattura(long idFattura, wxString& phrase);

    long m_nAux1 = 0;
    long m_nAux2 = 0;

protected:
    // WM_RECORDNEW: a new invoice in the wizard, started from an order when lParam names one;
    // with its journal entry, stock, summary and instalment reminders stored in the same
    // transaction. Its id once stored, else 0.
    LRESULT OnNew(WPARAM wParam, LPARAM lParam) override;
    // WM_RECORDOPEN: the invoice lParam names (0: the one selected row) in the tabbed sheet,
    // posted again in place; its id once stored, else 0.
    LRESULT OnOpen(WPARAM wParam, LPARAM lParam) override;
    // WM_RECORDNEWFROMOTHER: the invoice row lParam names, written by another program, completed
    // in the wizard as a new invoice in place; lParam once stored, else 0.
    LRESULT OnNewFromOther(WPARAM wParam, LPARAM lParam) override;
    // WM_RECORDDELETE: the selected invoices with everything that hangs on them.
    LRESULT OnDel(WPARAM, LPARAM) override { return DeleteDocuments(docviews::DeletedDoc::Fattura); }

private:
    using Record = std::unique_ptr<MOVIMENTI::CFattureSet>;
    // The company has an invoicing causal of one of the kinds (TipoFatt 0, 1 and, for a new
    // invoice, 3); otherwise the user is told and nothing is created.
    bool HasInvoiceCausal(bool newInvoice);
    // The stored invoice `id` opened into a new record: null, with the failure shown, when it
    // cannot be read.
    Record ReadInvoice(long id);
    // The sheet over the record: the wizard of a new or completed invoice (with the order's
    // party kind), or the tabs of an opened one, which saves the invoice with all that follows
    // it at Finish or OK (`save`); its answer. The pages write into the card's draft when it
    // has one.
    int RunSheet(MOVIMENTI::CFattureSet& record, bool wizard, long cliFor, const std::vector<int>& pages,
                 docviews::InvoiceSave& save, db::CDraftTables* draft);
    // From the sheet's answer on: the saved invoice committed, the frame told and the invoice
    // shown in the list. Its id, else 0 (everything taken back).
    // An opened invoice's edit is committed through `watch` (CommitEdit).
    long Store(CardTransaction& transaction, Record& record, int answer, docviews::InvoiceSave& save,
               docviews::EditWatch* watch = nullptr);
    // The stored invoice `id` in the tabbed sheet, posted again in place at OK; with `again`,
    // the edit whose commit was lost shown as it was typed. Its id once stored, else 0.
    long EditInvoice(long id, const docviews::EditWatch* again);

    wxDECLARE_DYNAMIC_CLASS(CFattureView);
};
