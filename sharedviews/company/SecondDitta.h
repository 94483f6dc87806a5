// "Fatturazione ed Altro": the company's bank, billing address, VAT settlement period and
// register data.
#pragma once

#include "company/DittaPage.h"

// Forward declarations are enough here, as the class holds only pointers to these types.
class CEditSel;
class wxSpinButton;

class CSecondDitta : public CDittaPage {
public:
    enum {
        IDD = 531,
        IDC_EDIT_BANCA = 3172,
        IDC_EDIT_ABI = 3173,
        IDC_EDIT_CAB = 3174,
        IDC_EDIT_AGENZIA = 3175,
        IDC_EDIT_INDBANCA = 3176,
        IDC_EDIT_COMBANCA = 3177,
        IDC_EDIT_INDFATT = 3178,
        IDC_EDIT_COMFATT = 3179,
        IDC_EDIT_CAPFATT = 3180,
        IDC_EDIT_PROVFATT = 3181,
        IDC_EDIT_REA = 3182,
        IDC_EDIT_CAMCOM = 3183,
        IDC_EDIT_TRIB = 3184,
        IDC_EDIT_CAPSOC = 3185,
        IDC_EDIT_MESIIVA = 3186,
        IDC_EDIT_CONTO = 3326,
        IDC_EDIT_CIN = 3327,
        IDC_SPIN_MESIIVA = 3411,
        // Both tools reuse command ids of the base page, so here ID_GEST_COM_NASC means the bank
        // tool.
        ID_GEST_COMUNE = ID_GEST_COM,
        ID_GEST_BANCA = ID_GEST_COM_NASC,
    };

    CSecondDitta();

    wxString ToolTipText(int id) const override;

protected:
    void BuildControls() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnGestBanca(wxCommandEvent& event);
    void OnGestComune(wxCommandEvent& event);

    // These controls are null until BuildControls creates them, and belong to the page window.
    CEditSel* m_pBanca = nullptr;
    CEditSel* m_pABI = nullptr;
    CEditSel* m_pCAB = nullptr;
    CEditSel* m_pComBanca = nullptr;
    CEditSel* m_pComFatt = nullptr;
    CEditSel* m_pCAPFatt = nullptr;
    wxSpinButton* m_pSpin = nullptr;
    // While set, DoDataExchange moves only the bank key and its boxes; m_bComFattOnly does the
    // same for the billing town. With both false the whole page is exchanged.
    bool m_bBancaOnly = false;
    bool m_bComFattOnly = false;
};
