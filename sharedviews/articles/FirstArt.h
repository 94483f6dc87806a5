// "Dati Generali": the first page of the article card "Gestione Articolo". The article's codes
// and description, the three parts of its EAN bar code (drawn as they are typed or read from a
// serial reader), the units with the specific weight, state, type, category tree, stock
// valuation, supplier and the supplier's code, VAT code, the advertising campaign, notes and
// photo; the table dialogs beside the lists, the supplier card through the host frame and the
// kit composition. As the card's first page it moves the card from record to record.
#pragma once

#include "data/ArticoliSet.h"
#include "registers/CardPage.h"

#include <memory>

class CBarCodeReader;
class CBarCodeWnd;
class CComboBoxExExt;
class CFotoWnd;
class wxCheckBox;
class wxChoice;
class wxImageList;
class wxTextCtrl;

class CFirstArt : public CCardPage {
public:
    enum {
        IDD = 534,
        IDC_EDIT_CODNAT = 3123,
        IDC_EDIT_CODINDICOD = 3124,
        IDC_EDIT_CODART = 3125,
        IDC_EDIT_CODFORN = 3126,
        IDC_EDIT_CODIVA = 3127,
        IDC_COMBO_UM1 = 3128,
        IDC_COMBO_UM2 = 3129,
        IDC_EDIT_PESOSPEC = 3130,
        IDC_COMBO_FORN = 3131,
        IDC_COMBO_TIPO = 3132,
        IDC_EDIT_PREZZO = 3133,
        IDC_EDIT_QTMIN = 3134,
        IDC_COMBO_IVA = 3135,
        IDC_EDIT_NOTES = 3136,
        IDC_EDIT_CODARTFORN = 3137,
        IDC_EDIT_PREZZOCAM = 3138,
        IDC_STATIC_FOTO = 3139,
        IDC_COMBO_STATO = 3140,
        IDC_STATIC_BARCODE = 3141,
        IDC_EDIT_CODICE = 3201,
        IDC_EDIT_DESCRIZIONE = 3203,
        IDC_CHECK_LIFO = 3204,
        IDC_CHECK_FIFO = 3205,
        IDC_COMBO_CAT = 3353,
        IDC_DATE_CAMDAL = 3354,
        IDC_DATE_CAMAL = 3355,
        IDC_CHECK_TREXDUE = 3356,
        IDC_STATIC_KIT = 3663,

        ID_GEST_UM1 = 1124,
        ID_GEST_UM2 = 1125,
        ID_GEST_CAT = 1126,
        ID_NEW_FORN = 1127,
        ID_OPEN_FORN = 1128,
        ID_GEST_IVA = 1129,
        ID_GEST_KIT = 1130,
    };
    // Article types (Articoli.Tipo).
    enum { TIPO_KIT = 5 };
    // The suppliers' VIEW_KIND, for the host frame's supplier card.
    static constexpr int kViewKindFornitori = 2;
    // The reader's poll timer.
    static constexpr int kReaderTimer = 1;

    CFirstArt();
    ~CFirstArt() override;

    // Set by the caller before the sheet runs (with m_session and m_nIDDitta): the article,
    // positioned on its row, shared by the three pages.
    ANAGRAFICHE::CArticoliSet* m_pArticoli = nullptr;

    LRESULT OnSelVal(WPARAM wParam, LPARAM lParam) override;
    BOOL OnSetActive() override;
    // At OK or Finish, in the card's transaction: a code that another article of the company
    // took meanwhile is not stored twice; the next free one is proposed.
    BOOL OnSheetFinish(CPropertyPage*& pShow) override;
    wxString ToolTipText(int id) const override;

    // The reader's code, as the poll hands it: decoded and split into the three parts.
    void OnReaderCode(const wxString& code);
    // True while the reader's port is open and polled.
    bool IsReaderOpen() const;
    // The bar-code drawing (for tests and the page's own use).
    CBarCodeWnd* BarCode() const { return m_pBarCode; }

protected:
    // What the record does not carry, shown again after it was loaded.
    void RefreshAfterLoad() override;
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    wxTextCtrl* Edit(int id) const;
    wxChoice* Choice(int id) const;
    void WriteGuarded(wxTextCtrl* edit, const wxString& text);
    void OpenReader();
    void ShowBarCode();
    void FillUnits(bool ordered);
    void FillForn(LONG select);
    void FillCategories(LONG select, bool refilled);
    void FillIva(bool bracketed);
    void SelectByData(wxChoice* choice, LONG data);
    void ExchangeCategory(CDataExchange* pDX);
    void ExchangeGestione(CDataExchange* pDX);
    void ValidateCampaign(CDataExchange* pDX);
    bool IsKitSelected() const;
    void EnableTool(int id, bool enable);

    void OnEnChangeEditBarcode(wxCommandEvent& event);
    void OnEnChangeEditCodice(wxCommandEvent& event);
    void OnEnChangeEditCodIva(wxCommandEvent& event);
    void OnEnChangeEditCodforn(wxCommandEvent& event);
    void OnCbnSelendokComboIva(wxCommandEvent& event);
    void OnCbnSelendokComboForn(wxCommandEvent& event);
    void OnCbnSelendokComboTipo(wxCommandEvent& event);
    void OnGestUm1(wxCommandEvent& event);
    void OnGestUm2(wxCommandEvent& event);
    void OnGestUm(int list);
    void OnGestCat(wxCommandEvent& event);
    void OnNewForn(wxCommandEvent& event);
    void OnOpenForn(wxCommandEvent& event);
    void OnGestIva(wxCommandEvent& event);
    void OnGestKit(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnSupplierAnswer(LRESULT answer);

    bool m_bInit = false;
    CFotoWnd* m_pFoto = nullptr;
    CBarCodeWnd* m_pBarCode = nullptr;
    CComboBoxExExt* m_pCat = nullptr;
    std::unique_ptr<wxImageList> m_imgCat;
    std::unique_ptr<CBarCodeReader> m_pReader;
    // The type the list showed before the user picked another: what a refused change restores.
    int m_nTipo = 0;
};
