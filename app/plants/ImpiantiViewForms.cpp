// The plants view's printed forms: the dispatch of each page of the print job to its drawing
// member, the members themselves, and the job through the print-job helper (printer,
// preview, PDF) with the forms' A4 settings.
#include "plants/ImpiantiView.h"

#include "ModelliDoc.h"
#include "interventions/forms/DichConf.h"
#include "interventions/forms/FormCanvas.h"
#include "interventions/forms/NoteAllegato.h"
#include "interventions/forms/RappControllo.h"
#include "interventions/forms/RappControlloLomb.h"
#include "plants/MainMessages.h"
#include "win/profile.h"

#include <wx/dc.h>
#include <wx/toplevel.h>

#include <memory>

namespace {

// Shared by the plain and logo reports, which differ only in the layout passed on. The form object
// lives for one page and the settings are read from the profile each time, so a changed setting
// shows on the next page drawn.
void DrawReport(wxDC* pDC, const db::CSession& session, const forms::CPlantsPrintJob& job, int nIndex, BOOL bBurner,
                forms::CRappControllo::Layout layout)
{
    if (!pDC)
        return;
    const forms::CFormSettings settings = forms::CFormSettings::FromProfile(GetAppProfile());
    forms::CRappControllo(session, job, settings, layout).Draw(*pDC, nIndex, bBurner != FALSE);
}

} // namespace

void CImpiantiView::PrintRappControllo(wxDC* pDC, int nIndex, BOOL bBurner)
{
    DrawReport(pDC, m_session, m_printJob, nIndex, bBurner, forms::CRappControllo::Layout::Plain);
}

void CImpiantiView::PrintRappControlloLogo(wxDC* pDC, int nIndex, BOOL bBurner)
{
    DrawReport(pDC, m_session, m_printJob, nIndex, bBurner, forms::CRappControllo::Layout::Logo);
}

// Uses its own form class, which takes no layout, so it can't go through DrawReport and repeats
// the null check and the settings read.
void CImpiantiView::PrintRappControlloLomb(wxDC* pDC, int nIndex, BOOL bBurner)
{
    if (!pDC)
        return;
    const forms::CFormSettings settings = forms::CFormSettings::FromProfile(GetAppProfile());
    forms::CRappControlloLomb(m_session, m_printJob, settings).Draw(*pDC, nIndex, bBurner != FALSE);
}

// Takes no plant index: the notes are drawn without the session or the job, so the sheet doesn't
// depend on which declaration it follows.
void CImpiantiView::PrintNoteAllegatoI(wxDC* pDC)
{
    if (pDC)
        forms::CNoteAllegato(forms::CNoteAllegato::Variant::AllegatoI).Draw(*pDC);
}

void CImpiantiView::PrintNoteAllegatoII(wxDC* pDC)
{
    if (pDC)
        forms::CNoteAllegato(forms::CNoteAllegato::Variant::AllegatoII).Draw(*pDC);
}

// nIndex is the zero-based plant position that PrintJobPage works out from the page number, not
// the page number itself.
void CImpiantiView::PrintDichConfAllegatoI(wxDC* pDC, int nIndex)
{
    if (!pDC)
        return;
    const forms::CFormSettings firm = forms::CFormSettings::FromProfile(GetAppProfile());
    forms::CDichConf(m_session, m_printJob, firm, forms::CDichConf::Variant::AllegatoI).Draw(*pDC, nIndex);
}

void CImpiantiView::PrintDichConfAllegatoII(wxDC* pDC, int nIndex)
{
    if (!pDC)
        return;
    const forms::CFormSettings firm = forms::CFormSettings::FromProfile(GetAppProfile());
    forms::CDichConf(m_session, m_printJob, firm, forms::CDichConf::Variant::AllegatoII).Draw(*pDC, nIndex);
}

// Called through the page drawer set in SetUpFormJob, with nPage counted from 1. It reads
// m_printJob as each page is drawn, so the job must stay filled until the last page is done.
void CImpiantiView::PrintJobPage(wxDC* pDC, int nPage)
{
    // LOWORD 1 plants, HIWORD 1 pages to print.
    SendToFrame(WM_SETSTATUSCOUNT, MAKELONG(1, 1), m_printJob.GetPageCount());
    if (m_printJob.m_bDeclarationMode) {
        // Odd pages: the declaration of plant n / 2; even pages: its notes. The firm's
        // qualification chooses the variant of both; a page beyond the job draws nothing.
        const bool office = !GetAppProfile().GetProfileString("Settings", "Qualifica").empty();
        // Integer division gives both numbers: page 3 draws the declaration at index 1 and page 4
        // its notes. With two entries, page 4 passes the test below (4 / 2 = 2) while page 6 (3)
        // draws nothing.
        if (nPage % 2 == 1) {
            if (office)
                PrintDichConfAllegatoII(pDC, nPage / 2);
            else
                PrintDichConfAllegatoI(pDC, nPage / 2);
        } else if (nPage >= 2 && nPage / 2 <= m_printJob.GetEntryCount()) {
            if (office)
                PrintNoteAllegatoII(pDC);
            else
                PrintNoteAllegatoI(pDC);
        }
        return;
    }
    const int entries = m_printJob.GetEntryCount();
    // Outside declaration mode one entry is one page, so this check also keeps the index into
    // m_arrPageKinds in range, provided that array has an element per entry.
    if (entries == 0 || nPage < 1 || nPage > entries)
        return;
    const int index = nPage - 1;
    const BOOL burner = m_printJob.m_arrPageKinds[index] == forms::kBurnerPage;
    switch (m_printJob.m_nPrintType) {
    case forms::kPrintRappControllo:
        PrintRappControllo(pDC, index, burner);
        break;
    case forms::kPrintRappControlloLogo:
        PrintRappControlloLogo(pDC, index, burner);
        break;
    case forms::kPrintRappControlloLomb:
        PrintRappControlloLomb(pDC, index, burner);
        break;
    default:
        break; // other types draw nothing
    }
}

// The page count is fixed here, so m_printJob must be filled before this call. The drawer captures
// the view itself, which therefore has to outlive any drawing.
void CImpiantiView::SetUpFormJob(CPrintJob& job, const forms::CFormJobSettings& settings)
{
    settings.ApplyTo(job);
    job.SetPageCount(m_printJob.GetPageCount());
    job.SetPageDrawer([this](const CPrintPageInfo& info) {
        forms::SetFormMapping(info);
        PrintJobPage(&info.dc, info.page);
        // True is returned even for a page that drew nothing, so an unknown print type gives blank
        // pages rather than stopping the job.
        return true;
    });
}

// Uses up the job: m_printJob is emptied whether printing succeeded, failed or was cancelled, so
// callers fill it again before each call, as PrintDueList does.
bool CImpiantiView::PrintFormJob(bool bPrompt)
{
    forms::CFormJobSettings settings(CModelliDoc::AppPrintData());
    CPrintJob job(GetDocument() ? GetDocument()->GetTitle() : wxString());
    SetUpFormJob(job, settings);
    wxWindow* parent = HasListCtrl() ? wxGetTopLevelParent(&GetListCtrl()) : nullptr;
    // With no pages the && skips Print, so no prompt appears and the result is false; the cleanup
    // below still runs.
    const bool printed = m_printJob.GetPageCount() > 0 && job.Print(parent, bPrompt);
    settings.Restore(job);
    m_printJob.Clear();
    m_printJob.m_bDirectPrint = false;
    SendToFrame(WM_SETSTATUSCOUNT, 1, m_rows.GetRowCount());
    return printed;
}

wxPreviewFrame* CImpiantiView::PreviewFormJob(const wxString& title)
{
    // The preview never changes the printer's settings: nothing to give back afterwards.
    forms::CFormJobSettings settings(CModelliDoc::AppPrintData());
    CPrintJob job(title);
    SetUpFormJob(job, settings);
    wxWindow* parent = HasListCtrl() ? wxGetTopLevelParent(&GetListCtrl()) : nullptr;
    // The plants count is restored through a callback because drawing a preview page sets the
    // status to the page count. m_printJob isn't cleared here, since the drawer still needs it for
    // pages drawn later.
    return job.Preview(parent, title, [this] { SendToFrame(WM_SETSTATUSCOUNT, 1, m_rows.GetRowCount()); });
}

bool CImpiantiView::WriteFormJobPdf(const wxString& path, wxString* pError)
{
    // A copy of the application's print data, so what the form settings change stays local and no
    // Restore is needed.
    wxPrintData printer(CModelliDoc::AppPrintData());
    forms::CFormJobSettings settings(printer);
    CPrintJob job;
    SetUpFormJob(job, settings);
    return job.WritePdf(path, pError);
}
