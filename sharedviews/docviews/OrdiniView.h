// The orders of a company (Ordini with their summary row AppOrd) for the host's period: number,
// date, description, party kind, party, fulfilment state and shipping. The list of the document
// views in every other respect; a column keeps at least 20 pixels in the layout.
#pragma once

#include "docviews/DocListView.h"

#include <memory>

class wxMenu;

namespace MOVIMENTI {
class COrdiniSet;
}

class COrdiniView : public CDocListView {
public:
    // The descriptors' fixed order.
    enum Column { kNumero, kData, kDescrizione, kCliFor, kRagSoc, kEvasione, kTipoSped, kColumns };

    // The context menu's entries that start a delivery note or an invoice from the order.
    enum { ID_EVAS_BOLLE = 1124, ID_EVAS_FATTURE = 1125 };

    COrdiniView();

    static const docviews::DocDef& Definition();

    // Deletes the order's rows and header (not its summary row), checking nothing, in whatever
    // transaction the session has; 0 or the failing statement's result. For the host's own use.
    long DeleteOrd(long idOrdine);

    // Menu 514 for the row concerned (-1 none) with "&Nuovo D.D.T." and "Nuova &Fattura",
    // enabled for one selected order neither wholly fulfilled nor undefined.
    std::unique_ptr<wxMenu> BuildContextMenu(int row) override;

protected:
    // A new order in the wizard: dated and numbered, its header inserted first so that the rows
    // page can attach rows, its summary row written at Finish. The new IDOrdine, or 0.
    LRESULT OnNew(WPARAM wParam, LPARAM lParam) override;
    // The order lParam (0: the one selected row) in tabs, when it is listed. Its id, or 0.
    LRESULT OnOpen(WPARAM wParam, LPARAM lParam) override;
    // The selected orders, unless one of them was carried into a later document. 1 or 0.
    LRESULT OnDel(WPARAM wParam, LPARAM lParam) override;
    // An order another program made (lParam): numbered and completed in tabs. lParam, or 0.
    LRESULT OnNewFromOther(WPARAM wParam, LPARAM lParam) override;
    // A delivery note (1) or an invoice (2), lParam its key, changed what it carried from
    // orders: the state of every order concerned is worked out again. 1 done, 0 rejected.
    virtual LRESULT OnUpdateEvasione(WPARAM wParam, LPARAM lParam);
    void OnEvasBolle(wxCommandEvent& event);
    void OnEvasFatture(wxCommandEvent& event);

    // An order printed: its fields (list and document templates) and its rows.
    PrintRecord ReadPrintRecord(long id) override;
    PrintDocument ReadPrintDocument(long id) override;

private:
    // After Finish or OK: the header written back at midnight of its date and its summary row
    // written (a new order's inserted as "Nessuna", an edited one's state worked out again).
    HRESULT SaveOrder(MOVIMENTI::COrdiniSet& record, bool isNew);
    // Sends WM_RECORDNEW with the kind of document to start from the first selected order.
    void StartDocument(int kind);

    wxDECLARE_DYNAMIC_CLASS(COrdiniView);
};
