// The form canvas and the forms' job settings: a page drawn through the print job into a PDF,
// read back with pdftotext (texts, positions, sizes) and rendered at 254 dpi (boxes, marks,
// pens, images), one pixel per form unit.
#include "interventions/forms/FormCanvas.h"
#include "interventions/forms/FormJob.h"

#include "FormsTestKit.h"
#include "PdfText.h"
#include "TestEnv.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <functional>

using formstest::Px;
using formstest::Py;
using forms::CFormCanvas;
using forms::CFormFont;

namespace {

// The height pdftotext gives a word: ascent plus descent of the face, in points.
double CellPoints(int cellUnits)
{
    return cellUnits * formstest::kPointsPerUnit;
}

class FormCanvasTest : public testing::Test {
protected:
    // One A4 page of the forms' job drawn by fn, written to a PDF.
    void WritePage(const std::function<void(CFormCanvas&)>& fn)
    {
        wxPrintData printer;
        forms::CFormJobSettings settings(printer);
        CPrintJob job("Prova");
        settings.ApplyTo(job);
        job.SetPageCount(1);
        job.SetPageDrawer([&](const CPrintPageInfo& info) {
            forms::SetFormMapping(info);
            CFormCanvas canvas(info.dc);
            fn(canvas);
            return true;
        });
        wxString error;
        ASSERT_TRUE(job.WritePdf(pdf, &error)) << error;
    }

    testenv::TempDir dir{"canvas"};
    wxString pdf = wxString((dir / "page.pdf").string());
};

TEST_F(FormCanvasTest, JobForcesA4PortraitAndGivesThePrinterItsSettingsBack)
{
    for (bool portrait : {true, false}) {
        SCOPED_TRACE(portrait);
        wxPrintData printer;
        printer.SetPaperId(wxPAPER_LETTER);
        printer.SetOrientation(wxLANDSCAPE);
        printer.SetNoCopies(2);
        forms::CFormJobSettings settings(printer, portrait);
        CPrintJob job;
        settings.ApplyTo(job);
        EXPECT_EQ(job.GetPrintData().GetPaperId(), wxPAPER_A4);
        EXPECT_EQ(job.GetPrintData().GetOrientation(), portrait ? wxPORTRAIT : wxLANDSCAPE);
        EXPECT_EQ(job.GetPageSetup().paperId, wxPAPER_A4);
        EXPECT_EQ(job.GetPrintData().GetNoCopies(), 2);
        const wxRealPoint mm = job.GetSheetSizeMM();
        EXPECT_NEAR(portrait ? mm.x : mm.y, 210, 0.5);
        EXPECT_NEAR(portrait ? mm.y : mm.x, 297, 0.5);
        // The printer itself is untouched while the job runs and as before afterwards.
        EXPECT_EQ(printer.GetPaperId(), wxPAPER_LETTER);
        settings.Restore(job);
        EXPECT_EQ(printer.GetPaperId(), wxPAPER_LETTER);
        EXPECT_EQ(printer.GetOrientation(), wxLANDSCAPE);
        EXPECT_EQ(printer.GetNoCopies(), 2);
    }
}

TEST_F(FormCanvasTest, TextsLandAtTheirFormPointsInTheirSizes)
{
    WritePage([](CFormCanvas& c) {
        const CFormFont baseRecord(100);
        c.SetFont(c.CreateFont(baseRecord));
        c.Text(600, -150, "Codice");
        CFormFont copy(baseRecord);
        c.SetFont(c.CreateFont(copy.SetHeight(35)));
        c.Text(50, -1020, "Aperture");
        c.SetFont(c.CreateFont(copy.SetHeight(45).SetWeight(700)));
        c.Text(50, -2000, "TITOLO");
        c.SetFont(c.CreateFont(copy.SetHeight(36))); // still bold: the copy keeps its weight
        c.Text(50, -2100, "OSSERVAZIONI:");
        c.SetFont(c.CreateFont(baseRecord));
        c.TextInRect(50, -30, 1950, -60, "ALLEGATO", forms::kSingleLine | forms::kRight | forms::kVCenter);
        c.TextInRect(505, -1700, 695, -1815, "O2", forms::kCenter);
        c.TextInRect(1750, -90, 2000, -140, "Pagina: 1 di 1", forms::kSingleLine | forms::kEndEllipsis);
        c.TextInRect(1000, -400, 1250, -450, "Comune di Sant'Antonio Abate dei Monti", forms::kSingleLine | forms::kEndEllipsis);
        c.TextInRect(55, -1200, 245, -1315, "Temperatura Fumi", forms::kCenter | forms::kWordBreak);
        c.Text(100, -2500, "Valore %s 100%d");
    });
    const auto pages = testenv::ReadPdfWords(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const testenv::PdfPage& p = pages[0];
    EXPECT_NEAR(p.width, 595.3, 0.5);
    EXPECT_NEAR(p.height, 841.9, 0.5);

    struct Expected {
        const char* word;
        int x, y;         // the form point of the word's top-left corner
        double heightPt;  // ascent plus descent
    };
    // 10 pt base: the cell is 1.107 em of Liberation Serif.
    const Expected expected[] = {{"Codice", 600, -150, 10 * 1.107},
                                 {"Aperture", 50, -1020, CellPoints(35)},
                                 {"TITOLO", 50, -2000, CellPoints(45)},
                                 {"OSSERVAZIONI:", 50, -2100, CellPoints(36)},
                                 {"Valore", 100, -2500, 10 * 1.107}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.word);
        const testenv::PdfWord* w = p.Find(e.word);
        ASSERT_NE(w, nullptr);
        EXPECT_NEAR(w->xMin, Px(e.x), 1.0);
        EXPECT_NEAR(w->yMin, Py(e.y), 1.0);
        EXPECT_NEAR(w->yMax - w->yMin, e.heightPt, 0.5);
    }
    // Texts are printed as they are: no format is applied to them.
    ASSERT_NE(p.Find("100%d"), nullptr);
    ASSERT_NE(p.Find("%s"), nullptr);

    const testenv::PdfWord* annex = p.Find("ALLEGATO");
    ASSERT_NE(annex, nullptr);
    EXPECT_NEAR(annex->xMax, Px(1950), 1.0);
    EXPECT_NEAR((annex->yMin + annex->yMax) / 2, Py(-45), 1.0);

    const testenv::PdfWord* o2 = p.Find("O2");
    ASSERT_NE(o2, nullptr);
    EXPECT_NEAR((o2->xMin + o2->xMax) / 2, Px(600), 1.0);
    EXPECT_NEAR(o2->yMin, Py(-1700), 1.0);

    ASSERT_NE(p.Find("Pagina:"), nullptr);
    EXPECT_NEAR(p.Find("Pagina:")->xMin, Px(1750), 1.0);

    // Cut with the dots inside the rectangle.
    const testenv::PdfWord* cut = nullptr;
    for (const auto& w : p.words)
        if (w.text.EndsWith("...") && w.xMin > Px(1000))
            cut = &w;
    ASSERT_NE(cut, nullptr);
    EXPECT_LE(cut->xMax, Px(1250) + 0.5);
    EXPECT_EQ(p.Find("Monti"), nullptr);

    // Broken at the space, each line centred.
    const testenv::PdfWord* temp = p.Find("Temperatura");
    const testenv::PdfWord* fumi = p.Find("Fumi");
    ASSERT_NE(temp, nullptr);
    ASSERT_NE(fumi, nullptr);
    EXPECT_NEAR(fumi->yMin - temp->yMin, 10 * 1.107, 1.0);
    EXPECT_NEAR((temp->xMin + temp->xMax) / 2, Px(150), 1.0);
    EXPECT_NEAR((fumi->xMin + fumi->xMax) / 2, Px(150), 1.0);
}

TEST_F(FormCanvasTest, BoxesMarksPensAndImagesAtTheirPixels)
{
    wxImage black(10, 10);
    black.SetRGB(wxRect(0, 0, 10, 10), 0, 0, 0);
    WritePage([&](CFormCanvas& c) {
        c.SetFont(c.CreateFont(CFormFont(100)));
        c.CheckBox(450, -400, true);
        c.CheckBox(750, -400, false);
        // A box covers what was drawn inside it.
        c.Line(1000, -600, 1200, -600);
        c.Box(1050, -580, 1150, -620);
        // Solid and dotted lines.
        c.Line(100, -800, 900, -800);
        c.SetPen(CFormCanvas::DottedPen());
        c.Line(100, -900, 900, -900);
        c.SetPen(CFormCanvas::SolidPen());
        // Text on an opaque white ground hides the line under it between its letters.
        c.Line(100, -1010, 900, -1010);
        c.Text(100, -1000, "i   i   i   i   i");
        c.Image(black, 1300, -1300, 1635, -1465);
        // Text in a rectangle is clipped to it; what is drawn afterwards is not.
        c.TextInRect(100, -1100, 300, -1150, "WWWWWWWWWWWWWWWWWWWW", forms::kSingleLine);
        c.Text(100, -1200, "WWWW");
    });
    const wxImage page = formstest::RenderPage(pdf, 1);
    ASSERT_TRUE(page.IsOk());
    EXPECT_NEAR(page.GetWidth(), 2100, 1);

    EXPECT_GT(formstest::MarkPixels(page, 450, -400), 40);
    EXPECT_EQ(formstest::MarkPixels(page, 750, -400), 0);
    // The box's border: its left edge at x 750, from y -400 to -435.
    EXPECT_GE(formstest::DarkPixels(page, 749, -402, 752, -433), 31);
    // Nothing of the mark outside the box shrunk by 5.
    EXPECT_EQ(formstest::DarkPixels(page, 452, -402, 455, -433), 0);

    EXPECT_EQ(formstest::DarkPixels(page, 1052, -582, 1148, -618), 0);
    EXPECT_GT(formstest::DarkPixels(page, 1002, -598, 1048, -602), 40);

    const int solid = formstest::DarkPixels(page, 100, -797, 900, -803);
    const int dotted = formstest::DarkPixels(page, 100, -897, 900, -903);
    EXPECT_GE(solid, 790);
    EXPECT_GT(dotted, 150);
    EXPECT_LT(dotted, 500);

    EXPECT_LT(formstest::DarkPixels(page, 100, -1007, 400, -1013), 200);
    EXPECT_GT(formstest::DarkPixels(page, 600, -1007, 900, -1013), 290);

    EXPECT_GT(formstest::DarkPixels(page, 100, -1100, 300, -1150), 500);
    EXPECT_EQ(formstest::DarkPixels(page, 301, -1090, 900, -1160), 0);
    EXPECT_GT(formstest::DarkPixels(page, 100, -1200, 300, -1250), 500);

    EXPECT_GT(formstest::DarkPixels(page, 1300, -1300, 1635, -1465), 335 * 165 - 700);
    EXPECT_EQ(formstest::DarkPixels(page, 1290, -1290, 1645, -1297), 0);
    EXPECT_EQ(formstest::DarkPixels(page, 1640, -1300, 1660, -1465), 0);
}

TEST_F(FormCanvasTest, TheDcGetsItsDrawingToolsBack)
{
    wxBitmap bitmap(200, 200);
    wxMemoryDC dc(bitmap);
    const wxFont font(wxFontInfo(12).FaceName("Liberation Sans"));
    dc.SetFont(font);
    dc.SetPen(wxPen(*wxRED, 3));
    dc.SetBrush(*wxBLUE_BRUSH);
    dc.SetTextForeground(*wxGREEN);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    {
        CFormCanvas c(dc);
        c.SetFont(c.CreateFont(CFormFont(100).SetHeight(45).SetWeight(700)));
        c.SetPen(CFormCanvas::DottedPen());
        c.SetTextColour(wxColour(0, 150, 139));
        c.CheckBox(10, -10, true);
        c.Text(10, -60, "x");
    }
    EXPECT_EQ(dc.GetFont(), font);
    EXPECT_EQ(dc.GetPen().GetColour(), *wxRED);
    EXPECT_EQ(dc.GetPen().GetWidth(), 3);
    EXPECT_EQ(dc.GetBrush().GetColour(), *wxBLUE);
    EXPECT_EQ(dc.GetTextForeground(), *wxGREEN);
    EXPECT_EQ(dc.GetBackgroundMode(), wxBRUSHSTYLE_TRANSPARENT);
}

} // namespace
