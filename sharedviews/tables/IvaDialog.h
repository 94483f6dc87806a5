// "Gestione I.V.A.": the VAT codes of one company with their rate, the non-deductible share and
// two accounts chosen from the chart of accounts: the code's position in the chart (an account of
// the VAT register) and the account taking the non-deductible share. New and open account go to
// the host frame. The registers' accounting pages, the article page, the document rows and the
// first-note entry open it and take the code chosen with OK.
#pragma once

#include "tables/TableDialog.h"

class CComboBoxExExt;
class wxCheckBox;
class wxFlexGridSizer;
class wxTextCtrl;
class wxToolBar;
namespace TABELLE {
class CIvaSet;
}

class CIvaDialog : public CTableDialog {
public:
    // The tables the dialog keeps its work in on an SQLite file, as its draft opens them.
    static db::DraftSetup Drafted();
    enum {
        IDD = 544,
        IDC_DESCRIZIONE = 3230,
        IDC_CODICE = 3285,
        IDC_VALORE = 3286,
        IDC_PERCIND = 3287,
        IDC_VENTILAZIONE = 3288,
        IDC_LIST_IVA = 3289,
        IDC_CODCONTO = 3492,
        IDC_CONTO = 3493,
        IDC_CODCONTOIND = 3495,
        IDC_CONTOIND = 3497,
        IDC_AIUTO = 3636,
        IDC_TOOLBAR_CONTO = 101,
        IDC_TOOLBAR_CONTOIND = 102,
        ID_NEWCONTO = 1127,
        ID_OPENCONTO = 1128,
        ID_NEWCONTOIND = 1129,
        ID_OPENCONTOIND = 1130,
    };
    // The account card's kind in WM_RECORDNEW and WM_RECORDOPEN.
    static constexpr int kViewKindConto = 70;

    explicit CIvaDialog(wxWindow* parent = nullptr);
    ~CIvaDialog() override;

    // Set by the caller before the dialog runs (with m_session); after OK the code selected last,
    // 0 after "Annulla".
    LONG m_nIDIva = 0;
    LONG m_nIDDitta = 0;

    CComboBoxExExt* GetChooser(bool ind) const { return ind ? m_pContoInd : m_pConto; }
    wxToolBar* GetAccountToolBar(bool ind) const { return ind ? m_pToolInd : m_pToolConto; }
    // The current code's fields from the database.
    void RetriveData();

protected:
    void FillData();
    // Fills a chooser (true: the non-deductible share's, false: the position's).
    void FillConti(bool ind);
    // Selects the account's entry and writes its code beside it; false without an entry.
    bool SelectConto(long id, bool ind);

private:
    void CreateControls();
    // A label, the account's code edit with its two tools beside it and the chooser under them.
    void CreateAccountRow(wxFlexGridSizer* grid, const wchar_t* label, int codeId, int toolId, int newId, int openId,
                          int chooserId, wxTextCtrl*& code, wxToolBar*& tools, CComboBoxExExt*& chooser);
    void OnInitDialog(wxInitDialogEvent& event);
    void OnTool(int id) override;
    void OnRefresh() override;
    void OnHelp(wxCommandEvent& event) override;
    void ClearFields();
    // The stored account in its chooser; one the chooser does not offer is shown as a last entry.
    void ShowConto(long id, bool ind);
    void EnableContoInd(bool enable);
    void WriteRow(int row, const TABELLE::CIvaSet& set);
    void CopyFields(TABELLE::CIvaSet& set) const;
    void OnAddIva();
    void OnSaveIva();
    void OnDelIva();
    // The uses that keep a code from being deleted, in their order.
    static std::vector<TableUse> Uses();
    void OnDeletesRefused() override;
    // The codes and the accounts the frame's card makes meanwhile (on the same session) are kept
    // in the draft: OK stores them together, Annulla takes both back.
    db::DraftSetup DraftSetup() const override;
    std::string ListedTable() const override { return "Iva"; }
    void OnLanded() override;
    ChosenRow Chosen() const override { return {L"Iva", L"IDIva", m_nIDIva}; }
    void OnNewConto(bool ind);
    void OnOpenConto(bool ind);
    void OnEnChangeEditPercind();
    void OnChooserSelected(bool ind);
    void OnEnChangeEditCodconto(bool ind);
    void OnHdnItemclickListIva(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event) override;
    void OnCancelled() override;
    wxWindow* Frame() const;

    wxTextCtrl* m_pCodice = nullptr;
    wxTextCtrl* m_pDescrizione = nullptr;
    wxTextCtrl* m_pValore = nullptr;
    wxTextCtrl* m_pPercInd = nullptr;
    wxCheckBox* m_pVentilazione = nullptr;
    wxTextCtrl* m_pCodConto = nullptr;
    wxTextCtrl* m_pCodContoInd = nullptr;
    CComboBoxExExt* m_pConto = nullptr;
    CComboBoxExExt* m_pContoInd = nullptr;
    wxToolBar* m_pToolConto = nullptr;
    wxToolBar* m_pToolInd = nullptr;
    std::unique_ptr<wxImageList> m_accountImages;
    // A stored account the chooser did not offer, shown as its last entry (false: position).
    bool m_bExtra[2] = {false, false};
    // Backspace or Delete down in a code edit: typing completes nothing while the user erases.
    bool m_bErasing = false;
};
