// The stock report of the spare-parts list: "Situazione ricambi in magazzino", the selected
// articles with their stock, 46 to an A4 page.
#include "warehouse/MagazzinoView.h"

#include "ModelliDoc.h"
#include "interventions/forms/FormCanvas.h"
#include "interventions/forms/FormJob.h"
#include "plants/MainMessages.h"
#include "print/PrintJob.h"
#include "utl/Format.h"
#include "warehouse/RicambiReport.h"
#include "win/oledate.h"
#include "win/profile.h"

#include <wx/toplevel.h>

namespace {

// These two go with WM_SETSTATUSCOUNT to say what the count is: the list's items or the report's
// pages. MAKELONG(2, 1) puts 2 in the low word and 1 in the high word, giving 0x10002, so the low
// word matches kArticle and only the high word tells them apart.
constexpr WPARAM kArticle = 2;
constexpr WPARAM kPrintPages = MAKELONG(2, 1);

// Liberation Serif stands in for Times New Roman, with the same metrics.
const char* const kFace = "Liberation Serif";
// Left edges of the six columns in tenths of a millimetre: code at 10 mm, description at 40 mm,
// then the four quantities 25 mm apart from 100 mm. DrawPage reaches quantity q through index 2 +
// q.
const int kColumnsX[] = {100, 400, 1000, 1250, 1500, 1750};

// One page of the report, in the forms' tenths of a millimetre with y upwards.
void DrawPage(forms::CFormCanvas& canvas, int page, int lastPage, const std::vector<warehouse::ReportLine>& lines,
              const wxString& subtitle, const wxString& today)
{
    using forms::CFormFont;
    const CFormFont text(100, kFace);
    // The larger fonts: the 10-point one with a height of their own, bold.
    canvas.SetPen(forms::CFormCanvas::SolidPen());
    canvas.SetFont(canvas.CreateFont(CFormFont(text).SetHeight(55).SetWeight(700)));
    canvas.TextInRect(50, -50, 1950, -150, "Situazione ricambi in magazzino",
                      forms::kCenter | forms::kVCenter | forms::kSingleLine);
    canvas.SetFont(canvas.CreateFont(CFormFont(text).SetHeight(45).SetWeight(700)));
    canvas.TextInRect(50, -150, 1950, -200, subtitle, forms::kCenter | forms::kSingleLine);
    canvas.SetFont(canvas.CreateFont(CFormFont(text).SetHeight(40).SetWeight(700).SetItalic(true)));
    static const char* const kHeadings[] = {"Codice", "Descrizione", "Carichi", "Scarichi", "Giacenza", "Riordino"};
    for (size_t i = 0; i < std::size(kHeadings); ++i)
        canvas.Text(kColumnsX[i], -250, kHeadings[i]);
    canvas.Line(50, -300, 1950, -300);

    canvas.SetFont(canvas.CreateFont(text));
    for (size_t k = 0; k < lines.size(); ++k) {
        const warehouse::ReportLine& line = lines[k];
        // The position depends on k alone, so an article that could not be read leaves a blank
        // line and the others stay in place.
        if (!line.read)
            continue;
        // The first line stands at -350 and each next one 50 lower; the last of 46 (k = 45) falls
        // at -350 - 2250 = -2600, still above the closing rule at -2700. More rows per page or a
        // larger step would run into the footer.
        const int y = -350 - 50 * static_cast<int>(k);
        canvas.Text(kColumnsX[0], y, line.codice);
        canvas.Text(kColumnsX[1], y, line.descrizione);
        if (line.hasUnit)
            for (size_t q = 0; q < 4; ++q)
                canvas.Text(kColumnsX[2 + q], y, line.quantities[q]);
    }
    canvas.Line(50, -2700, 1950, -2700);
    canvas.Text(100, -2750, wxString::Format("Pagina %d di %d", page, lastPage));
    canvas.Text(1500, -2750, today);
}

} // namespace

void CMagazzinoView::OnFilePrint(wxCommandEvent&)
{
    PrintRicambi(PrintTarget::Printer, false);
}

// Differs from OnFilePrint only in the direct flag, which PrintRicambi passes to the job inverted.
void CMagazzinoView::OnFilePrintDirect(wxCommandEvent&)
{
    PrintRicambi(PrintTarget::Printer, true);
}

void CMagazzinoView::OnFilePrintPreview(wxCommandEvent&)
{
    PrintRicambi(PrintTarget::Preview, false);
}

// Returns the job's own result for printer and PDF, and for a preview whether its frame opened.
// The path matters to the PDF target only.
bool CMagazzinoView::PrintRicambi(PrintTarget target, bool direct, const wxString& pdfPath)
{
    // While a preview is open every further print is refused, whatever its target; the callback
    // given to Preview clears the pointer and allows it again.
    if (m_pPreviewFrame)
        return false;
    m_arrPrint = SelectedIds();
    // An empty selection gives 0 pages and ends here, before any job exists; 100 articles give
    // (100 + 45) / 46 = 3.
    const int lastPage = warehouse::ReportPageCount(m_arrPrint.size());
    if (lastPage < 1)
        return false;
    CPrintJob job(target == PrintTarget::Preview ? wxString() : wxString("Stampa Report Ricambi"));
    job.SetPageCount(lastPage);
    // A4 portrait whatever the printer is set to; the printer's own paper comes back after.
    forms::CFormJobSettings settings(CModelliDoc::AppPrintData());
    settings.ApplyTo(job);

    const wxString azienda = GetAppProfile().GetProfileString("Application", "Azienda");
    const wxString utente = GetAppProfile().GetProfileString("Application", "Utente");
    const wxString today = FormatDate(COleDateTime::GetCurrentTime());
    const db::CSession session = m_rows.GetSession();
    const std::vector<long> ids = m_arrPrint;
    const wxString subtitle = wxString::Format("%s di %s", azienda, utente);
    // The drawer holds its own copies of the ids, session and texts, because a preview can draw
    // after this method has returned. Each drawing reads its page's articles from the database at
    // that moment.
    job.SetPageDrawer([this, lastPage, subtitle, today, session, ids](const CPrintPageInfo& info) {
        SendToFrame(WM_SETSTATUSCOUNT, kPrintPages, lastPage);
        forms::SetFormMapping(info);
        forms::CFormCanvas canvas(info.dc);
        DrawPage(canvas, info.page, lastPage, warehouse::ReadReportPage(session, ids, info.page), subtitle, today);
        return true;
    });

    // Puts the list's item count back in the status bar in place of the page count and drops the
    // ids. It must run at the end of each job that was started, whichever way it ends.
    auto ended = [this] {
        SendToFrame(WM_SETSTATUSCOUNT, kArticle, HasListCtrl() ? GetListCtrl().GetItemCount() : 0);
        m_arrPrint.clear();
    };
    bool done = false;
    wxWindow* parent = HasListCtrl() ? wxGetTopLevelParent(&GetListCtrl()) : nullptr;
    switch (target) {
    case PrintTarget::Printer:
        done = job.Print(parent, !direct);
        // The printer the user chose stays for the next job, with its own paper.
        settings.Restore(job);
        break;
    case PrintTarget::Pdf:
        done = job.WritePdf(pdfPath);
        break;
    case PrintTarget::Preview:
        // The callback captures a copy of ended, since it runs after this method's locals are
        // gone.
        m_pPreviewFrame = job.Preview(parent, "Anteprima Ricambi", [this, ended] {
            m_pPreviewFrame = nullptr;
            ended();
        });
        // An open preview returns without calling ended, which its callback does later; one that
        // failed to open falls through and cleans up below.
        if (m_pPreviewFrame)
            return true;
        break;
    }
    ended();
    return done;
}
