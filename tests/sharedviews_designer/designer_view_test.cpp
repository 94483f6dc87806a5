// The designer view on screen: what it shows without a template and for card and list
// templates (painted into a bitmap, colours sampled), the band drags, the grid setting, page
// setup and the scanner's background picture.
#include "DesignerHost.h"

#include "EventCallback.h"
#include "ScanDlg.h"

#include "Gui.h"
#include "TestEnv.h"

#include "utl/Color.h"
#include "utl/Link.h"
#include "win/profile.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/utils.h>

namespace designer {
namespace {

// Read from the system at run time, so the expected colours follow whatever theme the tests run
// under.
wxColour Sys(wxSystemColour index)
{
    return wxSystemSettings::GetColour(index);
}

// Passes the system colour through AdjustColor by way of a COLORREF and back, so that the result
// can be compared with a sampled pixel.
wxColour Adjusted(wxSystemColour index, int percent, int percent2)
{
    const wxColour c = Sys(index);
    const COLORREF a = AdjustColor(RGB(c.Red(), c.Green(), c.Blue()), percent, percent2);
    return wxColour(GetRValue(a), GetGValue(a), GetBValue(a));
}

// Pixels of the area that are not the colour (text drawn over a plain background).
int CountOther(const wxBitmap& bitmap, const wxRect& area, const wxColour& colour)
{
    // Converted once for the whole count, as a bitmap's pixels can't be read directly. The area
    // has to lie inside the bitmap: nothing here clips it.
    const wxImage image = bitmap.ConvertToImage();
    int n = 0;
    for (int y = area.y; y < area.GetBottom(); ++y)
        for (int x = area.x; x < area.GetRight(); ++x)
            if (wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) != colour)
                ++n;
    return n;
}

wxColour Paper(const CModelliDoc* doc)
{
    const COLORREF c = doc->GetPaperColor();
    return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
}

TEST_F(DesignerTest, WithoutATemplateOnlyTheWorkspaceShowsAndCommandsAreOff)
{
    // Added with no template open, so a count of zero foreign pixels below also proves that the
    // object isn't painted.
    AddRect(-100, 100, 100, -100); // even objects stay hidden
    const wxBitmap picture = Paint();
    testenv::SavePicture(picture, "designer-empty");
    const wxImage image = picture.ConvertToImage();
    EXPECT_EQ(CountOther(picture, wxRect(0, 0, image.GetWidth(), image.GetHeight()), Sys(wxSYS_COLOUR_APPWORKSPACE)), 0);

    for (int id : {CModelliView::ID_OLE_INSERT_NEW, CModelliView::ID_EDIT_SELECT_ALL, CModelliView::ID_EDIT_CLEAR, CModelliView::ID_EDIT_COPY, CModelliView::ID_EDIT_CUT, CModelliView::ID_EDIT_PASTE,
                   CModelliView::ID_FILE_PRINT, CModelliView::ID_FILE_PRINT_DIRECT, CModelliView::ID_FILE_PRINT_PREVIEW, CModelliView::ID_FILE_PAGE_SETUP})
        EXPECT_FALSE(IsEnabled(id)) << id;
    // These two stay available with no template, unlike the commands in the list above.
    EXPECT_TRUE(IsEnabled(CModelliView::ID_MODELLO_PROPERTIES));
    EXPECT_TRUE(IsEnabled(wxID_HELP));
    EXPECT_EQ(SendMessage(view->GetCanvas(), WM_UPDATETITLE), 1);
    EXPECT_EQ(doc->GetTitle(), "Nessun Modello Aperto");
}

TEST_F(DesignerTest, CardTemplateShowsDocumentoAndNoBands)
{
    OpenTemplate(kCard);
    const wxBitmap picture = Paint();
    testenv::SavePicture(picture, "designer-card");
    // Document units, with y growing upwards; DocToClient turns the rectangle into window pixels,
    // where y grows downwards.
    const RECT pr = view->GetPrintableRect();
    const wxRect printable = view->DocToClient(pr);
    const wxColour paper = Paper(doc);

    // Workspace beside the page, the page's shadow colour in the margins, paper inside them.
    const wxRect page = view->DocToClient(RECT{-doc->GetSize().cx / 2, doc->GetSize().cy / 2, doc->GetSize().cx / 2,
                                               -doc->GetSize().cy / 2});
    // The three samples go from outside to inside: 20 pixels right of the page, 10 pixels in from
    // its left edge and so still in the margin, then 10 pixels inside the printable corner.
    EXPECT_EQ(Pixel(picture, wxPoint(page.GetRight() + 20, page.y + 50)), Sys(wxSYS_COLOUR_APPWORKSPACE));
    EXPECT_EQ(Pixel(picture, wxPoint(page.x + 10, page.y + 300)), Adjusted(wxSYS_COLOUR_BTNSHADOW, 50, 0));
    EXPECT_EQ(Pixel(picture, printable.GetTopLeft() + wxPoint(10, 10)), paper);

    // "Documento" in the middle; no band where a list's header would be.
    const wxPoint centre(printable.x + printable.width / 2, printable.y + printable.height / 2);
    // Counting pixels that differ from the paper shows that some text is there without depending
    // on the shape of the font's glyphs.
    EXPECT_GT(CountOther(picture, wxRect(centre - wxPoint(80, 15), wxSize(160, 30)), paper), 20);
    const wxColour grey = Adjusted(wxSYS_COLOUR_GRAYTEXT, 50, 0);
    const wxImage image = picture.ConvertToImage();
    // One pixel of the exact grey is enough, since smoothed glyph edges may blend with the paper.
    // Both loops stop at the first hit.
    bool greyText = false;
    for (int x = centre.x - 80; x < centre.x + 80 && !greyText; ++x)
        for (int y = centre.y - 15; y < centre.y + 15 && !greyText; ++y)
            greyText = wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) == grey;
    EXPECT_TRUE(greyText);
    // One fifth down the printable height, where a list's header band lies by default. With top
    // 500 and bottom -500 this gives 500 - 200 = 300, and the sample is taken at 298, just below
    // the line.
    const LONG y1 = pr.top - static_cast<LONG>((pr.top - pr.bottom) * 0.2f);
    EXPECT_EQ(Pixel(picture, view->DocToClient(POINT{0, y1 - 2})), paper);
    RECT header, footer;
    EXPECT_FALSE(view->GetBandRects(header, footer));
}

TEST_F(DesignerTest, ListTemplateShowsBothBandsAndTheThreeLabels)
{
    OpenTemplate(kList);
    const wxBitmap picture = Paint();
    testenv::SavePicture(picture, "designer-list");
    const wxColour paper = Paper(doc);
    RECT header, footer;
    ASSERT_TRUE(view->GetBandRects(header, footer));
    const wxColour highlight = Sys(wxSYS_COLOUR_HIGHLIGHT);
    for (const RECT& band : {header, footer}) {
        // As y grows upwards, top - 2 lies just inside the band, below its upper edge.
        const wxColour c = Pixel(picture, view->DocToClient(POINT{0, band.top - 2}));
        EXPECT_NE(c, paper);
        // A shade of the highlight colour: its strongest channel stays the strongest.
        const int hi[3] = {highlight.Red(), highlight.Green(), highlight.Blue()};
        const int got[3] = {c.Red(), c.Green(), c.Blue()};
        // Index of the strongest channel. For a highlight of (0, 120, 215) it is 2, so blue must
        // be the strongest in the band too. On a tie max_element takes the first.
        const int maxHi = static_cast<int>(std::max_element(hi, hi + 3) - hi);
        EXPECT_EQ(static_cast<int>(std::max_element(got, got + 3) - got), maxHi);
    }
    const RECT pr = view->GetPrintableRect();
    // Text in each of the three areas: between the top and the header, the bands, the footer and the bottom.
    for (LONG y : {(pr.top + header.top) / 2, (header.top + footer.top) / 2, (footer.top + pr.bottom) / 2}) {
        // Halfway across the printable area; y is the middle of one of the three areas, so each
        // label is looked for where it should be centred.
        const wxPoint c = view->DocToClient(POINT{(pr.left + pr.right) / 2, y});
        EXPECT_GT(CountOther(picture, wxRect(c - wxPoint(80, 12), wxSize(160, 24)), paper), 20) << y;
    }
}

TEST_F(DesignerTest, GridShowsOnlyWhenSetAndInsideThePrintableArea)
{
    OpenTemplate(kCard);
    view->SetGrid(true);
    const wxBitmap picture = Paint();
    const RECT pr = view->GetPrintableRect();
    const wxColour fine = Adjusted(wxSYS_COLOUR_BTNSHADOW, 80, 0);
    // A vertical fine line at left + 10 units.
    const wxPoint onLine = view->DocToClient(POINT{pr.left + 10, (pr.top + pr.bottom) / 2 + 5});
    // The same point is sampled with the grid on and then off, so only the grid can account for
    // the difference.
    EXPECT_EQ(Pixel(picture, onLine), fine);
    view->SetGrid(false);
    EXPECT_EQ(Pixel(Paint(), onLine), Paper(doc));
}

// A paint draws the grid only over the area the window asks for, and its lines lie exactly
// where a paint of the whole window puts them.
TEST_F(DesignerTest, GridPaintedPieceByPieceMatchesTheWholePaint)
{
    OpenTemplate(kList);
    view->SetGrid(true);
    const wxBitmap whole = Paint();
    const wxImage wholeImage = whole.ConvertToImage();
    // One piece starts at the window's corner, the others at uneven offsets, so the grid lines
    // enter each at a different place. The whole picture must be at least 410 by 1077 pixels, or
    // the last piece (401 + 9, 777 + 300) would reach outside it.
    for (const wxRect& piece : {wxRect(137, 211, 203, 151), wxRect(0, 0, 31, 17), wxRect(401, 777, 9, 300)}) {
        wxBitmap bitmap(piece.width, piece.height, 24);
        {
            // The inner block ends the DC's life before the bitmap is converted; until then the
            // bitmap is still selected into it.
            wxMemoryDC dc(bitmap);
            CDocMapping mapping = view->GetMapping();
            // Moves the origin so that the piece's top left lands on pixel (0, 0) of the small
            // bitmap: what the whole paint has at (137, 211) is drawn at (0, 0) for the first
            // piece.
            mapping.SetOrigin(mapping.GetOrigin() - piece.GetTopLeft());
            // The area to paint is given in the small bitmap's own pixels, so it starts at (0, 0)
            // and has just the piece's size.
            view->DrawPage(dc, mapping, wxRect(piece.GetSize()), false);
        }
        const wxImage image = bitmap.ConvertToImage();
        int differ = 0;
        for (int y = 0; y < piece.height; ++y)
            for (int x = 0; x < piece.width; ++x)
                if (image.GetRed(x, y) != wholeImage.GetRed(piece.x + x, piece.y + y) ||
                    image.GetGreen(x, y) != wholeImage.GetGreen(piece.x + x, piece.y + y) ||
                    image.GetBlue(x, y) != wholeImage.GetBlue(piece.x + x, piece.y + y))
                    ++differ;
        EXPECT_EQ(differ, 0) << piece.x << "," << piece.y;
    }
}

TEST_F(DesignerTest, HelpOpensTheDesignerVideo)
{
    std::vector<wxString> opened;
    // Stands in for the real launcher: the address is recorded and no browser starts. Returning
    // true reports a successful launch.
    SetAddressLauncher([&opened](const wxString& address) {
        opened.push_back(address);
        return true;
    });
    Command(wxID_HELP);
    // The launcher holds a reference to the local vector, so it has to be removed before the test
    // ends.
    SetAddressLauncher(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].EndsWith("/video/viewmovie.php?idmovie=5")) << opened[0];
}

// ---- bands ------------------------------------------------------------------------------------

TEST_F(DesignerTest, BandDragsStopAtTheirLimitsAndModifyOnlyOnRelease)
{
    OpenTemplate(kList);
    RECT header, footer;
    ASSERT_TRUE(view->GetBandRects(header, footer));
    const RECT pr = view->GetPrintableRect();
    // Positive, because y grows upwards. Band positions are fractions of this height measured from
    // the top.
    const LONG h = pr.top - pr.bottom;

    // targetY is where the pointer is dragged to, in document units; expected is the fraction at
    // which the band must end up.
    struct Case {
        bool header;
        LONG targetY;
        float expected;
    };
    // With top 500 and a height of 1000, the third case drags the header to -200, a fraction of
    // 0.7, and it stops at 0.4. The cases run in order on one document, each starting where the
    // previous one left the bands.
    const Case cases[] = {
        {true, pr.top + 50, 0.05f},                             // above the top: stops at 5 %
        {true, pr.top - static_cast<LONG>(h * 0.3f), 0.3f},     // free in between
        {true, pr.top - static_cast<LONG>(h * 0.7f), 0.4f},     // too low: 40 %
        {false, pr.top - static_cast<LONG>(h * 0.3f), 0.6f},    // footer too high: 60 %
        {false, pr.bottom - 50, 0.95f},                         // below the bottom: 95 %
    };
    for (const Case& c : cases) {
        doc->Modify(false);
        // Read again for each case, since the case before has moved a band.
        ASSERT_TRUE(view->GetBandRects(header, footer));
        const RECT& band = c.header ? header : footer;
        const wxPoint on = Client(0, band.top - 2);
        // A move without the button comes first, so that the view notices the band under the
        // pointer before the press.
        Mouse(wxEVT_MOTION, on);
        EXPECT_EQ(c.header ? view->IsOverHeaderBand() : view->IsOverFooterBand(), true);
        Mouse(wxEVT_LEFT_DOWN, on, true);
        Mouse(wxEVT_MOTION, Client(0, c.targetY), true);
        const float f = c.header ? doc->m_fHeader : doc->m_fFooter;
        EXPECT_NEAR(f, c.expected, 0.002f) << c.targetY;
        // The fraction already follows the pointer during the drag, but the document counts as
        // modified only after the button is released.
        EXPECT_FALSE(doc->IsModified());
        // The one case that isn't stopped by a limit, so there the pointer stays where it was
        // dragged. The exact float comparison holds because both sides come from the same literal.
        if (c.expected != 0.3f) {
            // The pointer went back onto the band where it stopped.
            const wxPoint expected =
                view->GetCanvas()->ClientToScreen(Client(0, pr.top - static_cast<LONG>(c.expected * h)));
            // Screen coordinates, which is why the expected point goes through ClientToScreen. One
            // pixel is allowed for rounding.
            const wxPoint pointer = wxGetMousePosition();
            EXPECT_NEAR(pointer.y, expected.y, 1);
        }
        Mouse(wxEVT_LEFT_UP, Client(0, c.targetY));
        EXPECT_TRUE(doc->IsModified());
    }
}

TEST_F(DesignerTest, DoubleClickOnABandResetsItAndObjectsSelectedBlockTheDrag)
{
    OpenTemplate(kList);
    // Both values are moved away from 0.2 and 0.8 first; otherwise the reset would leave nothing
    // to see.
    doc->m_fHeader = 0.3f;
    doc->m_fFooter = 0.7f;
    RECT header, footer;
    ASSERT_TRUE(view->GetBandRects(header, footer));
    // The list copies both rectangles, taken before any reset, so the footer is clicked where it
    // lay at the start.
    for (const RECT& band : {header, footer}) {
        doc->Modify(false);
        Mouse(wxEVT_MOTION, Client(0, band.top - 2));
        DoubleClick(Client(0, band.top - 2));
        EXPECT_TRUE(doc->IsModified());
    }
    EXPECT_FLOAT_EQ(doc->m_fHeader, 0.2f);
    EXPECT_FLOAT_EQ(doc->m_fFooter, 0.8f);

    // With an object selected the band is an ordinary place: no drag.
    CDrawRect* obj = AddRect(-300, -200, -200, -300);
    view->Select(obj);
    // The resets have moved both bands, so the old rectangles no longer apply.
    ASSERT_TRUE(view->GetBandRects(header, footer));
    Mouse(wxEVT_MOTION, Client(0, header.top - 2));
    EXPECT_FALSE(view->IsOverHeaderBand());
    // The target lies 198 units lower on the page, so a drag that was taken would raise the
    // fraction above 0.2.
    Drag(Client(0, header.top - 2), Client(0, header.top - 200));
    EXPECT_FLOAT_EQ(doc->m_fHeader, 0.2f);
}

TEST_F(DesignerTest, BandsFollowAMarginChangeWithoutARepaint)
{
    OpenTemplate(kList);
    // Margins are kept in hundredths of a millimetre, so this is 60 mm.
    doc->m_rectMargins.top = 6000; // the printable area starts lower; nothing repainted yet
    RECT header, footer;
    ASSERT_TRUE(view->GetBandRects(header, footer));
    // The band is looked for at its new place, so hit testing can't rely on positions remembered
    // from the last paint.
    Mouse(wxEVT_MOTION, Client(0, header.top - 2));
    EXPECT_TRUE(view->IsOverHeaderBand());
}

// ---- grid setting, page setup -------------------------------------------------------------------

class GridSettingTest : public DesignerTest {
protected:
    // Written before the view exists, so the false from GetGrid at the start of the test comes
    // from the stored setting.
    void BeforeCreate() override { GetAppProfile().WriteProfileInt("Settings", "Grid", 0); }
};

TEST_F(GridSettingTest, GridFlagRoundTripsThroughTheProfile)
{
    EXPECT_FALSE(view->GetGrid());
    view->SetGrid(true);
    // Destroy only schedules the deletion of a top-level window; PumpEvents lets it happen, and
    // with it the saving of the setting. The view goes with the frame, so the pointer is cleared
    // at once.
    single->GetFrame()->Destroy();
    view = nullptr;
    testenv::PumpEvents();
    // The default of 7 is neither 0 nor 1, so a missing entry can't pass for a stored one.
    EXPECT_EQ(GetAppProfile().GetProfileInt("Settings", "Grid", 7), 1);
}

TEST_F(DesignerTest, PageSetupChangesMarginsAndPageSizeAndMarksTheDocument)
{
    OpenTemplate(kCard);
    wxPoint shownTopLeft, shownBottomRight;
    // Takes the dialog's place: it records the margins offered, puts in new ones and returns true
    // as if confirmed with OK. wxWidgets gives these margins in millimetres.
    view->pageSetup = [&](wxPageSetupDialogData& data) {
        shownTopLeft = data.GetMarginTopLeft();
        shownBottomRight = data.GetMarginBottomRight();
        data.SetMarginTopLeft(wxPoint(10, 15));
        data.SetMarginBottomRight(wxPoint(20, 25));
        data.SetPaperId(wxPAPER_A3);
        return true;
    };
    ASSERT_TRUE(IsEnabled(CModelliView::ID_FILE_PAGE_SETUP));
    Command(CModelliView::ID_FILE_PAGE_SETUP);
    EXPECT_EQ(shownTopLeft, wxPoint(25, 20));
    EXPECT_EQ(shownBottomRight, wxPoint(20, 20));
    // Millimetres become hundredths: 10 gives 1000. In the top left point x is the left margin and
    // y the top one; in the bottom right point x is the right and y the bottom.
    EXPECT_EQ(doc->m_rectMargins.left, 1000);
    EXPECT_EQ(doc->m_rectMargins.top, 1500);
    EXPECT_EQ(doc->m_rectMargins.right, 2000);
    EXPECT_EQ(doc->m_rectMargins.bottom, 2500);
    // A3 is 297 by 420 mm, and the page size is in hundredths of an inch: 297 / 25.4 * 100 =
    // 1169.3 and 420 / 25.4 * 100 = 1653.5, rounded to 1169 and 1654.
    EXPECT_EQ(doc->GetSize().cx, 1169);
    EXPECT_EQ(doc->GetSize().cy, 1654);
    EXPECT_EQ(view->GetPageSize().cy, 1654);
    EXPECT_TRUE(doc->IsModified());

    // Cancel changes nothing.
    doc->Modify(false);
    // With no function set, the command ends like a cancelled dialog, so the margins from the
    // first run must remain.
    view->pageSetup = nullptr;
    Command(CModelliView::ID_FILE_PAGE_SETUP);
    EXPECT_EQ(doc->m_rectMargins.left, 1000);
    EXPECT_FALSE(doc->IsModified());
}

// ---- scanner ----------------------------------------------------------------------------------

TEST_F(DesignerTest, WithoutAScannerAcquisisciIsOff)
{
    OpenTemplate(kCard);
    // Waits until the scanners have been counted, so that false means none was found and not that
    // the search is still running.
    view->GetScannerEvents()->WaitForCount();
    EXPECT_FALSE(view->CanAcquisisci());
}

class ScannerTest : public DesignerTest {
protected:
    // Selects SANE's test backend, which simulates a scanner, before the view is created and looks
    // for devices.
    void BeforeCreate() override { SaneBackends("test\n"); }
};

TEST_F(ScannerTest, AcquisisciSetsTheBackgroundPicture)
{
    view->GetScannerEvents()->WaitForCount();
    // The scanner count is already known here, so only the lack of a template keeps the command
    // off.
    EXPECT_FALSE(view->CanAcquisisci()); // no template yet
    OpenTemplate(kCard);
    ASSERT_TRUE(view->CanAcquisisci());
    // Must be set up before Acquisisci, which shows the dialog modally and doesn't return until it
    // has closed.
    testenv::DriveNextModal<CScanDlg>(hook, [](CScanDlg& scan) {
        // OK is clicked only once the dialog is idle. A failed ASSERT leaves just this lambda, not
        // the test.
        ASSERT_TRUE(testenv::PumpUntil([&] { return !scan.IsBusy(); }));
        EXPECT_TRUE(testenv::ClickButton(&scan, wxID_OK));
        // The dialog may stay open after the click while the picture is acquired, hence the long
        // limit of 60 seconds.
        EXPECT_TRUE(testenv::PumpUntil([&] { return !scan.IsModal(); }, std::chrono::seconds(60)));
    });
    view->Acquisisci();
    ASSERT_NE(doc->GetBackgroundImage(), nullptr);
    EXPECT_TRUE(doc->GetBackgroundImage()->IsOk());
    EXPECT_TRUE(doc->IsModified());
    // The frame must accept input again after the modal dialog, and no message box may have
    // appeared on the way.
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_TRUE(hook.messages().empty());
}

} // namespace
} // namespace designer
