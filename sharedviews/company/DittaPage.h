// What the three pages of the company sheet add to the card pages: the company record the
// companies dialog hands them, the wizard buttons by the page's position in the sheet, and the
// checks that send the user to the page holding a missing part.
#pragma once

#include "data/DitteSet.h"
#include "registers/CardPage.h"
#include "tables/TableDialog.h"

class CDittaPage : public CCardPage {
public:
    CDittaPage(int nIDTemplate, const wxString& strCaption);

    ANAGRAFICHE::CDitteSet* m_pDitta = nullptr;

    // In a wizard: Next on the first page, Back and Next in the middle, Back and Finish last.
    BOOL OnSetActive() override;

protected:
    // Shows the sheet's page at this index (the message of a missing part names it).
    void ShowSheetPage(int index);

    // The checks of a page that stores: working hours (hours) and VAT months (months) given;
    // a missing part shows its message and the page that holds it.
    void CheckHoursAndMonths(CDataExchange* pDX, bool hours, bool months);

    // True while the page is left for the page a message named: the page's fields are stored,
    // the message is not asked again.
    bool m_bShowingOther = false;
};
