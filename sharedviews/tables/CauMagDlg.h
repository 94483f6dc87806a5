// "Gestione Causale di Magazzino": one warehouse causal with its CauMag row (where goods come
// from and go to, which document data a movement needs, how rows are entered), the article types
// (TypeInMov) and categories (CatInMov) it accepts. Run through EditCausale; OK writes the
// details as one unit (a refusal or a failure takes back what it wrote).
#pragma once

#include "data/CauMagSet.h"
#include "tables/CausaleEditor.h"

#include <wx/treebase.h>

#include <memory>

class wxCheckBox;
class wxCheckListBox;
class wxImageList;
class wxListBox;
class wxTreeCtrl;
class wxTreeEvent;

// Entries' numbers of the two movement lists.
enum MOV_DA_KIND : short { MOVDA_CARICO_INIZIALE = 0, MOVDA_CLIENTI = 1, MOVDA_FORNITORI = 2, MOVDA_MAGAZZINI = 3 };
enum MOV_A_KIND : short { MOVA_CLIENTI = 0, MOVA_FORNITORI = 1, MOVA_MAGAZZINI = 2, MOVA_SCARICO_RIFIUTI = 5 };

class CCauMagDlg : public CCausaleEditor {
public:
    enum {
        IDD = 566,
        IDC_CODICE = 3513,
        IDC_DESCRIZIONE = 3514,
        IDC_MOVDA = 3422,
        IDC_MOVA = 3424,
        IDC_FATTURARE = 3423,
        IDC_DATIBOLLA = 3426,
        IDC_NUMERAZIONE = 3515,
        IDC_CAUSALI = 3516,
        IDC_TIPI = 3631,
        IDC_CATEGORIE = 3632,
        IDC_CONTOLAV = 3429,
        IDC_LBL_TIPODEST = 3725,
        IDC_TIPODEST = 3722,
        IDC_DESCGEN = 3431,
        IDC_IMMART = 3433,
        IDC_LETTORE = 3434,
        IDC_AIUTO = 3092,
    };
    static constexpr int kHelpMovie = 3;
    static constexpr int kArticleTypes = 6;

    explicit CCauMagDlg(wxWindow* parent = nullptr);
    ~CCauMagDlg() override;

    LONG m_bContoLav = 0;
    // The causal is in use: only categories, article types, code, description and three options
    // are saved.
    bool m_bSoloCategorie = false;

    wxListBox* GetMovDa() const { return m_pMovDa; }
    wxListBox* GetMovA() const { return m_pMovA; }
    wxCheckListBox* GetTipi() const { return m_pTipi; }
    wxTreeCtrl* GetCategorie() const { return m_pCategorie; }
    // The click on an item's check box in the category tree.
    void OnCategoryClicked(const wxTreeItemId& item);
    void OnFatturareClicked();
    void OnDescGenClicked();

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void CreateControls();
    void OnInitDialog(wxInitDialogEvent& event);
    bool OpenCauMag();
    void ReadArticleTypes();
    bool FillCategories();
    void AddCategories(const wxTreeItemId& parent, LONG idParent, int image, bool& failed);
    void OnOK(wxCommandEvent& event);
    bool CheckChoices();
    HRESULT WriteArticleTypes();
    HRESULT WriteCategories(bool& belowRoot);
    HRESULT WriteCategory(const wxTreeItemId& item, bool root, bool& belowRoot);
    HRESULT WriteCauMag();
    HRESULT WriteRestricted();

    std::unique_ptr<TABELLE::CCauMagSet> m_pCauMag;
    bool m_bHasRow = false;
    std::unique_ptr<wxImageList> m_treeImages;
    std::unique_ptr<wxImageList> m_stateImages;
    wxListBox* m_pMovDa = nullptr;
    wxListBox* m_pMovA = nullptr;
    wxCheckListBox* m_pTipi = nullptr;
    wxTreeCtrl* m_pCategorie = nullptr;
};
