// The list of a company's customers (table Clienti) in a host frame: the register list
// machinery with the customers' columns, the record sheet "Gestione Cliente" to open and
// create customers, deletes with their checks, the side lists of the selected customer
// (delivery notes, invoices, first-note entries; the host's sites list is left as it is) and
// dialling from a telephone cell.
#pragma once

#include "data/ClientiSet.h"
#include "registers/AnagraficaView.h"

class CClientiView : public CAnagraficaView<ANAGRAFICHE::CClientiSet> {
public:
    CClientiView();

    // The customers' list: columns, condition and texts.
    static const registers::ListDef& ListDefinition();

    // The sites list is the host's: handed in, never filled.
    void SetListCommesse(CListCtrl* list);
    void FillCommesse() {}

    CListCtrl* m_pListCommesse = nullptr;

protected:
    CListCtrl* ThirdList() const override { return m_pListCommesse; }
    void FillThird() override { FillCommesse(); }
    int RunSheet(ANAGRAFICHE::CClientiSet& set, bool wizard, bool navigation) override;
    std::vector<Check> InUseChecks(long id) const override;

    wxDECLARE_DYNAMIC_CLASS(CClientiView);
};
