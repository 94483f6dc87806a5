// Printing the template: the PDF holds the paper colour inside the margins and the objects at
// their places, and nothing of the screen's aids (grid, bands, labels, background picture); the
// preview tells the frame to hide its bars and to show them again when it closes.
#include "DesignerHost.h"

#include "Gui.h"
#include "PdfText.h"
#include "TestEnv.h"

#include "print/PrintJob.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/print.h>
#include <wx/utils.h>

namespace designer {
namespace {

// The first page of the PDF as a picture of 72 pixels per inch (one pixel per point).
wxImage Rasterize(const wxString& pdf, const wxString& stem)
{
    const wchar_t* argv[] = {L"pdftoppm", L"-r", L"72", L"-png", L"-singlefile", pdf.wc_str(), stem.wc_str(), nullptr};
    if (wxExecute(const_cast<wchar_t**>(argv), wxEXEC_SYNC | wxEXEC_NOEVENTS) != 0)
        return wxImage();
    wxImage image;
    image.LoadFile(stem + ".png", wxBITMAP_TYPE_PNG);
    return image;
}

wxColour At(const wxImage& image, double x, double y)
{
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    return wxColour(image.GetRed(ix, iy), image.GetGreen(ix, iy), image.GetBlue(ix, iy));
}

TEST_F(DesignerTest, PdfShowsPaperInsideTheMarginsAndTheObjectsOnly)
{
    OpenTemplate(kList);
    view->SetGrid(true);
    doc->SetPaperColor(RGB(255, 250, 200));
    auto image = std::make_unique<wxImage>(40, 40);
    image->SetRGB(wxRect(0, 0, 40, 40), 0, 0, 255);
    doc->SetBackgroundImage(std::move(image));
    auto* text = new CDrawRect(RECT{-200, 300, 200, 200});
    text->m_nShape = SHAPE_TEXT;
    text->m_strText = "Prova";
    text->m_bPen = FALSE;
    doc->Add(text);
    AddRect(100, -300, 300, -400); // filled red

    testenv::TempDir dir("pdf");
    const wxString pdf = wxString((dir.path() / "modello.pdf").string());
    wxString error;
    ASSERT_TRUE(view->WritePdf(pdf, &error)) << error;

    const std::vector<testenv::PdfPage> pages = testenv::ReadPdfWords(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const testenv::PdfPage& page = pages[0];
    const SIZE size = doc->GetSize();
    EXPECT_NEAR(page.width, size.cx * 0.72, 2);
    EXPECT_NEAR(page.height, size.cy * 0.72, 2);
    // Document units to PDF points: origin at the page's centre, y up, 0.72 points a unit.
    auto px = [&](LONG x) { return (size.cx / 2.0 + x) * 0.72; };
    auto py = [&](LONG y) { return (size.cy / 2.0 - y) * 0.72; };
    const testenv::PdfWord* word = page.Find("Prova");
    ASSERT_NE(word, nullptr);
    EXPECT_GE(word->xMin, px(-200) - 1);
    EXPECT_LE(word->xMax, px(200) + 1);
    EXPECT_GE(word->yMin, py(300) - 1);
    EXPECT_LE(word->yMax, py(200) + 1);
    for (const char* label : {"Intestazione", "Corpo", "Piè", "Documento"})
        EXPECT_EQ(page.Find(label), nullptr) << label;

    const wxImage picture = Rasterize(pdf, wxString((dir.path() / "modello").string()));
    ASSERT_TRUE(picture.IsOk());
    const RECT pr = view->GetPrintableRect();
    // Paper inside the margins, where the grid, the bands and the picture would be on screen.
    EXPECT_EQ(At(picture, px(pr.left + 10), py(0) + 3), wxColour(255, 250, 200));
    RECT header, footer;
    ASSERT_TRUE(view->GetBandRects(header, footer));
    EXPECT_EQ(At(picture, px(0), py(header.top - 2)), wxColour(255, 250, 200));
    // Outside the margins the sheet stays blank.
    EXPECT_EQ(At(picture, px(pr.left) - 10, py(0)), wxColour(255, 255, 255));
    // The filled object at its place.
    EXPECT_EQ(At(picture, px(200), py(-350)), wxColour(200, 30, 30));
}

TEST_F(DesignerTest, PreviewHidesTheFrameBarsAndShowsThemAgainWhenClosed)
{
    OpenTemplate(kCard);
    frame->messages.clear();
    Command(CModelliView::ID_FILE_PRINT_PREVIEW);
    using Pair = std::pair<WPARAM, LPARAM>;
    EXPECT_EQ(frame->Got(WM_SHOWPREVIEWBAR), (std::vector<Pair>{{1, 0}, {2, 0}}));
    wxPreviewFrame* preview = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* p = dynamic_cast<wxPreviewFrame*>(w))
            preview = p;
    ASSERT_NE(preview, nullptr);
    preview->Close(true);
    ASSERT_TRUE(testenv::PumpUntil([&] { return frame->Got(WM_SHOWPREVIEWBAR).size() == 4; }));
    EXPECT_EQ(frame->Got(WM_SHOWPREVIEWBAR), (std::vector<Pair>{{1, 0}, {2, 0}, {1, 1}, {2, 1}}));
}

} // namespace
} // namespace designer
