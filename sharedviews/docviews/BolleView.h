// The delivery notes and the other warehouse movements of a company (Bolle with their summary
// row AppBolle) for the host's period: number, date, description, origin and destination,
// causal, amounts, numbering series and, as the row's icon only, whether the movement is to be
// invoiced. The list of the document views in every other respect.
#pragma once

#include "docviews/DocListView.h"
#include "data/BolleSet.h"

#include <functional>
#include <memory>
#include <vector>

class CBolleView : public CDocListView {
public:
    // The descriptors' fixed order.
    enum Column { kNumero, kData, kDescrizione, kDa, kA, kCausale, kImponibile, kImposta, kTotale, kNumerazione,
                  kFatturare, kColumns };

    CBolleView();

    static const docviews::DocDef& Definition();

    long m_nAux1 = 0;
    long m_nAux2 = 0;

    // Rebuilds the summary row of a delivery note on the view's session (inside the running
    // transaction): S_OK, S_FALSE when it cannot be read, or the write's failure.
    HRESULT CalcBolla(long idBolla);

protected:
    // WM_RECORDNEW: a new movement in the wizard, started from an order when lParam names
    // one; its id once stored, else 0.
    LRESULT OnNew(WPARAM wParam, LPARAM lParam) override;
    // WM_RECORDOPEN: the movement lParam names (0: the one selected row) in the tabbed sheet;
    // its id once stored, else 0.
    LRESULT OnOpen(WPARAM wParam, LPARAM lParam) override;
    // WM_RECORDNEWFROMOTHER: the movement row lParam names, written by another program,
    // completed in the wizard as a new movement in place; lParam once stored, else 0.
    LRESULT OnNewFromOther(WPARAM wParam, LPARAM lParam) override;
    // WM_RECORDDELETE: the selected movements with everything that hangs on them.
    LRESULT OnDel(WPARAM, LPARAM) override { return DeleteDocuments(docviews::DeletedDoc::Bolla); }

private:
    // The company has a warehouse or refuelling causal; otherwise the user is told.
    bool HasMovementCausal();
    // The stored movement `id` opened into a new record: null, with the failure shown, when it
    // cannot be read.
    std::unique_ptr<MOVIMENTI::CBolleSet> ReadMovement(long id);
    // What follows the sheet, before the commit: the record written back with its date at
    // midnight, the stock of the articles (those of the rows now and `before`), the summary.
    HRESULT SaveMovement(MOVIMENTI::CBolleSet& record, std::vector<LONG> articles, bool refreshStock);
    // The sheet over the record: the new movement's wizard (with the order's party kind) or the
    // tabs of an opened one, which runs `save` at Finish or OK; its answer. The pages write into
    // the card's draft when it has one.
    int RunSheet(MOVIMENTI::CBolleSet& record, bool wizard, long cliFor, const std::vector<int>& pages,
                 const std::function<HRESULT()>& save, db::CDraftTables* draft);
    // After the commit: the orders view and the articles register are told.
    void TellFrameSaved(long idBolla);

    wxDECLARE_DYNAMIC_CLASS(CBolleView);
};
