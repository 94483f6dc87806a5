// "Listini": the third page of the article card. The article's prices by zone: an Italian region
// (typed, or picked from the municipalities' regions) or a foreign state of the currencies
// table, whose rate gives the euro countervalue. Rows are inserted, saved and deleted one at a
// time in the card's transaction; the currencies table opens from here and F5 asks the host
// frame to update the rates.
#pragma once

#include "HeaderCtrlEx.h"
#include "data/ArticoliSet.h"
#include "data/ListiniSet.h"
#include "registers/CardPage.h"

#include <wx/colour.h>

#include <memory>
#include <optional>

class CListCtrl;
class CListItemChangeEvent;
class CHeaderEvent;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxTextCtrl;

class CThirdArt : public CCardPage {
public:
    enum {
        IDD = 536,
        IDC_COMBO_ZONA = 3206,
        IDC_COMBO_VARIANTE = 3207,
        IDC_LIST_LISTINI = 3208,
        IDC_EDIT_PREZZO = 3209,
        IDC_EDIT_CONTROVALORE = 3210,
        IDC_CHECK_ITALIA = 3351,
        IDC_STATIC_TOOLBAR = 3634,

        ID_ADD_ROW = 1124,
        ID_DEL_ROW = 1125,
        ID_SAVE_ROW = 1126,
        ID_GEST_CAMBIO = 1127,
        ID_UPT_CAM = 1128,
    };

    CThirdArt();
    ~CThirdArt() override;

    ANAGRAFICHE::CArticoliSet* m_pArticoli = nullptr;

    BOOL OnSetActive() override;
    wxString ToolTipText(int id) const override;
    // After the first page loaded another article: its price lists.
    LRESULT OnSelVal(WPARAM wParam, LPARAM lParam) override;

    CListCtrl* List() const { return m_list; }
    wxToolBar* RowsToolBar() const { return m_pRows; }
    // Sorts the list by the column, the selected row kept selected.
    void SortList(int column, bool ascending);

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    struct Rate {
        bool found = false;
        std::optional<wxString> simbolo;
        std::optional<double> valore; // null and 0 alike: no rate
    };
    Rate ReadRate(LONG idCambio);
    bool OpenRow(LONG idListino);
    void FillList();
    void FillZone(bool italia);
    void FillVarianti();
    void UpdateListRow(int item);
    wxString RowName();
    wxString StoredRowName() const;
    bool CheckZone();
    int Selected() const;
    void SelectItem(int item);
    void EnableRowTools(bool enable);
    bool IsItalia() const;
    void SetGuarded(wxTextCtrl* edit, const wxString& text);
    void PriceFromCountervalue();

    void OnBnClickedCheckItalia(wxCommandEvent& event);
    void OnEnChangeEditPrezzo(wxCommandEvent& event);
    void OnEnChangeEditControvalore(wxCommandEvent& event);
    void OnCbnSelendokComboZona(wxCommandEvent& event);
    void OnCbnEditchangeComboZona(wxCommandEvent& event);
    void OnLvnItemchangedListListini(CListItemChangeEvent& event);
    void OnAddRow(wxCommandEvent& event);
    void OnDelRow(wxCommandEvent& event);
    void OnSaveRow(wxCommandEvent& event);
    void OnGestCambio(wxCommandEvent& event);
    void OnUptCam(wxCommandEvent& event);
    void OnHdnItemclick(CHeaderEvent& event);
    void OnHelp(wxCommandEvent& event);

    std::unique_ptr<ANAGRAFICHE::CListiniSet> m_pListini;
    wxChoice* m_cbVariante = nullptr;
    wxCheckBox* m_btnItalia = nullptr;
    wxComboBox* m_cbZona = nullptr;
    CListCtrl* m_list = nullptr;
    CHeaderCtrlEx m_header;
    wxToolBar* m_pRows = nullptr;
    bool m_bStati = false;
    bool m_bInsert = false;
    bool m_bOpened = false;
    wxColour m_crRowOdd, m_crRowEven;
};
