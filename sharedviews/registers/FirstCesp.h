// "Cespite": the first page of the fixed-asset card. What the asset is (code with the next free
// code proposed while typing, description chosen among the articles or typed, purchase date and
// date of use, purchase invoice whose taxable amount becomes the value, value, default rate,
// category), its four ledger accounts, notes and photo. As the sheet's first page it stores and
// loads the record while the card moves from asset to asset.
#pragma once

#include "data/CespitiSet.h"
#include "registers/AccountField.h"
#include "registers/CardPage.h"

#include <memory>
#include <set>

class CComboBoxExExt;
class wxChoice;
class wxComboBox;
class wxDatePickerCtrl;
class wxImageList;

class CFirstCesp : public CCardPage {
public:
    enum {
        IDD = 624,
        IDC_EDIT_CODICE = 3760,
        IDC_COMBOBOXEX_DESC = 3761,
        IDC_DATETIMEPICKER_DATACQ = 3762,
        IDC_DATETIMEPICKER_DATAUTIL = 3763,
        IDC_COMBOBOXEX_CONTO = 3764,
        IDC_COMBO_FATT = 3765,
        IDC_EDIT_VALORE = 3766,
        IDC_COMBO_CATEGORIA = 3767,
        IDC_EDIT_QUOTAAMM = 3768,
        IDC_EDIT_NOTES = 3769,
        IDC_STATIC_FOTO = 3770,
        IDC_EDIT_CODCONTO = 3771,
        IDC_EDIT_CODCONTO_RES = 3772,
        IDC_COMBOBOXEX_CONTO_RES = 3773,
        IDC_EDIT_CODCONTO_MIN = 3774,
        IDC_COMBOBOXEX_CONTO_MIN = 3775,
        IDC_EDIT_CODCONTO_PLUS = 3776,
        IDC_COMBOBOXEX_CONTO_PLUS = 3777,
        ID_NEW_CONTO = 1124,
        ID_OPEN_CONTO = 1125,
        ID_NEW_CONTO_RES = 1126,
        ID_OPEN_CONTO_RES = 1127,
        ID_NEW_CONTO_MIN = 1128,
        ID_OPEN_CONTO_MIN = 1129,
        ID_NEW_CONTO_PLUS = 1130,
        ID_OPEN_CONTO_PLUS = 1131,
    };
    // The four accounts, in the order of the card.
    enum { ACC_CONTO, ACC_RES, ACC_MIN, ACC_PLUS, ACC_COUNT };

    CFirstCesp();
    ~CFirstCesp() override;

    ANAGRAFICHE::CCespitiSet* m_pSet = nullptr;
    // Every asset the sheet stored while moving from record to record (the view's to recompute).
    std::set<long>* m_pTouched = nullptr;

    // A wizard's first page offers Next only.
    BOOL OnSetActive() override;
    wxString ToolTipText(int id) const override;

    // The invoices of the company from the purchase date shown to today; the entry of keep
    // selected when it is listed.
    void FillFatture(long keep);

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT OnSelVal(WPARAM wParam, LPARAM lParam) override;
    // The accounts' codes of the record now loaded.
    void RefreshAfterLoad() override;

private:
    wxTextCtrl* Edit(int id) const;
    void FillDescrizioni();
    void FillCategorie();
    // The chosen invoice's taxable amount becomes the value.
    void OnCbnSelendokComboFatt();
    void OnDtnDatetimechangeDatetimepickerDatacq();
    void OnEnChangeEditCodice();
    void ExchangeDescrizione(CDataExchange* pDX);
    void ExchangeCategoria(CDataExchange* pDX);

    CComboBoxExExt* m_pDesc = nullptr;
    wxComboBox* m_pCategoria = nullptr;
    wxChoice* m_pFatt = nullptr;
    wxDatePickerCtrl* m_pDataAcq = nullptr;
    wxDatePickerCtrl* m_pDataUtil = nullptr;
    std::unique_ptr<wxImageList> m_descImages;
    std::unique_ptr<CAccountField> m_accounts[ACC_COUNT];
};
