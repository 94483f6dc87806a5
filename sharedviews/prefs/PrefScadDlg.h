// "Scadenzario": the preference page of the host's deadline reminders, the period of the
// deadlines to notify and how often to remind, exchanged as the indexes of the two lists.
#pragma once

#include "PropertyPage.h"

class CPrefScadDlg : public CPropertyPage {
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CPrefScadDlg);

public:
    enum { IDD = 639, IDC_COMBO_PERIODO = 3856, IDC_COMBO_PROMEMORIA = 3857 };

    CPrefScadDlg();

    int m_nPeriodo = 0;
    int m_nPromemoria = 0;

protected:
    void BuildControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
