// "Tasse ed Olio": the second page of the vehicle card. The terms of the vehicle's road tax,
// insurance, oil change and inspection that its deadlines are computed from, the out-of-service
// flag, and the vehicle's account among the company's accounts for vehicles.
#pragma once

#include "data/AutomezziSet.h"
#include "registers/AccountField.h"
#include "registers/CardPage.h"

class wxSpinButton;

class CSecondAuto : public CCardPage {
public:
    enum {
        IDD = 554,
        IDC_DATETIMEPICKER_DATABOLLO = 3369,
        IDC_EDIT_MESIBOLLO = 3370,
        IDC_EDIT_MESIASS = 3371,
        IDC_DATETIMEPICKER_DATAASS = 3372,
        IDC_EDIT_ANNIPRIMAREV = 3373,
        IDC_EDIT_ANNIDOPOREV = 3374,
        IDC_EDIT_KMCAMBIOOLIO = 3375,
        IDC_DATETIMEPICKER_DATACAMBIOOLIO = 3376,
        IDC_SPIN_MESIBOLLO = 3377,
        IDC_SPIN_MESIASS = 3378,
        IDC_SPIN_ANNIPRIMAREV = 3379,
        IDC_SPIN_ANNIDOPOREV = 3380,
        IDC_COMBOBOXEX_CONTO = 3489,
        IDC_EDIT_CODCONTO = 3491,
        IDC_CHECK_DISMESSO = 3848,
        ID_NEW_CONTO = 1124,
        ID_OPEN_CONTO = 1125,
    };
    // The association of the accounts of vehicles.
    static constexpr int kAssociaAutomezzi = 5;

    CSecondAuto();

    ANAGRAFICHE::CAutomezziSet* m_pSet = nullptr;

    // A wizard's last page offers Back and Finish.
    BOOL OnSetActive() override;
    wxString ToolTipText(int id) const override;

    CComboBoxExExt* Conti() const { return m_conto.Chooser(); }

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // A number edit with its spin button, which sets the edit's number.
    wxSizer* SpinEdit(int editId, int spinId);
    void SetSpin(int spinId, short value, DBSTATUS status);

    CAccountField m_conto;
};
