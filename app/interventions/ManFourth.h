// "Verifica Energetica": the second appliance checks, the plant checks and, where form F
// applies, the visual check of the electric lines (a yes/no column of the documentation row).
#pragma once

#include "interventions/ManPage.h"

class CManFourth : public CManPage {
public:
    enum { IDD = 145, IDC_STRIP = 648, IDC_LINEE_LABEL = 549 };
    CManFourth();

protected:
    void BuildControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitDialog() override;

private:
    void ExchangeLines(CDataExchange* pDX);
};
