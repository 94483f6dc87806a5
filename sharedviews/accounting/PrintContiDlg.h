// The selection before a balance print of an account tree: the period, the opening options,
// the kind of print (with or without totals down to a level) and the accounts, checked in a
// copy of the tree. OK turns the selection into the print rows the view handed in.
#pragma once

#include "accounting/Bilancio.h"

#include "db/Session.h"
#include "win/oledate.h"
#include "win/types.h"

#include <wx/dialog.h>
#include <wx/treebase.h>

#include <memory>
#include <vector>

class CLongDatePicker;
class wxCheckBox;
class wxImageList;
class wxListCtrl;
class wxTreeCtrl;
class wxTreeEvent;

class CPrintContiDlg : public wxDialog {
public:
    enum {
        IDD = 638,
        IDC_DATA_INIZIALE = 3842,
        IDC_DATA_FINALE = 3843,
        IDC_SALDO_INIZIALE = 3844,
        IDC_APERTURA_MASTRI = 3845,
        IDC_TREE_PC = 3846,
        IDC_LIST_STAMPE = 3847,
        IDC_SOLO_SALDO = 3848,
        IDC_AIUTO = 4,
    };

    explicit CPrintContiDlg(wxWindow* parent);
    ~CPrintContiDlg() override;

    COleDateTime m_dtInizio, m_dtFine;
    BOOL m_bAperturaMastri = FALSE;
    BOOL m_bSaldoIniziale = FALSE;
    BOOL m_bSoloSaldo = FALSE;
    int m_nKind = 0;  // the entry selected at opening; after OK the one chosen, -1 for none
    int m_nType = 1;  // the tree: the view's mode
    db::CSession* m_session = nullptr;
    long m_lIDDitta = 0;
    wxListCtrl* m_lcStampe = nullptr;
    wxTreeCtrl* m_tcConti = nullptr;
    // The view's print rows, which OK fills.
    bilancio::Rows* m_pRows = nullptr;

    bool OnInitDialog();
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    int ShowModal() override;

    // A click on an item's check box: its sub-tree takes the state the item takes.
    void OnNMClickTreePc(wxTreeEvent& event);
    void UpdateDownCheck(const wxTreeItemId& item, bool check);
    void OnOK(wxCommandEvent& event);
    bool IsChecked(const wxTreeItemId& item) const;
    void SetCheck(const wxTreeItemId& item, bool check);
    // The tree as the user left it, for the rows.
    std::vector<bilancio::Node> GetSubCheckConti(const wxTreeItemId& item) const;
    void FillConti();
    void FillSubConti(const wxTreeItemId& item);

    // The kinds, in the list's order.
    static const wchar_t* const kKinds[6];
    // An item's text: the name's first character as it is, the rest in lower case.
    static wxString ItemText(const wxString& nome);

private:
    void Build();

    CLongDatePicker* m_pInizio = nullptr;
    CLongDatePicker* m_pFine = nullptr;
    wxCheckBox* m_pSaldoIniziale = nullptr;
    wxCheckBox* m_pSoloSaldo = nullptr;
    wxCheckBox* m_pAperturaMastri = nullptr;
    std::unique_ptr<wxImageList> m_ilStampe;
    std::unique_ptr<wxImageList> m_ilConti;
    std::unique_ptr<wxImageList> m_ilChecks;
    bool m_bInitialised = false;
};
