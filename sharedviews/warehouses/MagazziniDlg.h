// "Gestione Magazzini": the warehouses of one company, each with its fields, notes, photo and
// tree of departments and shelves named in place, its stock value, and the checks that keep a
// warehouse or department in use from being deleted. The refuelling causal editor and the
// document header open it with a warehouse and department and read back the pair chosen.
#pragma once

#include "tables/TableDialog.h"
#include "win/currency.h"

#include <wx/timer.h>
#include <wx/treebase.h>

#include <memory>
#include <vector>

class CEditSel;
class CFotoWnd;
class CDataExchange;
class wxMenu;
class wxNotebook;
class wxStaticText;
class wxTextCtrl;
class wxTreeCtrl;
class wxTreeEvent;
namespace TABELLE {
class CMagazziniSet;
}

class CMagazziniDlg : public CTableDialog {
public:
    enum {
        IDD = 555,
        ID_GEST_COM = 1124,
        ID_ADD_MAG = 1125,
        ID_DEL_MAG = 1126,
        ID_SAVE_MAG = 1127,
        ID_ADD_ROOT = 1128,
        ID_UPT_REP = 1129,
        ID_DEL_REP = 1130,
        ID_ADD_REP = 1131,
        IDC_LIST_MAGAZZINI = 3381,
        IDC_CODICE = 3382,
        IDC_DESCRIZIONE = 3383,
        IDC_INDIRIZZO = 3384,
        IDC_COMUNE = 3385,
        IDC_CAP = 3386,
        IDC_PROVINCIA = 3387,
        IDC_TREE_REPARTO = 3388,
        IDC_GRANDEZZA = 3389,
        IDC_FOTO = 3390,
        IDC_NOTES = 3391,
        IDC_TAB_OTHER = 3645,
        IDC_AIUTO = 3647,
        IDC_VALORE = 3920,
        // The toolbars beside the town, under the list and under the tree.
        IDC_TOOLBAR_COMUNE = 101,
        IDC_TOOLBAR_REPARTI = 102,
    };
    static constexpr int kLoadMs = 200;   // the load after the list was filled or a row added
    static constexpr int kRepartoMax = 50; // characters of a department's name

    explicit CMagazziniDlg(wxWindow* parent = nullptr);
    ~CMagazziniDlg() override;

    // Set by the caller before the dialog runs, with m_session. After OK: the warehouse selected
    // and the department or shelf selected in its tree (0 for none); after "Annulla" both 0.
    LONG m_nIDDitta = 0;
    LONG m_nIDMagazzino = 0;
    LONG m_nIDReparto = 0;

    // The list, the tree and the fields, for the ones who drive the dialog.
    wxTreeCtrl* GetTree() const { return m_pTree; }
    wxToolBar* GetTreeToolBar() const { return m_pTreeBar; }
    wxNotebook* GetTabs() const { return m_pTabs; }
    bool IsInserting() const { return m_bInserting; }
    const std::vector<LONG>& GetPending() const { return m_pending; }
    // The key an item stands for (0 for an item whose row does not exist yet).
    LONG GetItemKey(const wxTreeItemId& item) const;
    // Loads the fields now, in place of a pending load (the 100 ms or the 200 ms one).
    void FlushLoad();
    // The context menu of the tree as it would open over `item` (invalid: the empty area); null
    // when the list has no rows. The caller owns it.
    wxMenu* CreateTreeMenu(const wxTreeItemId& item);
    // A command as the toolbars, the accelerators and the menu give it.
    void OnTool(int id) override;

    // The list of the company's warehouses, the one given selected (else row 0).
    void FillMagazzini(LONG idMagazzino, LONG idReparto);
    // Saves the fields: a warehouse being inserted (0) or the one given. TRUE on success.
    bool SalvaMagazzino(LONG idMagazzino);
    // The tree of a warehouse's departments and shelves; the second argument is not used.
    void FillReparti(LONG idMagazzino, LONG idReparto);
    COleCurrency GetMagVal(LONG idMagazzino);

protected:
    void OnRefresh() override;
    void OnCancelled() override;
    void OnDeletesRefused() override;
    // The warehouses with their trees of departments are kept in the draft until OK.
    db::DraftSetup DraftSetup() const override;
    std::string ListedTable() const override { return "Magazzini"; }
    void OnLanded() override;
    // The pair handed back at OK: refused when another workstation deleted the warehouse or the
    // department.
    ChosenRow Chosen() const override { return {L"Magazzini", L"IDMagazzino", m_nIDMagazzino}; }
    ChosenRow AlsoChosen(wxString& name) const override;

private:
    void CreateControls();
    wxWindow* CreateFields(wxWindow* parent);
    wxWindow* CreateTabs(wxWindow* parent);
    void CreateKeys();
    void OnInitDialog(wxInitDialogEvent& event);
    void DoDataExchange(CDataExchange* pDX);
    bool UpdateData(bool save);
    void ShowValue();
    void EnableFields(bool enable);
    void EnableTreeTools(bool root, bool others);
    void ClearFields();
    void StartLoad();

    void OnAddMag();
    void StartInsert();
    void CancelInsert();
    void ShowInserting(bool inserting);
    void OnSaveMag();
    void OnDelMag();
    void OnGestCom();
    void OnOK(wxCommandEvent& event);
    void OnColumnClick(wxListEvent& event);
    void OnEnChangeEditCodice(wxCommandEvent& event);
    HRESULT InsertMagazzino(TABELLE::CMagazziniSet& set, LONG& key);
    // The list's cells of a warehouse as stored (S_FALSE: the company has no such warehouse);
    // shown in a row of the list.
    HRESULT ReadListRow(LONG key, std::vector<wxString>& cells);
    void ShowListRow(int row, const std::vector<wxString>& cells);

    // The tree (departments and shelves).
    void InsertChildren(const wxTreeItemId& parent, LONG idReparto, std::vector<LONG>& path);
    wxTreeItemId FindReparto(LONG key, const wxTreeItemId& parent) const;
    wxTreeItemId AppendItem(const wxTreeItemId& parent, const wxString& text, int image, LONG key);
    void OnAddRoot();
    void OnAddRep();
    void OnUptRep();
    void OnDelRep();
    void EditItem(const wxTreeItemId& item);
    void AttachEditor(wxTextCtrl* editor);
    void OnBeginLabel(wxTreeEvent& event);
    void OnEndLabel(wxTreeEvent& event);
    void EndLabel(wxTreeItemId item, const wxString& name);
    HRESULT RenameReparto(LONG key, const wxString& name);
    HRESULT InsertReparto(const wxTreeItemId& item, const wxString& name, LONG& key, bool& pending);
    // Whether the delete of department `key` waits for OK.
    bool IsRepartoDeleted(LONG key) const;
    void OnSelChanged(wxTreeEvent& event);
    void OnItemExpanded(wxTreeEvent& event);
    void OnRightClick(wxTreeEvent& event);
    void OnTabChanged();

    bool m_bTransactionFailed = false;
    std::vector<LONG> m_pending;
    // The warehouses and the departments whose delete waits for OK: kept out of the list and the
    // tree until then. Their keys may meet (two tables), so each is told apart here.
    std::vector<LONG> m_deletedMagazzini;
    std::vector<LONG> m_deletedReparti;
    // OK is landing the dialog's work: a department's delete is checked again, its rows locked.
    bool m_bLanding = false;
    std::unique_ptr<TABELLE::CMagazziniSet> m_pRecord;
    wxTreeCtrl* m_pTree = nullptr;
    CFotoWnd* m_pFoto = nullptr;
    CEditSel* m_pComune = nullptr;
    CEditSel* m_pCAP = nullptr;
    wxTextCtrl* m_pCodice = nullptr;
    wxTextCtrl* m_pProvincia = nullptr;
    wxTextCtrl* m_pNotes = nullptr;
    wxStaticText* m_pValore = nullptr;
    wxNotebook* m_pTabs = nullptr;
    // The label edit in progress: its editor, its item and the name its editor holds.
    wxTextCtrl* m_pLabelEdit = nullptr;
    wxTreeItemId m_hEditItem;
    wxString m_strEditText;
    // The item the department commands refer to.
    wxTreeItemId m_hCommandItem;
    wxToolBar* m_pComuneBar = nullptr;
    wxToolBar* m_pTreeBar = nullptr;
    bool m_bComuneOnly = false;
    bool m_bInserting = false;
    // The department handed in is selected at the first load; later loads of the same warehouse
    // (m_nLoaded) keep the department selected.
    bool m_bFirstLoad = true;
    LONG m_nLoaded = 0;
    bool m_bErasing = false; // Backspace or Delete held in the code
    std::unique_ptr<wxImageList> m_treeImages;
    std::unique_ptr<wxImageList> m_magImages;
    wxTimer m_loadTimer;
};
