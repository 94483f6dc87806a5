// The invoices of a company (Fatture with their summary row AppFatture) for the host's period:
// number, date, description, parties, causal, amounts and numbering series. The list of the
// document views in every other respect, except that a sort click keeps the selected rows by
// their place rather than by their invoices.
#pragma once

#include "docviews/DocListView.h"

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
    // WM_RECORDDELETE: the selected invoices with everything that hangs on them.
    LRESULT OnDel(WPARAM, LPARAM) override { return DeleteDocuments(docviews::DeletedDoc::Fattura); }

    wxDECLARE_DYNAMIC_CLASS(CFattureView);
};
