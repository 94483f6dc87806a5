// "Dati Lavoro e Note": the second page of the employee card. The daily working time as a time
// of day, the gross hourly pay, the insurance codes, the kind of employee with the commission of
// an agent, the employee's account among the company's accounts for employees, notes and photo.
#pragma once

#include "data/DipendentiSet.h"
#include "registers/AccountField.h"
#include "registers/CardPage.h"

class wxChoice;
class wxTimePickerCtrl;

class CSecondDip : public CCardPage {
public:
    enum {
        IDD = 543,
        IDC_EDIT_STIPENDIO = 3277,
        IDC_EDIT_INAIL = 3278,
        IDC_EDIT_INPS = 3279,
        IDC_COMBO_TIPO = 3280,
        IDC_EDIT_NOTES = 3281,
        IDC_STATIC_PROVVIGIONE = 3282,
        IDC_EDIT_PROVVIGIONE = 3283,
        IDC_STATIC_FOTO = 3284,
        IDC_COMBOBOXEX_CONTO = 3487,
        IDC_EDIT_CODCONTO = 3490,
        IDC_DATETIMEPICKER_ORELAV = 3694,
        ID_NEW_CONTO = 1124,
        ID_OPEN_CONTO = 1125,
    };
    // The association of the accounts of employees.
    static constexpr int kAssociaDipendenti = 4;
    // The kind of an agent, the one with a commission.
    static constexpr int kTipoAgente = 2;

    CSecondDip();

    ANAGRAFICHE::CDipendentiSet* m_pSet = nullptr;

    // A wizard's last page offers Back and Finish.
    BOOL OnSetActive() override;
    wxString ToolTipText(int id) const override;

    CComboBoxExExt* Conti() const { return m_conto.Chooser(); }

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // The working time to and from the time picker.
    void ExchangeOreLav(CDataExchange* pDX);
    // An agent's commission can be typed; any other kind has none.
    void ApplyTipo();

    wxChoice* m_pTipo = nullptr;
    wxTimePickerCtrl* m_pOreLav = nullptr;
    CAccountField m_conto;
};
