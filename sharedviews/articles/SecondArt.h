// "Varianti": the second page of the article card. The article's variants are combinations of
// one value per group of the company's variants tree: the user ticks the values, inserts the
// combination as a variant, picks a variant to edit its code, price, bar-code part, notes and
// photo, deletes one that no document uses, and opens the variants table.
#pragma once

#include "data/ArticoliSet.h"
#include "data/VarArtSet.h"
#include "registers/CardPage.h"

#include <map>
#include <memory>

class CBarCodeWnd;
class CFotoWnd;
class wxCheckListBox;
class wxListBox;

class CSecondArt : public CCardPage {
public:
    enum {
        IDD = 535,
        IDC_LIST_VARIANTI = 3193,
        IDC_LIST_VALORI = 3211,
        IDC_LIST_VARART = 3212,
        IDC_EDIT_CODICE = 3213,
        IDC_EDIT_CODNAZ = 3214,
        IDC_EDIT_CODIND = 3215,
        IDC_EDIT_CODART = 3216,
        IDC_STATIC_BARCODE = 3217,
        IDC_EDIT_NOTES = 3218,
        IDC_STATIC_FOTO = 3219,
        IDC_EDIT_PREZZO = 3220,

        ID_ADD_VARIANTE = 1124,
        ID_DELETE_VARIANTE = 1125,
        ID_GEST_VARIANTI = 1126,
    };

    CSecondArt();
    ~CSecondArt() override;

    ANAGRAFICHE::CArticoliSet* m_pArticoli = nullptr;

    BOOL OnSetActive() override;
    // Leaving the page stores the variant shown, as picking another does.
    BOOL OnKillActive() override;
    wxString ToolTipText(int id) const override;
    // Stores the variant shown (wParam 1) or shows the variants of the article just loaded.
    LRESULT OnSelVal(WPARAM wParam, LPARAM lParam) override;

    wxCheckListBox* Groups() const { return m_lbVarianti; }
    wxCheckListBox* Values() const { return m_lbValori; }
    wxListBox* Variants() const { return m_lbVarArt; }
    wxToolBar* ToolBar() const { return m_pToolBar; }

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void FillGroups();
    void FillVariants();
    void ResetChoices();
    bool StoreHeld();
    bool OpenVarArt(LONG id);
    void LoadHeld();
    void ShowBarCode();
    void UpdateAddButton();
    LONG GroupChoice(LONG group) const;

    void OnChkChangeListVarianti(wxCommandEvent& event);
    void OnChkChangeListValori(wxCommandEvent& event);
    void OnLbnSelchangeListVarianti(wxCommandEvent& event);
    void OnLbnSelchangeListVarart(wxCommandEvent& event);
    void OnAddVariante(wxCommandEvent& event);
    void OnDeleteVariante(wxCommandEvent& event);
    void OnGestVarianti(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);

    wxCheckListBox* m_lbVarianti = nullptr;
    wxCheckListBox* m_lbValori = nullptr;
    wxListBox* m_lbVarArt = nullptr;
    CBarCodeWnd* m_pBarCode = nullptr;
    CFotoWnd* m_pFoto = nullptr;
    wxToolBar* m_pToolBar = nullptr;
    // Each group's chosen value (0 for none).
    std::map<LONG, LONG> m_mapScelte;
    LONG m_IDVarArt = 0;
    std::unique_ptr<ANAGRAFICHE::CVarArtSet> m_pVarArt;
};
