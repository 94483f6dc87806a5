// The company sheet: the three company pages over one record, in the order the user fills
// them (data, hours, billing), as the new-company wizard "Inserimento Ditta" or the tabbed
// change sheet "Modifica Ditta". The sheet and its pages live together.
#pragma once

#include "PropSheetEx.h"
#include "company/FirstDitta.h"
#include "company/SecondDitta.h"
#include "company/ThirdDitta.h"
#include "db/Session.h"

namespace ANAGRAFICHE {
class CDitteSet;
}

class CDittaSheet {
public:
    // `wizard`: Next/Back/Finish; otherwise tabs with OK and Annulla. Neither has help or Apply.
    CDittaSheet(bool wizard, ANAGRAFICHE::CDitteSet& ditta, const db::CSession& session, unsigned firstPage = 0);

    // IDOK (tabs), ID_WIZFINISH (wizard) or IDCANCEL.
    int DoModal() { return m_sheet.DoModal(); }

    CPropSheetEx m_sheet;
    CFirstDitta m_first;
    CThirdDitta m_third;
    CSecondDitta m_second;
};
