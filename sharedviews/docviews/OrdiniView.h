// The orders of a company (Ordini with their summary row AppOrd) for the host's period: number,
// date, description, party kind, party, fulfilment state and shipping. The list of the document
// views in every other respect; a column keeps at least 20 pixels in the layout.
#pragma once

#include "docviews/DocListView.h"

class COrdiniView : public CDocListView {
public:
    // The descriptors' fixed order.
    enum Column { kNumero, kData, kDescrizione, kCliFor, kRagSoc, kEvasione, kTipoSped, kColumns };

    COrdiniView();

    static const docviews::DocDef& Definition();

protected:
    // A delivery note or invoice reports a change of what it carried from orders (1 delivery
    // note, 2 invoice, lParam its key). The fulfilment state comes with the order commands;
    // until then nothing is done and 0 answered.
    virtual LRESULT OnUpdateEvasione(WPARAM wParam, LPARAM lParam);

    // An order printed: its fields (list and document templates) and its rows.
    PrintRecord ReadPrintRecord(long id) override;
    PrintDocument ReadPrintDocument(long id) override;

    wxDECLARE_DYNAMIC_CLASS(COrdiniView);
};
