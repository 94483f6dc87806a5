// "Gestione Causale di Contabilità": one accounting causal with its CauFatt row (what kind of
// document it makes: an invoice from delivery notes, an accompanying invoice moving goods by a
// warehouse or refuelling causal, a plain accounting movement, an invoice to customers or from
// suppliers) and its accounting lines (CauConti), which are written at once on the caller's
// transaction. Run through EditCausale.
#pragma once

#include "data/CauFattSet.h"
#include "tables/CausaleEditor.h"

#include <memory>
#include <vector>

class CComboBoxExExt;
class CListCtrl;
class wxCheckBox;
class wxImageList;
class wxRadioButton;
class wxStaticText;
class wxToolBar;

// The kinds of document an accounting causal makes (CauFatt.TipoFatt).
enum FATT_TIPO : short { FATT_DA_DDT = 0, FATT_ACCOMPAGNATORIA = 1, FATT_MOVIMENTO = 2, FATT_FATTURA = 3 };

namespace TABELLE {
class CCauContiSet;
}

class CCauFattDlg : public CCausaleEditor {
public:
    enum {
        IDD = 577,
        IDC_CODICE = 3552,
        IDC_DESCRIZIONE = 3554,
        IDC_DADDT = 3555,
        IDC_ACCOMPAGNATORIA = 3556,
        IDC_MOVIMENTO = 3557,
        IDC_FATTURA = 3565,
        IDC_LBL_MODELLO = 3558,
        IDC_CODMODELLO = 3578,
        IDC_MODELLO = 3559,
        IDC_FORNITORI = 3615,
        IDC_CLIENTI = 3614,
        IDC_NUMERAZIONE = 3560,
        IDC_CAUSALI = 3561,
        IDC_DARE = 3664,
        IDC_AVERE = 3665,
        IDC_ARROTONDAMENTO = 3564,
        IDC_TOTALI = 3885,
        IDC_CODCONTO = 3562,
        IDC_CONTI = 3563,
        IDC_RIGHE = 3533,
        IDC_AIUTO = 3097,
        IDC_TOOLBAR = 100,
        IDC_TOOLBAR_CONTI = 101,
        IDC_TOOLBAR_RIGHE = 102,
        ID_NEWCAUSALE = 1124,
        ID_OPENCAUSALE = 1125,
        ID_NEWCONTO = 1126,
        ID_OPENCONTO = 1127,
        ID_INSERISCI = 1128,
        ID_SALVA = 1129,
        ID_RIMUOVI = 1130,
        ID_COLLEGA = 1131,
    };
    static constexpr int kHelpMovie = 10;
    static constexpr int kViewKindConto = 70;

    explicit CCauFattDlg(wxWindow* parent = nullptr);
    ~CCauFattDlg() override;

    LONG m_bContoLav = 0;
    // The causal is in use: OK writes only its code and description.
    bool m_bReadOnly = false;

    // Conti.Tipo of the account (kind in the high word, nature in the low word); 0 without it.
    static LONG GetTipoConto(db::CSession& session, LONG idConto);
    LONG GetTipoConto(LONG idConto) { return GetTipoConto(m_session, idConto); }

    wxChoice* GetModello() const { return m_pModello; }
    const std::vector<int>& GetTipiModello() const { return m_arrTipiModello; }
    CComboBoxExExt* GetConti() const { return m_pConti; }
    CListCtrl* GetRighe() const { return m_pRighe; }
    wxChoice* GetTotali() const { return m_pTotali; }
    wxToolBar* GetModelloBar() const { return m_pToolModello; }
    wxToolBar* GetContiBar() const { return m_pToolConti; }
    wxToolBar* GetRigheBar() const { return m_pToolRighe; }
    TABELLE::CCauFattSet* GetCauFatt() const { return m_pCauFatt.get(); }

    // The user's actions, as the controls' events run them.
    void OnKind(short kind);
    void OnModelloSelected();
    void OnCodModelloChanged();
    void OnContoSelected();
    void OnCodContoChanged();
    void OnLineSelected(int row, bool selected);
    void OnCommand(int id);

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void CreateControls();
    void OnInitDialog(wxInitDialogEvent& event);
    bool OpenCauFatt();
    void FillModello();
    void RefillModello(LONG idCausale);
    void SelectModello(LONG id, int kind);
    void FillConti();
    void SelectConto(LONG idConto);
    void ReadLines();
    void FillRiga(int row, LONG idCauConti);
    void LayoutKind(short kind);
    void ShowModello(bool show, bool enable);
    void SetTotaliByKind(short kind);
    void EnableLineTools(bool enable);
    void ClearVatCodes();
    LONG ChosenConto() const;
    int SelectedRow() const;
    // The line's fields as the controls show them, on the account `conto`.
    void FillLine(TABELLE::CCauContiSet& set, LONG conto) const;
    void InsertLine();
    void SaveLine();
    void RemoveLine();
    void LinkLine();
    void NewCausale();
    void OpenCausale();
    void AccountCard(bool open);
    bool LinkClosesChain(LONG chosen);
    void OnOK(wxCommandEvent& event);
    // The accounts and VAT codes of the causal's lines, held until the commit: another
    // workstation's delete of one cannot see the lines before then. S_FALSE with the refusal when
    // one is gone already. On a file, held again where the causals' draft lands.
    HRESULT HoldLinesCodes(wxString& refusal);
    HRESULT HoldLinesCodesAtLanding();
    wxWindow* Frame() const;

    std::unique_ptr<TABELLE::CCauFattSet> m_pCauFatt;
    std::vector<int> m_arrTipiModello;
    std::unique_ptr<wxImageList> m_imlConti;
    std::unique_ptr<wxImageList> m_imlRighe;
    wxRadioButton* m_pKinds[4] = {};
    wxStaticText* m_pLblModello = nullptr;
    wxTextCtrl* m_pCodModello = nullptr;
    wxChoice* m_pModello = nullptr;
    wxRadioButton* m_pFornitori = nullptr;
    wxRadioButton* m_pClienti = nullptr;
    wxRadioButton* m_pDare = nullptr;
    wxRadioButton* m_pAvere = nullptr;
    wxCheckBox* m_pArrotondamento = nullptr;
    wxChoice* m_pTotali = nullptr;
    wxTextCtrl* m_pCodConto = nullptr;
    CComboBoxExExt* m_pConti = nullptr;
    CListCtrl* m_pRighe = nullptr;
    wxToolBar* m_pToolModello = nullptr;
    wxToolBar* m_pToolConti = nullptr;
    wxToolBar* m_pToolRighe = nullptr;
    wxSizer* m_pModelloRow = nullptr;
    bool m_bErasingModello = false;
    bool m_bErasingConto = false;
};
