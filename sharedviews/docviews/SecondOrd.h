// "Righe", the second page of the order sheet "Gestione Ordine": the order's rows (article or
// variant, unit, quantity), an article chosen by its code, its supplier's code, the list of all
// articles, the search dialog or its card, and a box with the article's stock, minimum stock and
// invoiced prices. Rows are written at once on the view's session, inside the transaction in
// which the view shows the sheet; a row already carried into a delivery note or an invoice is
// never deleted.
#pragma once

#include "HeaderCtrlEx.h"
#include "data/OrdiniSet.h"
#include "registers/CardPage.h"
#include "win/types.h"

#include <wx/colour.h>
#include <wx/timer.h>

#include <map>
#include <memory>

class CComboBoxExExt;
class CHeaderEvent;
class CListCtrl;
class CListItemChangeEvent;
class wxChoice;
class wxImageList;
class wxTextCtrl;
class wxToolBar;

namespace MOVIMENTI {
class CSottoOrdiniSet;
}

class CSecondOrd : public CCardPage {
public:
    enum {
        IDD = 570,
        IDC_LIST_ROWS = 3505,
        IDC_EDIT_CODART = 3506,
        IDC_COMBO_UM = 3507,
        IDC_EDIT_QT = 3508,
        IDC_EDIT_CODFORN = 3509,
        IDC_EDIT_INFO = 3649,
        IDC_COMBOBOXEX_ART = 3677,
        ID_ADD_ROW = 1124,
        ID_DELETE_ROW = 1125,
        ID_SAVE_ROW = 1126,
        ID_NEW_ART = 1127,
        ID_OPEN_ART = 1128,
        ID_FIND_ART = 1129,
    };
    // The type-ahead timers of the code and the supplier's code.
    enum { TIMER_CODART = 1, TIMER_CODFORN = 2 };
    static constexpr int kLookupMs = 100;
    static constexpr int kHelpMovie = 4;

    CSecondOrd();
    ~CSecondOrd() override;

    // Set by the orders view before the sheet runs; the record is the view's.
    MOVIMENTI::COrdiniSet* m_pOrdine = nullptr;
    SYSTEMTIME m_stDataFin{};

    BOOL OnSetActive() override;
    wxString ToolTipText(int id) const override;

    CListCtrl* List() const { return m_lstRows; }
    CComboBoxExExt* ArticleCombo() const { return m_cmbArt; }
    // The article and variant shown (0 for none).
    LONG ShownArticle() const { return m_nIDArticolo; }
    LONG ShownVariant() const { return m_nIDVariante; }
    // Whether the article combo holds every article of the company.
    bool IsArtLoaded() const { return m_bArtLoaded; }
    // A toolbar command's button enabled.
    bool IsToolEnabled(int id) const;
    // Runs the pending type-ahead lookup of this timer now (the tests' way to skip the pause).
    void FlushLookup(int timer);
    // The rows read again, once a refused save put back rows deleted here.
    void ShowRowsAgain();

    // Sorts the rows by the column (0 row, 1 article, 2 unit, 3 quantity); equal rows keep
    // their order.
    void SortItems(int nColumn, BOOL bAscending);

protected:
    void BuildControls() override;
    void OnInitDialog() override;

private:
    // One row of the order as stored.
    struct Row {
        LONG idArticolo = 0, idVariante = 0, idUM = 0;
        bool hasArticolo = false, hasUM = false;
        double qt = 0;
    };
    bool ReadRow(LONG key, Row& row);
    // The order's rows into the list; how many.
    int FillRows();
    // With rows: the first one in row-number order selected and shown, its buttons enabled.
    void ShowFirstRow();
    void FillRow(int nItem, long nIDSottoOrdine);
    void SelectRow(int nItem);
    void SelectArt(long nIDArticolo, long nIDVariante, long nIDUM);
    void ShowInformation();
    int Selected() const;
    void EnableTool(int id, bool enable);
    // The unit of the selected entry, 0 with none selected.
    LONG SelectedUnit() const;
    // The row's fields from the controls, as adding and saving store them; false (the user told
    // why) without an article or a positive quantity.
    bool FillFields(MOVIMENTI::CSottoOrdiniSet& set);
    // A unit of the company as the next entry, selected when it is `select`.
    void AddUnit(LONG idUM, LONG select);
    void StartLookup(wxTimer& timer, wxTextCtrl* edit);
    void RunLookup(int id);
    void SaveLayout();

    void OnAddRow(wxCommandEvent& event);
    void OnDeleteRow(wxCommandEvent& event);
    void OnSaveRow(wxCommandEvent& event);
    void OnNewArt(wxCommandEvent& event);
    void OnOpenArt(wxCommandEvent& event);
    void OnFindArt(wxCommandEvent& event);
    void OnLvnItemchangedListRows(CListItemChangeEvent& event);
    void OnCbnSelendokComboUm(wxCommandEvent& event);
    void OnEnChangeEditCodart(wxCommandEvent& event);
    void OnEnChangeEditCodforn(wxCommandEvent& event);
    void OnHdnItemclickListRows(CHeaderEvent& event);
    void OnEnChangeEditQt(wxCommandEvent& event);
    void OnCbnSelendokComboboxexArt(wxCommandEvent& event);
    void OnCbnDropdownComboboxexArt(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnHelp(wxCommandEvent& event);

    bool m_bNotify = true;
    CComboBoxExExt* m_cmbArt = nullptr;
    wxChoice* m_cmbUM = nullptr;
    CListCtrl* m_lstRows = nullptr;
    CHeaderCtrlEx m_hdrRows;
    wxTextCtrl* m_edCode = nullptr;
    wxTextCtrl* m_edCodForn = nullptr;
    wxTextCtrl* m_edQt = nullptr;
    wxTextCtrl* m_edInfo = nullptr;
    LONG m_nIDArticolo = 0;
    LONG m_nIDVariante = 0;
    bool m_bArtLoaded = false;
    std::unique_ptr<wxImageList> m_imgArt;
    wxColour m_crRowOdd, m_crRowEven, m_crText;
    std::map<LONG, wxString> m_mapUM;
    wxToolBar* m_hToolRows = nullptr;
    wxToolBar* m_hToolArt = nullptr;
    wxTimer m_timerCode, m_timerCodForn;
    bool m_bLayoutSaved = false;
};
