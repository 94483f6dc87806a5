// "Evasione Ordini" (or, for delivery notes being invoiced, "Fatturazione D.D.T."): the rows of
// one order or delivery note still open, each taken in full by its tick or in part by a typed
// quantity, and at OK copied into the document that the sheet edits, each new row linked to its
// source row with the quantity carried. Everything is written on the sheet's session, inside
// its transaction; OK writes all of it or, on any failure, nothing.
#pragma once

#include "ListEditEx.h"
#include "data/BolleSet.h"
#include "data/FattureSet.h"
#include "db/Session.h"
#include "docpages/Fulfilment.h"
#include "win/currency.h"

#include <wx/dialog.h>

// The list of the open rows: column 3 is the tick of a row taken in full, column 4 the
// quantity taken, typed in an edit laid over the cell while the row is not ticked.
class CListEvOrd : public CListEditEx {
public:
    enum Column { kArticolo, kUM, kDaEvadere, kTotale, kParziale };

    using CListEditEx::CListEditEx;

    // Commits a visible edit without a message: a quantity above the open one is dropped and
    // the cell keeps its earlier value.
    void EndEdit();

protected:
    void OnLButtonDown(UINT nFlags, wxPoint point) override;

private:
    // Commits a visible edit into the cell under it: equal to the open quantity the row is
    // ticked. Above it, with `refuse`, the user is told and the edit stays (false); without,
    // the typed value is dropped.
    bool CommitEdit(bool refuse);
    void Toggle(int row);
};

class CEvOrdDlg : public wxDialog {
public:
    enum { IDD = 576, IDC_LIST_EVORD = 3532, IDC_AIUTO = 3093 };

    explicit CEvOrdDlg(wxWindow* pParent = nullptr);
    ~CEvOrdDlg() override;

    // Inputs, set before DoModal: the document the sheet edits (one of the two), the sheet's
    // session, the company, the source (an IDOrdine, or an IDBolla in delivery-notes mode).
    MOVIMENTI::CBolleSet* m_pBolla = nullptr;
    MOVIMENTI::CFattureSet* m_pFattura = nullptr;
    db::CSession m_session;
    LONG m_lIDDitta = 0;
    LONG m_lIDOrdine = 0;
    bool m_bBolle = false;
    // After OK: every listed row was written, ticked.
    bool m_bEvasoTotale = false;

    int DoModal();

    // The price of an article or a variant (`variant`), as the header page prices its rows.
    COleCurrency FindBestPrice(LONG id, bool variant);

    CListEvOrd& GetList() { return *m_lcEvOrd; }

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnOK(wxCommandEvent& event);
    // The five column widths to the profile names of the mode, as the dialog goes.
    void SaveWidths();
    // The profile names of the column widths of the mode.
    wxString WidthEntry(int column) const;
    // The document the rows go into, as the fulfilment writes it.
    docpages::FulfilDoc TargetDoc();
    // The list's rows with a quantity above 0; `full` cleared for any row not taken in full.
    std::vector<docpages::TakenRow> TakenRows(bool& full) const;
    // Writes the rows and links inside a savepoint: all or, with the user told why, nothing.
    bool WriteTaken(const std::vector<docpages::TakenRow>& taken);

    CListEvOrd* m_lcEvOrd = nullptr;
};

namespace docviews {

// Puts the dialog behind the header page's fulfilment command.
void InstallEvOrdDlg();

} // namespace docviews
