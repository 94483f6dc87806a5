// "Documentazione II": the other five documents of form F.
#pragma once

#include "interventions/ManDocPage.h"

class CManEight : public CManDocPage {
public:
    enum { IDD = 275, IDC_STRIP = 650 };
    CManEight();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
