// "Banca, Fatturazione e Dati Azienda": the third page of the customer card. The customer's
// bank and account or IBAN, the billing address and town (the goods destination by default),
// the registration data and the credit line, shown in the customer's currency of the moment.
#pragma once

#include "data/ClientiSet.h"
#include "registers/CardPage.h"

class CEditSel;

class CThirdCli : public CCardPage {
public:
    enum {
        IDD = 515,
        IDC_EDIT_CAMCOM = 3049,
        IDC_EDIT_CONTO = 3051,
        IDC_EDIT_CIN = 3055,
        IDC_EDIT_COMFATT = 3057,
        IDC_EDIT_AGENZIA = 3059,
        IDC_EDIT_INDBANCA = 3060,
        IDC_EDIT_REA = 3061,
        IDC_EDIT_TRIB = 3062,
        IDC_EDIT_CAPFATT = 3064,
        IDC_EDIT_PROVFATT = 3065,
        IDC_EDIT_FIDO = 3068,
        IDC_EDIT_BANCA = 3074,
        IDC_EDIT_ABI = 3075,
        IDC_EDIT_CAB = 3076,
        IDC_EDIT_COMBANCA = 3077,
        IDC_EDIT_INDFATT = 3083,
        // Commands of the page's field toolbars.
        ID_GEST_BANCA = 1025,
        ID_GEST_COMFATT = 1026,
    };

    CThirdCli();

    ANAGRAFICHE::CClientiSet* m_pSet = nullptr;

    // In a wizard the middle page offers Back and Next; the credit line shows in the record's
    // currency of the moment.
    BOOL OnSetActive() override;
    wxString ToolTipText(int id) const override;

protected:
    void BuildControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void RefreshAfterLoad() override { ShowFido(); }

private:
    // Billing goes to the goods destination until it is given its own.
    void DefaultBilling();
    // The credit line with the symbol of the record's currency (none without one).
    void ShowFido();
    wxString CurrencySymbol();

    void OnGestBanca(wxCommandEvent& event);
    void OnGestCom(wxCommandEvent& event);

    BankEdits m_bank;
    CEditSel* m_pComFatt = nullptr;
    CEditSel* m_pCAPFatt = nullptr;
    bool m_bBancaOnly = false;
    bool m_bComuneOnly = false;
    bool m_bDefaulted = false;
};
