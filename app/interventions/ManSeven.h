// "Documentazione I": the first five documents of form F.
#pragma once

#include "interventions/ManDocPage.h"

class CManSeven : public CManDocPage {
public:
    enum { IDD = 273, IDC_STRIP = 649 };
    CManSeven();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
