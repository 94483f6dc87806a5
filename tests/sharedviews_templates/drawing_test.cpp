// Each shape drawn into a PDF through the document mapping lands at its place: the page is
// read back as text with positions (pdftotext -bbox) and as a picture (pdftoppm).
#include "DocMapping.h"
#include "DrawObj.h"
#include "ModelliDoc.h"

#include "Gui.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/dcgraph.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/regex.h>
#include <wx/utils.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// An A4 template page at 72 points per inch: PDF points are the device pixels.
const SIZE kPage{827, 1169};
const CDocMapping kMapping = CDocMapping::ForPage(kPage, 72, 72);

struct Word {
    wxString text;
    double xMin, yMin, xMax, yMax;
};

class DrawingTest : public testing::Test {
protected:
    void SetUp() override
    {
        base = wxFileName::CreateTempFileName("draw");
        wxRemoveFile(base);
        pdf = base + ".pdf";
    }
    void TearDown() override
    {
        for (const wxString& f : {pdf, base + ".html", base + ".png"})
            if (wxFileExists(f))
                wxRemoveFile(f);
    }

    // Draws the objects of the document into the PDF, one page.
    void Render(CModelliDoc& doc)
    {
        const double w = kPage.cx * 72.0 / 100, h = kPage.cy * 72.0 / 100;
        cairo_surface_t* surface = cairo_pdf_surface_create(pdf.utf8_str(), w, h);
        cairo_t* cr = cairo_create(surface);
        {
            wxGraphicsContext* gc = wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr);
            wxGCDC dc(gc);
            doc.Draw(dc, kMapping);
        }
        cairo_destroy(cr);
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
    }

    // A tool run with its arguments as they are, without a shell, waited for.
    static long Run(const std::vector<wxString>& args)
    {
        std::vector<const wchar_t*> argv;
        for (const wxString& a : args)
            argv.push_back(a.wc_str());
        argv.push_back(nullptr);
        return wxExecute(argv.data(), wxEXEC_SYNC | wxEXEC_NOEVENTS);
    }

    std::vector<Word> Words()
    {
        const wxString html = base + ".html";
        EXPECT_EQ(Run({"pdftotext", "-bbox", pdf, html}), 0);
        wxString text;
        wxFFile(html).ReadAll(&text);
        std::vector<Word> words;
        wxRegEx re("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
        while (re.Matches(text)) {
            Word w;
            re.GetMatch(text, 1).ToCDouble(&w.xMin);
            re.GetMatch(text, 2).ToCDouble(&w.yMin);
            re.GetMatch(text, 3).ToCDouble(&w.xMax);
            re.GetMatch(text, 4).ToCDouble(&w.yMax);
            w.text = re.GetMatch(text, 5);
            words.push_back(w);
            size_t start, len;
            re.GetMatch(&start, &len, 0);
            text = text.Mid(start + len);
        }
        return words;
    }

    wxImage Picture()
    {
        EXPECT_EQ(Run({"pdftoppm", "-r", "72", "-png", "-singlefile", pdf, base}), 0);
        wxImage image;
        EXPECT_TRUE(image.LoadFile(base + ".png", wxBITMAP_TYPE_PNG));
        return image;
    }

    wxString base;
    wxString pdf;
};

CDrawRect* Shape(CModelliDoc& doc, SHAPE_KIND kind, RECT position, COLORREF pen, COLORREF fill = 0, bool filled = false)
{
    auto* obj = new CDrawRect(position);
    obj->m_nShape = kind;
    obj->m_logpen = LOGPEN{PS_SOLID, POINT{3, 3}, pen};
    obj->m_bBrush = filled;
    obj->m_logbrush = LOGBRUSH{BS_SOLID, fill, 0};
    doc.Add(obj);
    return obj;
}

bool Near(const wxImage& image, wxPoint at, COLORREF colour)
{
    // Anti-aliased edges: a pixel within two of the point close to the colour.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int x = at.x + dx, y = at.y + dy;
            if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
                continue;
            if (std::abs(image.GetRed(x, y) - GetRValue(colour)) < 60 &&
                std::abs(image.GetGreen(x, y) - GetGValue(colour)) < 60 &&
                std::abs(image.GetBlue(x, y) - GetBValue(colour)) < 60)
                return true;
        }
    return false;
}

bool White(const wxImage& image, wxPoint at)
{
    return image.GetRed(at.x, at.y) > 240 && image.GetGreen(at.x, at.y) > 240 && image.GetBlue(at.x, at.y) > 240;
}

TEST_F(DrawingTest, ShapesLandAtTheirPlace)
{
    CModelliDoc doc;
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 160, 0);
    // Upper left quarter: a red frame; upper right: a blue-filled ellipse; lower left: a green
    // rising line; lower right: a filled polygon (a triangle).
    Shape(doc, SHAPE_RECTANGLE, RECT{-350, 500, -100, 300}, red);
    Shape(doc, SHAPE_ELLIPSE, RECT{100, 500, 350, 300}, blue, blue, true);
    Shape(doc, SHAPE_LINE, RECT{-350, -500, -100, -300}, green);
    Shape(doc, SHAPE_ROUNDRECT, RECT{-350, 100, -100, -100}, red)->m_roundness = POINT{60, 60};
    auto* poly = new CDrawPoly(RECT{});
    poly->m_logpen = LOGPEN{PS_SOLID, POINT{2, 2}, blue};
    poly->m_bBrush = TRUE;
    poly->m_logbrush = LOGBRUSH{BS_SOLID, blue, 0};
    for (POINT p : {POINT{100, -500}, POINT{350, -500}, POINT{225, -300}})
        poly->AddPoint(p);
    doc.Add(poly);
    Render(doc);
    const wxImage image = Picture();
    ASSERT_TRUE(image.IsOk());
    ASSERT_NEAR(image.GetWidth(), 595, 1);

    auto at = [](LONG x, LONG y) { return kMapping.DocToDevice(x, y); };
    // The frame: its sides red, its inside and its surroundings white.
    EXPECT_TRUE(Near(image, at(-350, 400), red));
    EXPECT_TRUE(Near(image, at(-225, 500), red));
    EXPECT_TRUE(White(image, at(-225, 400)));
    EXPECT_TRUE(White(image, at(-225, 530)));
    // The ellipse: filled at its centre, white at the corners of its box.
    EXPECT_TRUE(Near(image, at(225, 400), blue));
    EXPECT_TRUE(White(image, at(110, 490)));
    // The line rises from lower left to upper right: on it, not on the other diagonal.
    EXPECT_TRUE(Near(image, at(-225, -400), green));
    EXPECT_TRUE(Near(image, at(-330, -480), green));
    EXPECT_TRUE(White(image, at(-330, -320)));
    // The round rectangle: its corner cut away, its side drawn.
    EXPECT_TRUE(White(image, at(-349, 99)));
    EXPECT_TRUE(Near(image, at(-350, 0), red));
    // The triangle: filled near its base, white beside its apex.
    EXPECT_TRUE(Near(image, at(225, -480), blue));
    EXPECT_TRUE(White(image, at(130, -320)));
}

// A stored font height no face is made at (a damaged file) leaves its object undrawn, frame
// and all, and never reaches the toolkit (whose size would wrap); the others are drawn.
TEST_F(DrawingTest, ObjectWhoseFontHeightIsOutOfRangeIsNotDrawn)
{
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    auto at = [](LONG x, LONG y) { return kMapping.DocToDevice(x, y); };
    for (const LONG height : {LONG{-10000000}, LONG{INT32_MIN}, LONG{10000000}, LONG{-2779}}) {
        CModelliDoc doc;
        Shape(doc, SHAPE_RECTANGLE, RECT{-300, 400, -100, 200}, blue, blue, true);
        for (const SHAPE_KIND kind : {SHAPE_TEXT, SHAPE_RECTANGLE}) {
            const LONG top = kind == SHAPE_TEXT ? 400 : 100;
            CDrawRect* damaged = Shape(doc, kind, RECT{0, top, 300, top - 200}, red);
            damaged->m_strText = "Guasto";
            damaged->m_logfont.lfHeight = height;
        }
        Render(doc);
        for (const Word& w : Words())
            EXPECT_NE(w.text, "Guasto") << height;
        const wxImage image = Picture();
        EXPECT_TRUE(Near(image, at(-200, 300), blue)) << height;
        EXPECT_TRUE(White(image, at(0, 300))) << height;   // the text's frame
        EXPECT_TRUE(White(image, at(0, 0))) << height;     // the rectangle's
    }
    // A large height that a face can be made at is drawn.
    CModelliDoc doc;
    CDrawRect* big = Shape(doc, SHAPE_TEXT, RECT{-400, 500, 400, -500}, red);
    SetFaceName(big->m_logfont, "Liberation Sans");
    big->m_strText = "G";
    big->m_logfont.lfHeight = -500;
    Render(doc);
    const std::vector<Word> words = Words();
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].text, "G");
}

TEST_F(DrawingTest, FieldTextWrapsInsideItsRectangleUpright)
{
    CModelliDoc doc;
    auto* field = Shape(doc, SHAPE_FIELD, RECT{-300, 200, 0, 0}, RGB(0, 0, 0));
    SetFaceName(field->m_logfont, "Liberation Sans");
    field->m_logfont.lfHeight = -20;
    field->m_strText = "Impianto termico della caldaia murale a condensazione";
    auto* label = Shape(doc, SHAPE_TEXT, RECT{100, -300, 400, -350}, RGB(0, 0, 0));
    SetFaceName(label->m_logfont, "Liberation Sans");
    label->m_logfont.lfHeight = -20;
    label->m_strText = "Totale";
    Render(doc);
    const std::vector<Word> words = Words();

    const wxRect box = kMapping.DocToDevice(RECT{-300, 200, 0, 0});
    std::vector<Word> fieldWords;
    for (const Word& w : words)
        if (w.text != "Totale")
            fieldWords.push_back(w);
    ASSERT_EQ(fieldWords.size(), 7u);
    EXPECT_EQ(fieldWords[0].text, "Impianto");
    EXPECT_EQ(fieldWords[6].text, "condensazione");
    double lastY = 0;
    int lines = 0;
    for (const Word& w : fieldWords) {
        EXPECT_GE(w.xMin, box.x - 0.5) << w.text;
        EXPECT_LE(w.xMax, box.x + box.width + 0.5) << w.text;
        EXPECT_GE(w.yMin, box.y - 0.5) << w.text;
        EXPECT_LE(w.yMax, box.y + box.height + 0.5) << w.text;
        EXPECT_LT(w.xMin, w.xMax); // upright, read left to right
        if (w.yMin > lastY + 1) {
            ++lines;
            lastY = w.yMin;
        }
    }
    EXPECT_GE(lines, 2); // wrapped
    // The first word starts at the top left of the field, two units in.
    EXPECT_NEAR(fieldWords[0].xMin, box.x + 2 * 0.72, 1.5);
    EXPECT_NEAR(fieldWords[0].yMin, box.y, 4);
    // The text field's word in its own rectangle.
    const wxRect labelBox = kMapping.DocToDevice(RECT{100, -300, 400, -350});
    bool found = false;
    for (const Word& w : words)
        if (w.text == "Totale") {
            found = true;
            EXPECT_TRUE(labelBox.Contains(wxPoint(int(w.xMin + 1), int(w.yMin + 1))));
        }
    EXPECT_TRUE(found);
}

} // namespace
