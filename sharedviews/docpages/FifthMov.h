// Page 5 "Vettore e Fatturazione" of the document sheet: the goods' pick-up dates and a second
// carrier, the bank the payment goes to, up to three surcharge or withholding lines, the
// charges, and the document's totals in the currency of its customer or supplier.
#pragma once

#include "docpages/CarrierField.h"
#include "docpages/DocCausals.h"
#include "docpages/DocPage.h"
#include "docpages/DocTotals.h"

#include <array>

class CEditSel;
class wxChoice;
class wxComboBox;
class wxTextCtrl;

class CFifthMov : public CDocPage {
public:
    enum {
        IDD = IDD_FIFTHMOV,
        IDC_STATIC_RITIRO1 = 3581,
        IDC_DATA_RITIRO1 = 3582,
        IDC_ORA_RITIRO1 = 3583,
        IDC_STATIC_VETTORE2 = 3584,
        IDC_EDIT_CODVETT = 3585,
        IDC_COMBO_VETTORE2 = 3586,
        IDC_STATIC_RITIRO2 = 3553,
        IDC_DATA_RITIRO2 = 3436,
        IDC_ORA_RITIRO2 = 3438,
        IDC_EDIT_BANCA = 3056,
        IDC_EDIT_ABI = 3589,
        IDC_EDIT_CAB = 3591,
        IDC_EDIT_COMUNEBANCA = 3598,
        IDC_EDIT_AGENZIA = 3596,
        IDC_EDIT_INDIRIZZO = 3594,
        IDC_EDIT_CIN = 3058,
        IDC_EDIT_CONTO = 3600,
        IDC_COMBO_TIPOVAL1 = 3854, // line n: + 4 × (n - 1)
        IDC_EDIT_PRECVAL1 = 3855,
        IDC_EDIT_TOTVAL1 = 3856,
        IDC_COMBO_TIPOTOT1 = 3857,
        IDC_EDIT_SPESETRASP = 3053,
        IDC_EDIT_SPESEVARIE = 3039,
        IDC_EDIT_SPESEINCASSO = 3043,
        IDC_EDIT_ESENZBOLLI = 3026,
        IDC_STATIC_IMPONIBILE = 3609,
        IDC_STATIC_IMPOSTA = 3610,
        IDC_STATIC_TOTALE = 3612,
        ID_GEST_BANCA = ID_TOOL_A,
        ID_NEW_VETT = ID_TOOL_B,
        ID_OPEN_VETT = ID_TOOL_T,
    };
    static constexpr int kLineStep = 4;

    CFifthMov();

    BOOL OnSetActive() override;

    // Recomputes and shows the three totals.
    void UpdateTotal();
    // The currency of the document's party, by the kinds of its causal.
    docpages::PartyCurrency FindValuta();
    void FillVettori(LONG idVettore);

    // Set on activation from the causal (and before the first loading).
    int m_nTipoDa = -1;
    int m_nTipoA = -1;
    bool m_bAutomezzi = false;

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    wxString ToolTipText(int id) const override;
    int HelpMovie() const override { return 8; }

private:
    struct Amount {
        int id;
        CURRENCY MOVIMENTI::DocumentColumns::* value;
        DBSTATUS MOVIMENTI::DocumentColumns::* status;
    };
    static const Amount kAmounts[7];

    void ReadKinds();
    wxTextCtrl* Edit(int id) const;
    // The pick-up dates and the second carrier, then bank, charges and lines, by the causal.
    void EnableFields(bool pickUp, bool invoicing);
    void ExchangeAmounts(CDataExchange* pDX, MOVIMENTI::DocumentColumns& r);
    // Line n (0 to 2): its type (-1 for a text that is no entry) and its value as shown.
    int LineType(int n) const;
    docpages::SurchargeLine Line(int n, int flag) const;
    // Recomputes the value of line n; rewriting its percentage for a base or type change.
    void RecalcLine(int n, bool rewritePercentage);
    static int LineOf(const wxCommandEvent& event, int first);

    void OnGestBanca(wxCommandEvent& event);
    void OnNewVett(wxCommandEvent& event);
    void OnOpenVett(wxCommandEvent& event);
    void OnCbnSelendokComboVettore2(wxCommandEvent& event);
    void OnEnChangeEditCodvett(wxCommandEvent& event);
    void OnCbnSelendokComboTipotot(wxCommandEvent& event);
    void OnEnChangeEditPrecval(wxCommandEvent& event);
    void OnEnChangeEditTotval3(wxCommandEvent& event);

    CEditSel* m_edBanca = nullptr;
    CEditSel* m_edAbi = nullptr;
    CEditSel* m_edCab = nullptr;
    CEditSel* m_edComuneBanca = nullptr;
    wxChoice* m_cbVettore2 = nullptr;
    std::array<wxComboBox*, docpages::kSurchargeLines> m_cbTipo{};
    std::array<wxChoice*, docpages::kSurchargeLines> m_cbSu{};
    bool m_bNotify = true;
    bool m_bSoloBanche = false;
    bool m_bInCalcolo = false;
    bool m_bActivated = false;
    docpages::PartyKinds m_kinds;
    // The amounts' texts as last loaded: an amount left as shown is stored back unchanged,
    // never re-read from its rounded, converted text.
    std::array<wxString, 7> m_loaded;
    CCarrierField m_carrier{*this, m_bNotify, ID_NEW_VETT, ID_OPEN_VETT};
};
