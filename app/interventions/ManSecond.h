// "Controllo Impianto": the technical documentation present and the plant checks.
#pragma once

#include "interventions/ManPage.h"

class CManSecond : public CManPage {
public:
    enum { IDD = 142, IDC_STRIP = 634 };
    CManSecond();

protected:
    void BuildControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
