// The list of a company's customers (table Clienti) in a host frame: the register list
// machinery with the customers' columns, the record sheet "Gestione Cliente" to open and
// create customers, deletes with their checks, the side lists of the selected customer
// (delivery notes, invoices, first-note entries; the host's sites list is left as it is) and
// dialling from a telephone cell.
#pragma once

#include "registers/RegisterListView.h"

#include <memory>

namespace ANAGRAFICHE {
class CClientiSet;
}

class CClientiView : public CRegisterListView {
public:
    CClientiView();

    // The customers' list: columns, condition and texts.
    static const registers::ListDef& ListDefinition();

    // ---- side lists handed in by the host (report lists of four columns) ----
    void SetListMovimenti(CListCtrl* list);
    void SetListFatture(CListCtrl* list);
    void SetListCommesse(CListCtrl* list);
    void SetListConti(CListCtrl* list);
    void FillMovimenti();
    void FillFatture();
    void FillCommesse() {}
    void FillConti();

    CListCtrl* m_pListMovimenti = nullptr;
    CListCtrl* m_pListFatture = nullptr;
    CListCtrl* m_pListCommesse = nullptr;
    CListCtrl* m_pListConti = nullptr;

    // ---- protocol handlers ----
    LRESULT OnOpen(WPARAM wParam, LPARAM lParam);
    LRESULT OnNew(WPARAM wParam, LPARAM lParam);
    LRESULT OnDel(WPARAM wParam, LPARAM lParam);
    LRESULT OnListDblClk(WPARAM wParam, LPARAM lParam);

    // The name of a customer in the messages: "[code] company name first name".
    static wxString MessageName(const ANAGRAFICHE::CClientiSet& set);

protected:
    void FillSideLists() override;
    void EmptySideLists() override;
    void Dial(int row, const wxString& text, const wxString& digits) override;
    // A double click on a row opens its card.
    void OpenRow(long id) override { OnOpen(0, id); }

private:
    // The customer record of the company, null (with the error shown when asked) when it
    // cannot be read.
    std::unique_ptr<ANAGRAFICHE::CClientiSet> ReadCustomer(long id, bool reportErrors, HRESULT* result = nullptr);
    // The sheet's four pages over one record; a wizard for a new customer.
    int RunSheet(ANAGRAFICHE::CClientiSet& set, bool wizard, bool navigation);
    // The delivery notes or invoices of the customer whose causal makes it their origin or
    // destination.
    void FillDocuments(CListCtrl* list, bool invoices);
    // The first check that finds the customer in use: its message, empty when none; false when
    // a check could not run (the error shown).
    bool CheckInUse(long id, wxString& message);
    // Starts the view's own transaction (read committed) when the session has none; false,
    // with the error shown, when it cannot start.
    bool BeginOwn(bool& own);
    // Ends the view's own transaction after a failed step: rolled back, the frame told.
    void AbortOwn(bool own, bool tellFrame);
    // Commits the view's own transaction; a failure is shown, rolled back and the frame told.
    bool CommitOwn(bool own);
    void OnCellClick(wxMouseEvent& event);

    wxDECLARE_DYNAMIC_CLASS(CClientiView);
};
