// "Miglioramenti": the visual checks of the flue channels and the improvement check list.
#pragma once

#include "interventions/ManPage.h"

class CManNine : public CManPage {
public:
    enum { IDD = 562, IDC_STRIP = 632 };
    CManNine();

protected:
    void BuildControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
