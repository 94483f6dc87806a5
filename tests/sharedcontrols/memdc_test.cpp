// Off-screen painting: what reaches the target through CMemDCEx is what direct drawing would
// have put there, inside its area only; printing targets are drawn on directly.
#include "MemDCEx.h"

#include "Gui.h"
#include "TestEnv.h"
#include "TestFrame.h"

#include <gtest/gtest.h>
#include <wx/cmndata.h>
#include <wx/dcmemory.h>
#include <wx/dcps.h>
#include <wx/ffile.h>
#include <wx/image.h>
#include <wx/scrolwin.h>

#include <functional>

namespace {

const wxColour kCanvas(0, 0, 255);   // the target before painting
const wxColour kBackground(*wxWHITE); // the target's background brush

// A scene in logical coordinates: a filled square and a line across the whole target.
void DrawScene(wxDC& dc)
{
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxRED_BRUSH);
    dc.DrawRectangle(40, 40, 60, 50);
    dc.SetPen(wxPen(*wxGREEN, 3));
    dc.DrawLine(0, 70, 400, 70);
}

wxBitmap Canvas(const wxSize& size)
{
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(kCanvas));
    dc.Clear();
    return bitmap;
}

struct PaintSetup {
    const char* name;
    std::function<void(wxDC&)> prepare; // mapping and clipping of the target
    std::optional<wxRect> area;         // the rectangle given, in logical units
};

// Paints the scene through CMemDCEx on one target and directly (after the background fill of
// the area) on another, both prepared alike; returns the two pictures and the area's device box.
void PaintBoth(const PaintSetup& setup, wxImage& buffered, wxImage& direct, wxRect& deviceArea)
{
    const wxSize size(300, 200);
    wxBitmap first = Canvas(size);
    {
        wxMemoryDC target(first);
        target.SetBackground(wxBrush(kBackground));
        setup.prepare(target);
        CMemDCEx dc(&target, setup.area ? &*setup.area : nullptr);
        EXPECT_TRUE(dc.IsBuffered());
        const wxRect area = dc.GetRect();
        deviceArea = wxRect(wxPoint(target.LogicalToDeviceX(area.x), target.LogicalToDeviceY(area.y)),
                            wxPoint(target.LogicalToDeviceX(area.GetRight() + 1) - 1,
                                    target.LogicalToDeviceY(area.GetBottom() + 1) - 1));
        DrawScene(*dc);
    }
    buffered = first.ConvertToImage();

    wxBitmap second = Canvas(size);
    {
        wxMemoryDC target(second);
        setup.prepare(target);
        wxDCClipper clip(target, wxRect(target.DeviceToLogicalX(deviceArea.x), target.DeviceToLogicalY(deviceArea.y),
                                        target.DeviceToLogicalXRel(deviceArea.width),
                                        target.DeviceToLogicalYRel(deviceArea.height)));
        target.SetBrush(wxBrush(kBackground));
        target.SetPen(*wxTRANSPARENT_PEN);
        target.DrawRectangle(-10000, -10000, 20000, 20000);
        DrawScene(target);
    }
    direct = second.ConvertToImage();
}

wxColour Pixel(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST(MemDCEx, CopiesOnlyItsAreaWhereItWasDrawn)
{
    const PaintSetup setups[] = {
        {"whole target", [](wxDC&) {}, std::nullopt},
        {"clip box of a partial repaint", [](wxDC& dc) { dc.SetClippingRegion(50, 30, 120, 80); }, std::nullopt},
        {"given rectangle", [](wxDC&) {}, wxRect(20, 60, 100, 50)},
        // A scrolled view's paint: the device origin moved by the scroll position.
        {"scrolled", [](wxDC& dc) {
             dc.SetDeviceOrigin(-30, -45);
             dc.SetClippingRegion(40, 50, 150, 100);
         }, std::nullopt},
        // Tenths of a millimetre: logical units larger than pixels.
        {"lometric", [](wxDC& dc) { dc.SetMapMode(wxMM_LOMETRIC); }, wxRect(100, 150, 300, 250)},
    };
    for (const PaintSetup& setup : setups) {
        SCOPED_TRACE(setup.name);
        wxImage buffered, direct;
        wxRect area;
        PaintBoth(setup, buffered, direct, area);
        ASSERT_FALSE(area.IsEmpty());
        int differences = 0, outside = 0;
        for (int y = 0; y < buffered.GetHeight(); ++y)
            for (int x = 0; x < buffered.GetWidth(); ++x) {
                const wxColour got = Pixel(buffered, x, y);
                // Edges may round either way.
                wxRect inner = area;
                inner.Deflate(1);
                wxRect outer = area;
                outer.Inflate(1);
                if (inner.Contains(x, y))
                    differences += got != Pixel(direct, x, y);
                else if (!outer.Contains(x, y))
                    outside += got != kCanvas;
            }
        EXPECT_EQ(differences, 0);
        EXPECT_EQ(outside, 0);
    }
}

TEST(MemDCEx, ScrolledWindowPaintLandsWhereDrawn)
{
    auto* frame = new testenv::CTestFrame;
    auto* window = new wxScrolledWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(200, 150));
    window->SetScrollbars(10, 10, 100, 100);
    window->Scroll(3, 4); // 30, 40 pixels
    frame->Layout();
    testenv::PumpEvents();

    wxBitmap bitmap = Canvas(wxSize(200, 150));
    {
        wxMemoryDC target(bitmap);
        target.SetBackground(wxBrush(kBackground));
        window->DoPrepareDC(target);
        target.SetClippingRegion(30, 40, 200, 150); // the visible part, in scrolled coordinates
        CMemDCEx dc(&target);
        EXPECT_EQ(dc.GetRect(), wxRect(30, 40, 200, 150));
        dc->SetPen(*wxTRANSPARENT_PEN);
        dc->SetBrush(*wxRED_BRUSH);
        dc->DrawRectangle(80, 90, 20, 20); // 50, 50 on screen
    }
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(Pixel(image, 55, 55), *wxRED);
    EXPECT_EQ(Pixel(image, 45, 55), kBackground);
    EXPECT_EQ(Pixel(image, 85, 95), kBackground);
    frame->Destroy();
    testenv::PumpEvents();
}

TEST(MemDCEx, PostScriptIsDrawnDirectly)
{
    testenv::TempDir dir;
    const wxString file = (dir / "out.ps").string();
    wxPrintData print;
    print.SetFilename(file);
    print.SetPrintMode(wxPRINT_MODE_FILE);
    {
        wxPostScriptDC ps(print);
        ASSERT_TRUE(ps.IsOk());
        ASSERT_TRUE(ps.StartDoc("prova"));
        ps.StartPage();
        ps.SetFont(*wxNORMAL_FONT);
        {
            const wxRect area(10, 10, 200, 100);
            CMemDCEx dc(&ps, &area);
            EXPECT_FALSE(dc.IsBuffered());
            EXPECT_EQ(&*dc, static_cast<wxDC*>(&ps));
            dc->DrawText("Diretto alla stampante", 20, 20);
        }
        ps.EndPage();
        ps.EndDoc();
    }
    wxString content;
    ASSERT_TRUE(wxFFile(file).ReadAll(&content));
    EXPECT_NE(content.Find("Diretto alla stampante"), wxNOT_FOUND);
}

// Through the library's header.
TEST(MemDCEx, BlendColor)
{
    struct Case {
        COLORREF first, second;
        int percent;
        COLORREF expected;
    };
    const Case cases[] = {
        {RGB(255, 0, 0), RGB(0, 0, 255), 100, RGB(255, 0, 0)},
        {RGB(255, 0, 0), RGB(0, 0, 255), 0, RGB(0, 0, 255)},
        {RGB(200, 100, 50), RGB(100, 50, 25), 50, RGB(150, 75, 37)},
        {RGB(255, 255, 255), RGB(128, 128, 128), 80, RGB(229, 229, 229)},
        {RGB(10, 20, 30), RGB(160, 160, 160), 90, RGB(25, 34, 43)},
        {RGB(255, 255, 255), RGB(0, 0, 0), 150, RGB(255, 255, 255)}, // limited to 255
        {RGB(0, 0, 0), RGB(255, 255, 255), 150, RGB(0, 0, 0)},       // and to 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlendColor(c.first, c.second, c.percent), c.expected) << c.percent;
}

} // namespace
