// "Gestione Varianti": the variants of a company's articles as a tree of two levels, principal
// variants at the root and their secondary variants under them. Every change runs in the dialog's
// transaction, which OK commits and "Annulla" takes back; the article variants page refills its
// lists after OK.
#pragma once

#include "tables/TreeTableDialog.h"

class CVariantiDlg : public CTreeTableDialog {
public:
    enum {
        IDD = 550,
        IDC_DESCRIZIONE = 3342,
        IDC_TREE_VARIANTI = 3343,
        IDC_AIUTO = 3633,
    };
    static constexpr int kHelpMovie = 2;
    static constexpr int kImage = 3;

    explicit CVariantiDlg(wxWindow* parent = nullptr);

    // Set by the caller before the dialog runs (with m_session). m_nIDVariante: the variant to
    // select at the start (0 none); it follows the selection while the dialog runs.
    LONG m_nIDDitta = 0;
    LONG m_nIDVariante = 0;

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void FillTree();
    void OnTool(int id) override;
    void SetCurrentKey(LONG key) override { m_nIDVariante = key; }
    bool AcceptsChildren(const wxTreeItemId& item) const override;
    bool IsPrincipal(const wxTreeItemId& item) const;
    void OnAddVar();
    void OnAddVarP();
    void AddVariant(const wxTreeItemId& principal);
    HRESULT WriteRow(LONG key, const wxString& text) override;
    // Its rows kept in a draft on an SQLite file (a level of a card's draft when a card opened it).
    db::DraftSetup DraftSetup() const override;
    void OnLanded() override;
    // The variant handed back at OK: refused when another workstation deleted it.
    ChosenRow Chosen() const override { return {L"Varianti", L"IDVariante", m_nIDVariante}; }
    void OnDeletesRefused() override;
    void OnDelVar();
    void OnOK(wxCommandEvent& event);
};
