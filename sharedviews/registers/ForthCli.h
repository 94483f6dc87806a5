// "Altri Dati" of the customer card: the customer's ledger account among the accounts
// associated with customers, currency, payment terms, VAT code, discounts and photo.
#pragma once

#include "data/ClientiSet.h"
#include "registers/AltriDatiPage.h"

class CForthCli : public CAltriDatiPage<ANAGRAFICHE::CClientiSet> {
public:
    enum {
        IDD = 563,
        IDC_COMBOBOXEX_CONTO = 3412,
        IDC_COMBO_VALUTA = 3413,
        IDC_FOTO = 3414,
        IDC_COMBO_PAGAMENTO = 3415,
        IDC_COMBO_IVA = 3416,
        IDC_EDIT_SCONTO1 = 3417,
        IDC_EDIT_SCONTO2 = 3418,
        IDC_EDIT_SCONTO3 = 3420,
        IDC_EDIT_CODVALUTA = 3472,
        IDC_EDIT_CODPAG = 3473,
        IDC_EDIT_CODIVA = 3474,
        IDC_EDIT_CODCONTO = 3476,
    };

    CForthCli();

protected:
    // The last page of the customer card ends the sibling query.
    LRESULT SelValResult() const override { return 1; }
};
