// The stock report of the spare-parts list: "Situazione ricambi in magazzino", the selected
// articles with their stock, 46 to an A4 page.
#include "warehouse/MagazzinoView.h"

#include "ModelliDoc.h"
#include "plants/MainMessages.h"
#include "print/PrintJob.h"
#include "utl/Format.h"
#include "warehouse/RicambiReport.h"
#include "win/oledate.h"
#include "win/profile.h"

#include <wx/dc.h>
#include <wx/toplevel.h>

#include <cmath>

namespace {

constexpr WPARAM kArticle = 2;
constexpr WPARAM kPrintPages = MAKELONG(2, 1);

// The page in tenths of a millimetre with y growing upwards from the sheet's top edge (the
// page runs to negative y), mapped onto the job's device units.
class CReportPage {
public:
    explicit CReportPage(const CPrintPageInfo& info) : m_info(info), m_dc(info.dc) {}

    int X(double x) const { return m_info.paper.x + static_cast<int>(std::lround(x * m_info.ppiExact.x / 254.0)); }
    // The one conversion of y: up from the top edge becomes down from it.
    int Y(double y) const { return m_info.paper.y + static_cast<int>(std::lround(-y * m_info.ppiExact.y / 254.0)); }

    // Liberation Serif (in place of Times New Roman) of a height in tenths of a millimetre.
    wxFont Font(double height, bool bold, bool italic) const
    {
        wxFont font(wxFontInfo().FaceName("Liberation Serif").Bold(bold).Italic(italic));
        font.SetPixelSize(wxSize(0, std::max(1, static_cast<int>(std::lround(height * m_info.ppiExact.y / 254.0)))));
        return font;
    }
    // The 10-point font: 10/72 of an inch.
    wxFont TextFont() const { return Font(10.0 * 254.0 / 72.0, false, false); }

    void Text(double x, double y, const wxString& text) { m_dc.DrawText(text, X(x), Y(y)); }
    // One line centred in the rectangle (left, top)-(right, bottom), y upwards.
    void Centred(double left, double top, double right, double bottom, const wxString& text)
    {
        const wxSize size = m_dc.GetTextExtent(text);
        const int cx = (X(left) + X(right)) / 2, cy = (Y(top) + Y(bottom)) / 2;
        m_dc.DrawText(text, cx - size.x / 2, cy - size.y / 2);
    }
    void Line(double x1, double y1, double x2, double y2) { m_dc.DrawLine(X(x1), Y(y1), X(x2), Y(y2)); }

    wxDC& DC() { return m_dc; }

private:
    const CPrintPageInfo& m_info;
    wxDC& m_dc;
};

const double kColumnsX[] = {100, 400, 1000, 1250, 1500, 1750};

} // namespace

void CMagazzinoView::OnFilePrint(wxCommandEvent&)
{
    PrintRicambi(PrintTarget::Printer, false);
}

void CMagazzinoView::OnFilePrintDirect(wxCommandEvent&)
{
    PrintRicambi(PrintTarget::Printer, true);
}

void CMagazzinoView::OnFilePrintPreview(wxCommandEvent&)
{
    PrintRicambi(PrintTarget::Preview, false);
}

bool CMagazzinoView::PrintRicambi(PrintTarget target, bool direct, const wxString& pdfPath)
{
    if (m_pPreviewFrame)
        return false;
    m_arrPrint = SelectedIds();
    const int lastPage = warehouse::ReportPageCount(m_arrPrint.size());
    if (lastPage < 1)
        return false;
    CPrintJob job(target == PrintTarget::Preview ? wxString() : wxString("Stampa Report Ricambi"));
    job.SetPageCount(lastPage);
    // A4 portrait whatever the printer is set to; the printer's own settings stay as they were.
    wxPrintData& printer = CModelliDoc::AppPrintData();
    const wxPrintData saved = printer;
    job.SetPrintData(printer);
    CPrintPageSetup setup;
    setup.paperId = wxPAPER_A4;
    setup.orientation = wxPORTRAIT;
    job.SetPageSetup(setup);

    const wxString azienda = GetAppProfile().GetProfileString("Application", "Azienda");
    const wxString utente = GetAppProfile().GetProfileString("Application", "Utente");
    const wxString today = FormatDate(COleDateTime::GetCurrentTime());
    const db::CSession session = m_rows.GetSession();
    const std::vector<long> ids = m_arrPrint;
    job.SetPageDrawer([this, lastPage, azienda, utente, today, session, ids](const CPrintPageInfo& info) {
        SendToFrame(WM_SETSTATUSCOUNT, kPrintPages, lastPage);
        CReportPage page(info);
        wxDC& dc = page.DC();
        dc.SetTextForeground(*wxBLACK);
        dc.SetBackgroundMode(wxTRANSPARENT);
        dc.SetPen(wxPen(*wxBLACK, 1));
        dc.SetFont(page.Font(55, true, false));
        page.Centred(50, -50, 1950, -150, "Situazione ricambi in magazzino");
        dc.SetFont(page.Font(45, true, false));
        page.Centred(50, -150, 1950, -200, wxString::Format("%s di %s", azienda, utente));
        dc.SetFont(page.Font(40, true, true));
        static const char* const kHeadings[] = {"Codice", "Descrizione", "Carichi", "Scarichi", "Giacenza", "Riordino"};
        for (size_t i = 0; i < std::size(kHeadings); ++i)
            page.Text(kColumnsX[i], -250, kHeadings[i]);
        page.Line(50, -300, 1950, -300);

        dc.SetFont(page.TextFont());
        const std::vector<warehouse::ReportLine> lines = warehouse::ReadReportPage(session, ids, info.page);
        for (size_t k = 0; k < lines.size(); ++k) {
            const warehouse::ReportLine& line = lines[k];
            if (!line.read)
                continue;
            const double y = -350.0 - 50.0 * static_cast<double>(k);
            page.Text(kColumnsX[0], y, line.codice);
            page.Text(kColumnsX[1], y, line.descrizione);
            if (line.hasUnit)
                for (size_t q = 0; q < 4; ++q)
                    page.Text(kColumnsX[2 + q], y, line.quantities[q]);
        }
        page.Line(50, -2700, 1950, -2700);
        page.Text(100, -2750, wxString::Format("Pagina %d di %d", info.page, lastPage));
        page.Text(1500, -2750, today);
        return true;
    });

    auto ended = [this, saved] {
        // The printer's paper and orientation go back to what they were before the job.
        wxPrintData& printerData = CModelliDoc::AppPrintData();
        printerData.SetPaperId(saved.GetPaperId());
        printerData.SetPaperSize(saved.GetPaperSize());
        printerData.SetOrientation(saved.GetOrientation());
        SendToFrame(WM_SETSTATUSCOUNT, kArticle, HasListCtrl() ? GetListCtrl().GetItemCount() : 0);
        m_arrPrint.clear();
    };
    bool done = false;
    wxWindow* parent = HasListCtrl() ? wxGetTopLevelParent(&GetListCtrl()) : nullptr;
    switch (target) {
    case PrintTarget::Printer:
        done = job.Print(parent, !direct);
        if (done) {
            // The printer the user chose stays for the next job, with its own paper.
            printer = job.GetPrintData();
        }
        break;
    case PrintTarget::Pdf:
        done = job.WritePdf(pdfPath);
        break;
    case PrintTarget::Preview:
        m_pPreviewFrame = job.Preview(parent, "Anteprima Ricambi", [this, ended] {
            m_pPreviewFrame = nullptr;
            ended();
        });
        if (m_pPreviewFrame)
            return true;
        break;
    }
    ended();
    return done;
}
