// "Gestione Causali": a company's causals by category (warehouse, accounting; vehicles stays
// disabled) in an icon list of four views. New and open hand the causal to the editor of its kind
// through EditCausale; delete removes the causal with its detail rows. Everything runs in one
// transaction that "&Chiudi" (or Enter) commits and Esc (or the close box) takes back.
#pragma once

#include "tables/TableDialog.h"

#include <memory>

class wxImageList;
class wxListCtrl;
class wxListEvent;

class CCausaliDialog : public CTableDialog {
public:
    enum {
        IDD = 548,
        IDC_LIST_CAUSALI = 3233,
        IDC_CATEGORIE = 101,
        ID_CAUMAG = 1025,
        ID_CAUFATT = 1026,
        ID_CAUAUTO = 1027,
        ID_ESCI = 1028,
        ID_NUOVA = 1034,
        ID_APRI = 1035,
        ID_ELIMINA_CAUSALE = 1036,
        ID_ICONE_PICCOLE = 1037,
        ID_ICONE = 1038,
        ID_LISTA = 1039,
        ID_REPORT = 1040,
        ID_AIUTO = 1041,
    };
    static constexpr int kHelpMovie = 3;

    explicit CCausaliDialog(wxWindow* parent = nullptr);
    ~CCausaliDialog() override;

    LONG m_nIDDitta = 0;
    // Handed to the warehouse and accounting editors (0 keeps the processing account disabled).
    LONG m_nLavorazione = 0;

    // Lists the causals of `kind`.
    void FillList(short kind);
    // True when no invoice (`fatture`) or no delivery note carries the causal; false when one
    // does or the query fails (the error shown).
    bool VerifyIfUsed(LONG idCausale, bool fatture);
    // True when no accompanying-invoice causal has the causal as its movement model, or the first
    // one found is carried by no invoice.
    bool VerifyIfColl(LONG idCausale);
    // The causal with its detail rows of `kind`, its article types and categories, all or nothing.
    static HRESULT DeleteCausale(db::CSession& session, LONG idCausale, short kind);

    void OnNew();
    void OnOpen();
    void OnDelete();
    void OnCategory(short kind);
    void OnView(int id);
    void OnExit();

    wxListCtrl* GetCausali() const { return m_pCausali; }
    wxToolBar* GetCategoryBar() const { return m_pCategorie; }
    wxToolBar* GetMainBar() const { return m_pMain; }
    short GetKind() const { return m_nKind; }

protected:
    void OnTool(int id) override;
    void OnRefresh() override {}
    void OnDeletesRefused() override;
    db::DraftSetup DraftSetup() const override;
    std::string ListedTable() const override { return "Causali"; }
    wxString RowName(LONG key) const override;
    void OnCancel(wxCommandEvent& event) override;

private:
    void CreateControls();
    void OnInitDialog(wxInitDialogEvent& event);
    void EnableOpenDelete(bool enable);
    long SelectedItem() const;
    void OnContextMenu();
    void StoreWidth();

    short m_nKind = 1;
    wxListCtrl* m_pCausali = nullptr;
    wxToolBar* m_pCategorie = nullptr;
    wxToolBar* m_pMain = nullptr;
    std::unique_ptr<wxImageList> m_imlSmall;
    std::unique_ptr<wxImageList> m_imlLarge;
};
