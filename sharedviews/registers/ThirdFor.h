// "Altri Dati" of the supplier card: the supplier's ledger account among the accounts
// associated with suppliers, currency, payment terms, VAT code, discounts and photo. Its help
// is the host's.
#pragma once

#include "data/FornitoriSet.h"
#include "registers/AltriDatiPage.h"

class CThirdFor : public CAltriDatiPage<ANAGRAFICHE::CFornitoriSet> {
public:
    enum {
        IDD = 568,
        IDC_COMBOBOXEX_CONTO = 3475,
        IDC_EDIT_CODVALUTA = 3477,
        IDC_COMBO_VALUTA = 3478,
        IDC_EDIT_CODPAG = 3479,
        IDC_COMBO_PAGAMENTO = 3480,
        IDC_EDIT_CODIVA = 3481,
        IDC_COMBO_IVA = 3482,
        IDC_EDIT_SCONTO1 = 3483,
        IDC_EDIT_SCONTO2 = 3484,
        IDC_EDIT_SCONTO3 = 3485,
        IDC_FOTO = 3486,
        IDC_EDIT_CODCONTO = 3488,
    };

    CThirdFor();

protected:
    LRESULT SelValResult() const override { return 0; }

private:
    void OnHelp(wxCommandEvent& event);
};
