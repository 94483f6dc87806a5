/*
 * Carries a control report from job to checks: WriteJob prints the entries to a PDF and returns
 * the words found on its pages, which WordAt searches by form point, while ExpectMarks judges
 * check boxes on a rendered image.
 */
#include "ReportFixture.h"

#include "interventions/forms/FormJob.h"
#include "print/PrintJob.h"

#include "FormsTestKit.h"

#include <cmath>

namespace formstest {

const testenv::PdfWord* WordAt(const testenv::PdfPage& page, int x, int y)
{
    // Allows 2 points vertically and 1.5 horizontally; the result points into page and lives only
    // as long as it does.
    for (const auto& w : page.words)
        if (std::abs(w.yMin - Py(y)) < 2.0 && std::abs(w.xMin - Px(x)) < 1.5)
            return &w;
    return nullptr;
}

void ExpectMarks(const wxImage& image, const std::vector<Mark>& marks)
{
    for (const Mark& m : marks) {
        // An image that failed to load gives -1, which fails both branches, so an expected empty
        // box cannot pass by accident.
        const int dark = MarkPixels(image, m.x, m.y);
        if (m.marked)
            EXPECT_GT(dark, 40) << "box at " << m.x << ", " << m.y << " should be marked";
        else
            EXPECT_EQ(dark, 0) << "box at " << m.x << ", " << m.y << " should be empty";
    }
}

forms::CPlantsPrintJob InterventionJob(long visit, long burner, int kind)
{
    forms::CPlantsPrintJob job;
    job.SetInterventionMode();
    job.AddPage(visit, burner, kind);
    return job;
}

// pdf is built from db.dir, so db has to stay declared before pdf in the class.
ReportFixture::ReportFixture(const char* pdfName) : pdf(wxString((db.dir / pdfName).string())) {}

void ReportFixture::SetUp()
{
    settings.ragSoc = "Termo Srl";
    settings.nome = "Paolo";
    settings.cognome = "Gialli";
    settings.partIva = "01234567890";
    settings.via = "Via";
    settings.indirizzo = "Milano";
    settings.numCiv = "5";
    settings.comune = "Bergamo";
    settings.provincia = "BG";
}

std::vector<testenv::PdfPage> ReportFixture::WriteJob(const forms::CPlantsPrintJob& job, const PageDraw& draw)
{
    wxPrintData printer;
    forms::CFormJobSettings jobSettings(printer);
    CPrintJob print;
    jobSettings.ApplyTo(print);
    print.SetPageCount(job.GetEntryCount());
    print.SetPageDrawer([&](const CPrintPageInfo& info) {
        // The mapping is set before draw runs, so draw can work in form units. Page numbers start
        // at 1 here but entries at 0: page 1 takes its kind from m_arrPageKinds[0].
        forms::SetFormMapping(info);
        draw(info.dc, info.page - 1, job.m_arrPageKinds[info.page - 1] == forms::kBurnerPage);
        return true;
    });
    wxString error;
    EXPECT_TRUE(print.WritePdf(pdf, &error)) << error;
    return testenv::ReadPdfWords(pdf);
}

} // namespace formstest
