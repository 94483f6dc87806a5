// The print job draws the same pages into a PDF file and into the preview: the sheet, its
// margins and the device resolution reach the page callback, and what the callback draws
// lands where its own mapping puts it (read back with pdftotext -bbox).
#include "print/PrintJob.h"

#include "Gui.h"
#include "PdfText.h"
#include "PrintToFile.h"
#include "TestEnv.h"

#include <gtest/gtest.h>
#include <wx/dc.h>
#include <wx/dir.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <vector>

namespace {

constexpr double kPointsPerMM = 72.0 / 25.4;

wxFont PixelFont(int pixels)
{
    wxFont font(wxFontInfo().Family(wxFONTFAMILY_SWISS).FaceName("Liberation Sans"));
    font.SetPixelSize(wxSize(0, pixels));
    return font;
}

class PrintJobTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder = wxFileName::CreateTempFileName("printjob");
        wxRemoveFile(folder);
        wxFileName::Mkdir(folder, 0700);
        pdf = folder + "/out.pdf";
    }
    void TearDown() override { wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE); }

    wxString folder;
    wxString pdf;
};

// Each page writes its number at 20 mm from the left and 30 mm from the top of the sheet in
// tenths of a millimetre, and a mark at the printable area's corner in device units.
CPrintJob::PageDrawer TenthsDrawer(std::vector<CPrintPageInfo>* seen)
{
    return [seen](const CPrintPageInfo& info) {
        seen->push_back(info);
        // The mapping a previous page left must not reach this one.
        EXPECT_EQ(info.dc.GetDeviceOrigin(), wxPoint(0, 0));
        double sx = 0, sy = 0;
        info.dc.GetUserScale(&sx, &sy);
        EXPECT_DOUBLE_EQ(sx, 1.0);
        info.dc.SetFont(PixelFont(info.ppi.y / 6));
        info.dc.DrawText("corner", info.printable.GetTopLeft());
        info.SetLogicalUnitsPerInch(254);
        info.dc.SetFont(PixelFont(42)); // 4.2 mm in tenths of a millimetre
        info.dc.DrawText(wxString::Format("Pagina%d", info.page), 200, 300);
        return true;
    };
}

TEST_F(PrintJobTest, PdfPagesFollowTheSheetTheMarginsAndTheCallersUnit)
{
    struct Case {
        CPrintPageSetup setup;
        double widthMM, heightMM;
    };
    CPrintPageSetup custom;
    custom.paperSizeMM = wxRealPoint(100, 150);
    custom.marginLeftMM = 10;
    custom.marginTopMM = 15;
    custom.marginRightMM = 5;
    custom.marginBottomMM = 8;
    CPrintPageSetup a4Landscape;
    a4Landscape.paperId = wxPAPER_A4;
    a4Landscape.orientation = wxLANDSCAPE;
    a4Landscape.marginLeftMM = 25;
    a4Landscape.marginTopMM = 12;
    const Case cases[] = {{custom, 100, 150}, {a4Landscape, 297, 210}};

    for (const Case& c : cases) {
        SCOPED_TRACE(wxString::Format("%gx%g", c.widthMM, c.heightMM).ToStdString());
        CPrintJob job("Prova");
        job.SetPageSetup(c.setup);
        job.SetPageCount(3);
        job.SetPdfResolution(600);
        std::vector<CPrintPageInfo> seen;
        job.SetPageDrawer(TenthsDrawer(&seen));
        wxString error;
        ASSERT_TRUE(job.WritePdf(pdf, &error)) << error;

        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0].target, PrintTarget::Pdf);
        EXPECT_EQ(seen[0].ppi, wxSize(600, 600));
        EXPECT_EQ(seen[0].paper, wxRect(0, 0, wxRound(c.widthMM / 25.4 * 600), wxRound(c.heightMM / 25.4 * 600)));
        EXPECT_EQ(seen[0].printable.x, wxRound(c.setup.marginLeftMM / 25.4 * 600));
        EXPECT_EQ(seen[0].printable.GetRight() + 1,
                  seen[0].paper.width - wxRound(c.setup.marginRightMM / 25.4 * 600));

        const auto pages = testenv::ReadPdfWords(pdf);
        ASSERT_EQ(pages.size(), 3u);
        for (int n = 0; n < 3; ++n) {
            SCOPED_TRACE(n);
            EXPECT_NEAR(pages[n].width, c.widthMM * kPointsPerMM, 0.5);
            EXPECT_NEAR(pages[n].height, c.heightMM * kPointsPerMM, 0.5);
            const auto* number = pages[n].Find(wxString::Format("Pagina%d", n + 1));
            ASSERT_NE(number, nullptr);
            EXPECT_NEAR(number->xMin, 20 * kPointsPerMM, 1.0);
            EXPECT_NEAR(number->yMin, 30 * kPointsPerMM, 1.5);
            EXPECT_NEAR(number->yMax - number->yMin, 4.2 * kPointsPerMM, 1.5);
            const auto* corner = pages[n].Find("corner");
            ASSERT_NE(corner, nullptr);
            EXPECT_NEAR(corner->xMin, c.setup.marginLeftMM * kPointsPerMM, 1.0);
            EXPECT_NEAR(corner->yMin, c.setup.marginTopMM * kPointsPerMM, 1.5);
        }
    }
}

TEST_F(PrintJobTest, FailedPdfLeavesNoFileAndSaysWhy)
{
    CPrintJob job;
    job.SetPageCount(3);
    job.SetPageDrawer([](const CPrintPageInfo& info) { return info.page < 2; });
    wxString error;
    EXPECT_FALSE(job.WritePdf(pdf, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(wxFileExists(pdf));
    wxArrayString left;
    EXPECT_EQ(wxDir::GetAllFiles(folder, &left), 0u);

    error.clear();
    job.SetPageDrawer([](const CPrintPageInfo&) { return true; });
    EXPECT_FALSE(job.WritePdf(folder + "/missing/out.pdf", &error));
    EXPECT_FALSE(error.empty());

    job.SetPageCount(0);
    EXPECT_FALSE(job.WritePdf(pdf, &error));
    EXPECT_FALSE(wxFileExists(pdf));
}

TEST_F(PrintJobTest, PreviewDrawsThroughTheSameCallbackAndTellsWhenItCloses)
{
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner");
    owner->Show();
    std::vector<CPrintPageInfo> seen;
    bool closed = false;
    wxPreviewFrame* frame = nullptr;
    {
        CPrintJob job("Anteprima");
        CPrintPageSetup setup;
        setup.paperSizeMM = wxRealPoint(148, 210); // A5, lying
        setup.orientation = wxLANDSCAPE;
        setup.marginLeftMM = 21;
        job.SetPageSetup(setup);
        job.SetPageCount(2);
        job.SetPageDrawer([&seen](const CPrintPageInfo& info) {
            seen.push_back(info);
            return true;
        });
        frame = job.Preview(owner, "Anteprima", [&closed] { closed = true; }, wxPreviewFrame_NonModal);
    }
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(testenv::PumpUntil([&] { return !seen.empty(); }));
    const CPrintPageInfo& info = seen.front();
    EXPECT_EQ(info.target, PrintTarget::Preview);
    EXPECT_EQ(info.page, 1);
    // The sheet keeps its proportions and the margin its share at the preview's zoom.
    EXPECT_NEAR(double(info.paper.width) / info.paper.height, 210.0 / 148, 0.02);
    EXPECT_NEAR(info.paper.width / info.ppiExact.x, 210 / 25.4, 0.05);
    EXPECT_NEAR(double(info.printable.x - info.paper.x) / info.paper.width, 0.1, 0.01);

    EXPECT_FALSE(closed);
    frame->Close();
    ASSERT_TRUE(testenv::PumpUntil([&] { return closed; }));
    owner->Destroy();
    testenv::PumpEvents();
}

// The page the toolkit's printer writes is the page of the job's own PDF: texts on an opaque
// ground (as the forms draw them) and on a clear one, boxes, in the caller's unit, land where
// the PDF has them, within a millimetre.
TEST_F(PrintJobTest, PrintedPageIsThePdfsPage)
{
    CPrintJob job("Stampa");
    CPrintPageSetup setup;
    setup.paperId = wxPAPER_A4;
    job.SetPageSetup(setup);
    job.SetPageCount(2);
    job.SetPageDrawer([](const CPrintPageInfo& info) {
        info.SetLogicalUnitsPerInch(254, CPrintPageInfo::Origin::Device);
        info.dc.SetFont(PixelFont(42));
        info.dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
        info.dc.SetTextBackground(*wxWHITE);
        info.dc.DrawText(wxString::Format("Pagina%d", info.page), 200, 300);
        info.dc.DrawText("Opaco in basso", 1200, 2600);
        info.dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        info.dc.DrawText("Trasparente", 600, 1500);
        info.dc.DrawRectangle(500, 1400, 800, 200);
        return true;
    });
    ASSERT_TRUE(job.WritePdf(pdf));
    const wxString printed = folder + "/printed.pdf";
    ASSERT_TRUE(testenv::PrintToFile(job, printed));

    EXPECT_EQ(testenv::CompareWordPlaces(pdf, printed), "");
    const auto pages = testenv::ReadPdfWords(printed);
    ASSERT_EQ(pages.size(), 2u);
    const auto* low = pages[1].Find("basso");
    ASSERT_NE(low, nullptr);
    EXPECT_NEAR(low->yMin, 260 * kPointsPerMM, 1.5);
    EXPECT_NEAR(pages[1].height, 297 * kPointsPerMM, 1.0);
}

// The preview opens at a size that shows a whole page, without scrolling, and no larger than
// the screen.
TEST_F(PrintJobTest, PreviewOpensShowingAWholePage)
{
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner");
    owner->Show();
    CPrintJob job("Anteprima");
    CPrintPageSetup setup;
    setup.paperId = wxPAPER_A4;
    job.SetPageSetup(setup);
    job.SetPageDrawer([](const CPrintPageInfo&) { return true; });
    wxPrintPreview* preview = nullptr;
    job.SetPreviewFrameFactory([&](wxPrintPreview* p, wxWindow* parent, const wxString& title) {
        preview = p;
        return new wxPreviewFrame(p, parent, title);
    });
    wxPreviewFrame* frame = job.Preview(owner, "Anteprima", {}, wxPreviewFrame_NonModal);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(preview, nullptr);
    testenv::PumpEvents();
    wxWindow* canvas = preview->GetCanvas();
    const wxSize shown = canvas->GetClientSize(), whole = canvas->GetVirtualSize();
    EXPECT_LE(whole.x, shown.x);
    EXPECT_LE(whole.y, shown.y);
    EXPECT_GE(preview->GetZoom(), 30); // a page one can read, on the test's 1024-line screen
    const wxRect screen = wxDisplay(0u).GetGeometry();
    EXPECT_TRUE(screen.Contains(frame->GetScreenRect())) << frame->GetScreenRect().x << "," << frame->GetScreenRect().y;
    frame->Close(true);
    testenv::PumpEvents();
    owner->Destroy();
    testenv::PumpEvents();
}

} // namespace
