// "Gestione Centri di Costo" (or "Gestione Riclassificazione 1" to 3): the card of one account
// of the cost-centre tree or of a reclassification tree. It edits the name, code and
// description of the caller's record and, in memory, the accounts of the chart that the account
// takes a share of. It writes nothing itself: at OK the caller's save stores the record and one
// Associazioni row per entry of the two arrays while the card is still up, so that a save that
// fails keeps everything typed.
#pragma once

#include "accounting/CentriShares.h"
#include "tables/TableDialog.h"
#include "utl/DataExchange.h"

#include <functional>
#include <memory>
#include <vector>

class CComboBoxExExt;
class wxImageList;
class wxScrollEvent;
class wxSlider;
class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;
class wxToolBar;
namespace ANAGRAFICHE {
class CContiSet;
}

class CCentriDlg : public CDataExchangeWindow<CTableDialog> {
public:
    enum {
        IDD = 608,
        IDC_EDIT_NOME = 3726,
        IDC_EDIT_CODICE = 3727,
        IDC_EDIT_DESCRIZIONE = 3728,
        IDC_LIST_CENTRI = 3729,
        IDC_EDIT_CODICECOMPLETO = 3730,
        IDC_COMBOBOXEX_CONTO = 3731,
        IDC_EDIT_PERC = 3732,
        IDC_SPIN_PERC = 3733,
        IDC_SLIDER_PERC = 3734,
        IDC_EDIT_CONTO = 3735,
        IDC_AIUTO = 3099,
        IDC_TOOLBAR_CONTO = 101,
        ID_NEWCONTO = 1127,
        ID_VIEWCONTO = 1128,
    };
    static constexpr int kHelpMovie = 7;
    // The account card of the host frame.
    static constexpr int kViewKindConto = 70;

    explicit CCentriDlg(wxWindow* parent = nullptr);
    ~CCentriDlg() override;

    // Set by the caller before DoModal, with m_session. An existing account is one whose
    // record's IDConto has a value; its associations are read at opening.
    ANAGRAFICHE::CContiSet* m_pConto = nullptr;
    wxString m_strCodiceCompleto;
    int m_nType = 1;
    LONG m_nIDMastro = 0;
    LONG m_nIDDitta = 0;

    // The associations: entry i of both is row i of the list (account, share as a fraction).
    std::vector<LONG> m_arrIDConto;
    std::vector<float> m_arrValore;
    // Run at OK once the fields are in the record: true when stored (the card closes), false to
    // keep it open (the save has said why). Without it OK only closes the card.
    std::function<bool(CCentriDlg&)> m_save;

    int DoModal() { return ShowModal(); }
    // The column widths are written however the dialog ends.
    void EndModal(int retCode) override;

    // The share in the controls, in hundredths of a per cent, and the top of the slider's
    // selection range (the share still free): the slider comes back under it after a drag.
    int GetSliderPos() const;
    int GetSelectionMax() const { return m_nSelMax; }
    int GetSpinMax() const;

    void ShowRow(int nRow);
    void UpdateRow(int nRow);
    void SortList(int column, bool ascending);
    void FillConti(LONG idSelect);

    CComboBoxExExt* GetConti() const { return m_pConti; }
    wxToolBar* GetContoToolBar() const { return m_pToolConto; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void CreateControls();
    void OnInitDialog(wxInitDialogEvent& event);
    void OnOK(wxCommandEvent& event);
    void ReadAssociations();
    void OnTool(int id) override;
    void OnRefresh() override {}
    void OnAddConto();
    void OnSaveConto();
    void OnDelConto();
    void OnNewConto();
    void OnViewConto();
    void OnEnChangeEditConto(wxCommandEvent& event);
    void OnCbnSelendokComboboxexConto(wxCommandEvent& event);
    void OnDeltaposSpinPerc(wxSpinEvent& event);
    void OnSliderChange(wxScrollEvent& event, bool endOfDrag);
    void OnEnChangeEditPerc(wxCommandEvent& event);
    void OnLvnItemchangedListCentri(wxListEvent& event);
    void OnHdnItemclickListCentri(wxCommandEvent& event);
    void OnEnChangeEditCodice(wxCommandEvent& event);
    bool CellColours(int nItem, int nSubItem, wxColour& text, wxColour& back) const;
    // The share the controls show, set in all three; the range of the spin button and the
    // slider's selection set to 0..free.
    void ShowShare(int position);
    void SetFree(int free);
    // The checks of an insert or a save against the other shares; true when x may be stored.
    bool AcceptShare(float others, float& x, int& total);
    // The remaining share offered after an insert or a save.
    void OfferRemaining();
    LONG ChosenConto() const;
    wxWindow* Frame() const;

    wxTextCtrl* m_pCodConto = nullptr;
    CComboBoxExExt* m_pConti = nullptr;
    wxToolBar* m_pToolConto = nullptr;
    wxTextCtrl* m_pPerc = nullptr;
    wxSpinButton* m_pSpin = nullptr;
    wxSlider* m_pSlider = nullptr;
    wxTextCtrl* m_pNome = nullptr;
    wxTextCtrl* m_pCodice = nullptr;
    wxTextCtrl* m_pCodiceCompleto = nullptr;
    wxTextCtrl* m_pDescrizione = nullptr;
    std::unique_ptr<wxImageList> m_comboImages;
    std::unique_ptr<wxImageList> m_listImages;
    wxColour m_windowText;
    int m_nSelMax = centri::kFull;
    // Off while the dialog itself sets the controls: their handlers then do nothing.
    bool m_bHandlers = true;
    // Backspace or Delete held in the account-code or the code edit: no look-up, no proposal.
    bool m_bErasingConto = false;
    bool m_bErasingCodice = false;

};
