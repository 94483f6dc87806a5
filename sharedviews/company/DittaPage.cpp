/*
 * Posts the wizard buttons when a page becomes active and, on saving, sends the user to the page
 * where a missing part is filled in, without that page change raising the message again.
 */
#include "company/DittaPage.h"

#include "PropSheetEx.h"
#include "win/message.h"
#include "win/msgbox.h"

CDittaPage::CDittaPage(int nIDTemplate, const wxString& strCaption) : CCardPage(nIDTemplate, strCaption) {}

BOOL CDittaPage::OnSetActive()
{
    CPropSheetEx* sheet = GetSheet();
    if (sheet && sheet->IsWizard()) {
        const int index = sheet->GetPageIndex(this);
        DWORD buttons = PSWIZB_NEXT;
        if (index > 0)
            buttons = index + 1 < sheet->GetPageCount() ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK | PSWIZB_FINISH;
        // Posted rather than sent, so the sheet gets it after the current activation has run.
        PostMessage(sheet, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(buttons));
    }
    return CCardPage::OnSetActive();
}

void CDittaPage::ShowSheetPage(int index)
{
    // Deferred until the running exchange has returned. The flag spans just the page change, so
    // CheckHoursAndMonths lets the exchange made on leaving through.
    if (CPropSheetEx* sheet = GetSheet())
        CallAfter([this, sheet, index] {
            m_bShowingOther = true;
            sheet->SetActivePage(index);
            m_bShowingOther = false;
        });
}

void CDittaPage::CheckHoursAndMonths(CDataExchange* pDX, bool hours, bool months)
{
    if (m_bShowingOther)
        return;
    if (hours && m_pDitta->m_OraInizioLavoroStatus != DBSTATUS_S_OK) {
        AfxMessageBox("Mancano i dati sugli orari di lavoro ed i giorni lavorativi!", MB_OK);
        ShowSheetPage(1);
        pDX->Fail();
    }
    if (months && m_pDitta->m_MesiIvaStatus != DBSTATUS_S_OK) {
        AfxMessageBox("Mancano i dati sulla liquidazione I.V.A.!", MB_OK);
        ShowSheetPage(2);
        pDX->Fail();
    }
}
