// The list of a company's suppliers (table Fornitori; carriers and vehicle insurers are
// suppliers too) in a host frame: the customers' list with the suppliers' values. Its record
// sheet is "Gestione Fornitore", its side lists the supplier's delivery notes, orders with
// their fulfilment state, invoices and first-note entries, and a supplier still named in
// documents, orders, vehicles or the journal cannot be deleted.
#pragma once

#include "data/FornitoriSet.h"
#include "registers/AnagraficaView.h"

// Command 1128 of the host's menu: the suppliers' counts by province on the map.
constexpr int ID_FORNITORI_ITALY = 1128;

class CFornitoriView : public CAnagraficaView<ANAGRAFICHE::CFornitoriSet> {
public:
    CFornitoriView();

    // The suppliers' list: columns, condition and texts.
    static const registers::ListDef& ListDefinition();

    // The supplier's orders in the period, newest first: number, description, date and
    // fulfilment state.
    void SetListOrdini(CListCtrl* list);
    void FillOrdini();

    CListCtrl* m_pListOrdini = nullptr;

protected:
    CListCtrl* ThirdList() const override { return m_pListOrdini; }
    void FillThird() override { FillOrdini(); }
    void EmptySideLists() override;
    int RunSheet(ANAGRAFICHE::CFornitoriSet& set, bool wizard, bool navigation) override;
    std::vector<Check> InUseChecks(long id) const override;
    void SetNewDefaults(ANAGRAFICHE::CFornitoriSet& set) override;

    wxDECLARE_DYNAMIC_CLASS(CFornitoriView);
};
