/*
 * Sets the sheet's flags, then hands each page the record and session before adding it.
 */
#include "company/DittaSheet.h"

#include "data/DitteSet.h"

CDittaSheet::CDittaSheet(bool wizard, ANAGRAFICHE::CDitteSet& ditta, const db::CSession& session, unsigned firstPage)
    : m_sheet(wizard ? "Inserimento Ditta" : "Modifica Ditta", nullptr, firstPage)
{
    m_sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    m_sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    if (wizard)
        m_sheet.m_psh.dwFlags |= PSH_WIZARD;
    // This order fixes the indexes CheckHoursAndMonths uses: 1 for hours, 2 for VAT months.
    for (CDittaPage* page : std::initializer_list<CDittaPage*>{&m_first, &m_third, &m_second}) {
        page->m_pDitta = &ditta;
        page->m_session = session;
        m_sheet.AddPage(page);
    }
}
