// The accounts view's balance print: the selection, the rows' amounts and the pages on the
// printer, in the preview or in a PDF file.
#include "accounting/ContiView.h"

#include "accounting/ContiWnd.h"
#include "accounting/PrintContiDlg.h"
#include "data/DitteSet.h"
#include "framework/BoundQuery.h"
#include "ModelliView.h"
#include "ViewProtocol.h"
#include "win/message.h"

#include <wx/toplevel.h>

#include <algorithm>
#include <cmath>

namespace {

// A PDF page has no unprintable edge: it gets that of a common office printer, so that the
// page sits on the sheet as it would on paper.
constexpr double kPdfEdgeMM = 4.2;

// The text of a bound column counts only when its status is OK; a null or failed column gives an
// empty string and the buffer is not read.
wxString Column(const wchar_t* buffer, DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? wxString(buffer) : wxString();
}

} // namespace

// Each command is bound both on the view and on m_pWnd, so it runs whichever of the two gets the
// event. m_pWnd must exist by now, as it is used without a test.
void CContiView::BindPrintCommands()
{
    const std::pair<int, void (CContiView::*)()> commands[] = {
        {CModelliView::ID_FILE_PRINT, &CContiView::OnFilePrint},
        {CModelliView::ID_FILE_PRINT_DIRECT, &CContiView::OnFilePrintDirect},
        {CModelliView::ID_FILE_PRINT_PREVIEW, &CContiView::OnFilePrintPreview},
    };
    for (const auto& [id, handler] : commands) {
        // The handler is captured by value because the commands array is gone once this method
        // returns.
        const auto run = [this, handler](wxCommandEvent&) { (this->*handler)(); };
        Bind(wxEVT_MENU, run, id);
        m_pWnd->Bind(wxEVT_MENU, run, id);
        // The commands stay enabled even while a preview is open; PrintBalance turns the request
        // down itself.
        const auto enable = [](wxUpdateUIEvent& event) { event.Enable(true); };
        Bind(wxEVT_UPDATE_UI, enable, id);
        m_pWnd->Bind(wxEVT_UPDATE_UI, enable, id);
    }
}

void CContiView::OnFilePrint()
{
    PrintBalance(PrintTarget::Printer);
}

void CContiView::OnFilePrintDirect()
{
    // The false goes to CPrintJob::Print as its prompt; the selection dialog of PrintBalance is
    // still shown.
    PrintBalance(PrintTarget::Printer, wxString(), false);
}

void CContiView::OnFilePrintPreview()
{
    PrintBalance(PrintTarget::Preview);
}

// Runs selection, amounts and output in that order, since each step reads what the one before left
// in the members. For a preview, true means that its window has opened; otherwise the result is
// that of the print or PDF job.
bool CContiView::PrintBalance(PrintTarget target, const wxString& pdfPath, bool prompt)
{
    // An open preview still draws its pages from m_printRows and m_printAmounts, which a second
    // print would empty.
    if (m_pPreviewFrame)
        return false;
    // Every print starts from empty rows.
    OnEndPrinting();
    wxWindow* parent = m_pWnd ? wxGetTopLevelParent(m_pWnd) : nullptr;
    {
        CPrintContiDlg dlg(parent);
        dlg.m_dtInizio = COleDateTime(m_stFrom);
        dlg.m_dtFine = COleDateTime(m_stTo);
        dlg.m_session = m_session;
        dlg.m_lIDDitta = m_lIDDitta;
        dlg.m_nType = m_nMode;
        dlg.m_pRows = &m_printRows;
        dlg.m_nKind = 0;
        // m_runPrintDlg, when set, stands in for the modal dialog and must return wxID_OK for the
        // print to go on.
        const int answer = m_runPrintDlg ? m_runPrintDlg(dlg) : dlg.ShowModal();
        if (answer != wxID_OK) {
            OnEndPrinting();
            return false;
        }
        m_nPrintKind = dlg.m_nKind;
        m_bAperturaMastri = dlg.m_bAperturaMastri != FALSE;
        m_bSaldoIniziale = dlg.m_bSaldoIniziale != FALSE;
        m_bSoloSaldo = dlg.m_bSoloSaldo != FALSE;
        const COleDateTime from = dlg.m_dtInizio, to = dlg.m_dtFine;
        // The chosen days are widened to whole days: 1 to 31 March becomes 1 March 00:00:00 to 31
        // March 23:59:59, so a time on the last day is still within the period.
        m_dtPrintFrom = COleDateTime(from.GetYear(), from.GetMonth(), from.GetDay(), 0, 0, 0);
        m_dtPrintTo = COleDateTime(to.GetYear(), to.GetMonth(), to.GetDay(), 23, 59, 59);
    }
    if (m_session) {
        bilancio::Options options;
        options.mode = m_nMode;
        options.aperturaMastri = m_bAperturaMastri;
        options.saldoIniziale = m_bSaldoIniziale;
        options.from = m_dtPrintFrom;
        options.to = m_dtPrintTo;
        bilancio::ComputeAmounts(*m_session, options, m_printRows, m_printAmounts);
    }

    const bool preview = target == PrintTarget::Preview;
    CPrintJob job;
    OnPreparePrinting(job, preview);
    // The drawer reads the view's members when a page is drawn, not now, so the rows must stay
    // until the last page is done.
    job.SetPageDrawer([this](const CPrintPageInfo& page) { return OnPrint(page.dc, page); });
    bool done = false;
    switch (target) {
    case PrintTarget::Printer: done = job.Print(parent, prompt); break;
    case PrintTarget::Pdf: done = job.WritePdf(pdfPath); break;
    case PrintTarget::Preview:
        // The closing callback first clears the pointer, which lets PrintBalance accept a new
        // print, then drops the rows and restores the bars.
        m_pPreviewFrame = job.Preview(parent, wxString(), [this] {
            m_pPreviewFrame = nullptr;
            OnEndPrinting();
            OnEndPrintPreview();
        });
        // Returns before the OnEndPrinting below, which would empty the rows that the open preview
        // draws.
        if (m_pPreviewFrame)
            return true;
        // A preview that does not open puts the bars back at once.
        OnEndPrintPreview();
        break;
    }
    OnEndPrinting();
    return done;
}

bool CContiView::OnPreparePrinting(CPrintJob& job, bool preview)
{
    if (preview) {
        SendToFrame(WM_SHOWBAR, 1, 0);
        SendToFrame(WM_SHOWBAR, 2, 0);
    }
    {
        shvw::CWaitCursor wait;
        // Cleared first, so that a failed read prints no name instead of the one from an earlier
        // print.
        m_strCompany.clear();
        auto ditta = std::make_unique<ANAGRAFICHE::CDitteSet>(); // logo and calendar: a large record
        ditta->m_IDDittaParam = static_cast<LONG>(m_lIDDitta);
        if (m_session && ditta->OpenRowset(*m_session) == S_OK && ditta->MoveFirst() == S_OK) {
            // Either part may be null: "Alfa" and "Beta" give "Alfa Beta", while a null first part
            // gives "Beta" without a leading space.
            if (ditta->m_RagSocStatus == DBSTATUS_S_OK)
                m_strCompany = Column(ditta->m_RagSoc, ditta->m_RagSocStatus);
            if (ditta->m_NomeStatus == DBSTATUS_S_OK) {
                const wxString nome = Column(ditta->m_Nome, ditta->m_NomeStatus);
                m_strCompany = m_strCompany.empty() ? nome : m_strCompany + " " + nome;
            }
        }
    }
    // The count depends on the kind and the rows chosen in the dialog, so it cannot be taken any
    // earlier.
    m_nPrintPages = bilancio::PageCount(m_nPrintKind, m_printRows.size());
    job.SetTitle(wxString::Format("Bilancio di %s", m_strCompany));
    // A selection without rows still prints: one page with its frame and no rows.
    job.SetPageCount(std::max(1, m_nPrintPages));
    return true;
}

bilancio::PageMapping CContiView::OnPrepareDC(const CPrintPageInfo& page) const
{
    // Millimetres to pixels, separately for each axis: 4.2 mm at 300 ppi is 4.2 * 300 / 25.4 =
    // 49.6, rounded to 50.
    const auto edge = [](double ppi) { return static_cast<int>(std::lround(kPdfEdgeMM * ppi / 25.4)); };
    return bilancio::PageMapping::For(page, wxSize(edge(page.ppiExact.x), edge(page.ppiExact.y)));
}

bool CContiView::OnPrint(wxDC& dc, const CPrintPageInfo& page)
{
    bilancio::PageData data;
    data.company = m_strCompany;
    data.kind = m_nPrintKind;
    data.saldoIniziale = m_bSaldoIniziale;
    data.soloSaldo = m_bSoloSaldo;
    data.from = m_dtPrintFrom;
    data.to = m_dtPrintTo;
    data.today = COleDateTime::GetCurrentTime();
    // Only the addresses are passed: the rows and amounts stay in the view and are shared by the
    // pages.
    data.rows = &m_printRows;
    data.amounts = &m_printAmounts;
    // The same minimum of one page as in OnPreparePrinting, so that the page data agrees with the
    // job.
    data.pages = std::max(1, m_nPrintPages);
    bilancio::PaintPage(dc, OnPrepareDC(page), bilancio::LayoutPage(data, page.page));
    return true;
}

// Rows and amounts are emptied together because the amounts were computed for those rows. Calling
// it on empty lists does nothing, so each way out of a print may call it.
void CContiView::OnEndPrinting()
{
    m_printRows.clear();
    m_printAmounts.clear();
}

void CContiView::OnEndPrintPreview()
{
    SendToFrame(WM_SHOWBAR, 1, 1);
    SendToFrame(WM_SHOWBAR, 2, 1);
    // The bars that come back change the room left in the frame, so it is laid out again.
    if (wxWindow* frame = m_pWnd ? wxGetTopLevelParent(m_pWnd) : nullptr)
        frame->Layout();
    OnUpdateTitle();
}
