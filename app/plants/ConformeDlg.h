// The plant sheet's page 8, the data of the declaration of conformity: description, kind of
// work, use of the building, project and rules followed, the attachments ticked and two
// optional attachments.
#pragma once

#include "plants/PlantSheetPage.h"

class CComboText;
class wxChoice;

class CConformeDlg : public CPlantSheetPage {
public:
    enum {
        IDD = 347,
        IDC_DESCRIZIONE = 494,
        IDC_INTESO = 493,
        IDC_ADIBITO = 449,
        IDC_PROGETTO = 496,
        IDC_DESCPROGETTO = 497,
        IDC_NORMATIVA = 499,
        IDC_DESCNORMATIVA = 501,
        IDC_COMPADATTI = 504,
        IDC_IMPSICUREZZA = 507,
        IDC_PROGETTO57 = 516,
        IDC_RELMAT = 519,
        IDC_SCHEMAIMP = 520,
        IDC_DICHCONF = 522,
        IDC_CERTIFICATO = 524,
        IDC_ATTCONF = 526,
        IDC_ALLFAC1 = 513,
        IDC_ALLFAC2 = 510,
        IDC_INFO = 661,
    };

    CConformeDlg();

    CComboText* m_pInteso = nullptr;
    wxChoice* m_pAdibito = nullptr;

protected:
    void BuildControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
