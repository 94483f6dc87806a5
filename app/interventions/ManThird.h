// "Combustione": flue discharge, draught (the group of the plant's draught kind) and the first
// appliance checks.
#pragma once

#include "interventions/ManPage.h"

class CManThird : public CManPage {
public:
    enum { IDD = 143, IDC_STRIP = 648 };
    CManThird();

protected:
    void BuildControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
