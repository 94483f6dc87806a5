// The plant sheet's page 7, the plant's photo, kept in the record as JPEG bytes.
#pragma once

#include "plants/PlantSheetPage.h"

class CFotoWnd;

class CImpFoto : public CPlantSheetPage {
public:
    enum { IDD = 300, IDC_FOTO = 481, IDC_INFO = 660 };

    CImpFoto();

    CFotoWnd* m_pFoto = nullptr;

protected:
    void BuildControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
