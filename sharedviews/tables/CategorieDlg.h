// "Gestione Categorie Articoli": the article categories of a company as a tree of any depth, main
// categories at the root. A new category can at once be accepted in the company's warehouse
// causals; a category that an article uses, itself or below it, cannot be deleted, neither when asked nor
// at OK, where the delete lands. Every change runs in the dialog's transaction, which OK commits
// and "Annulla" takes back.
#pragma once

#include "tables/TreeTableDialog.h"

#include <vector>

class CCategorieDlg : public CTreeTableDialog {
public:
    enum {
        IDD = 556,
        IDC_TREE_CATEGORIE = 3392,
        IDC_DESCRIZIONE = 3393,
        IDC_AIUTO = 3630,
    };
    static constexpr int kHelpMovie = 2;
    static constexpr int kImageMain = 0;
    static constexpr int kImageSecondary = 1;

    explicit CCategorieDlg(wxWindow* parent = nullptr);

    // Set by the caller before the dialog runs (with m_session). m_nIDFamArt: in, the category
    // to select; out, the category selected last (0 none).
    LONG m_nIDDitta = 0;
    LONG m_nIDFamArt = 0;

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void FillTree();
    void InsertChildren(const wxTreeItemId& item, wxTreeItemId& chosen);
    void OnTool(int id) override;
    void SetCurrentKey(LONG key) override { m_nIDFamArt = key; }
    bool AcceptsChildren(const wxTreeItemId&) const override { return true; }
    void AddCategory(const wxTreeItemId& parent);
    void ChooseCausals(LONG id);
    HRESULT WriteRow(LONG key, const wxString& text) override;
    // Its rows kept in a draft on an SQLite file (a level of a card's draft when a card opened it).
    db::DraftSetup DraftSetup() const override;
    std::string ListedTable() const override { return "FamArt"; }
    void OnLanded() override;
    // The category handed back at OK: refused when another workstation deleted it.
    ChosenRow Chosen() const override { return {L"FamArt", L"IDFamArt", m_nIDFamArt}; }
    void OnDeletesRefused() override;
    // The delete of the category with its sub-tree waits for OK, where the use check runs again.
    void OnDelCat();
};
