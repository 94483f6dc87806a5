// The map of Italy: creation from the program folder, scrolling step by step, markers drawn
// and found under the mouse, and the shipped picture with the script that makes it.
#include "ItalyWnd.h"

#include "Gui.h"
#include "TestEnv.h"
#include "TestFrame.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

// The map is larger than the 200 × 150 window of the fixture in both directions, so both scroll
// bars have a way to go.
constexpr int kMapWidth = 400;
constexpr int kMapHeight = 300;
// Mid grey passes neither the test for red nor the one for dark pixels, so the ground cannot be
// taken for a marker or its number.
const wxColour kGround(128, 128, 128);

// A program folder named by the profile, "Italia.jpg" in it when asked for.
class ProgramFolder {
public:
    explicit ProgramFolder(bool bWithMap = true)
    {
        // The profile is shared by the whole program. Each folder installs a new one, so a
        // directory set by an earlier test does not carry over.
        SetAppProfile(std::make_unique<CProfile>());
        // m_dir is usable here although it is declared last, since members are constructed before
        // the constructor's body runs.
        GetAppProfile().WriteProfileString("Settings", "Directory", m_dir.path().string() + "/");
        if (bWithMap) {
            wxImage image(kMapWidth, kMapHeight);
            image.SetRGB(wxRect(0, 0, kMapWidth, kMapHeight), kGround.Red(), kGround.Green(), kGround.Blue());
            EXPECT_TRUE(image.SaveFile((m_dir / "Italia.jpg").string(), wxBITMAP_TYPE_JPEG));
        }
    }
    std::filesystem::path operator/(const std::string& name) const { return m_dir / name; }

private:
    testenv::TempDir m_dir{"program"};
};

bool IsRed(const wxImage& image, int x, int y)
{
    // The limits leave room for softened edges: a pixel need not be pure red, but white, black and
    // the grey ground fail.
    return image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 80 && image.GetBlue(x, y) < 80;
}

TEST(ItalyMapCreation, FailsWithoutAPictureAndLeavesNoWindow)
{
    testenv::CTestFrame frame;
    const size_t nChildren = frame.GetChildren().size();

    {
        ProgramFolder folder(false);
        CItalyWnd map;
        // Objects on the stack are enough while creation is expected to fail, as no window then
        // passes to the frame.
        EXPECT_FALSE(map.Create(&frame, 101, wxRect()));
        EXPECT_EQ(map.GetHandle(), nullptr);
        EXPECT_FALSE(map.GetMap().IsOk());
    }
    {
        ProgramFolder folder;
        // The picture exists this time, but an empty directory must give an empty file name and
        // not a path relative to the working directory.
        GetAppProfile().WriteProfileString("Settings", "Directory", "");
        EXPECT_TRUE(CItalyWnd::MapFile().empty());
        CItalyWnd map;
        EXPECT_FALSE(map.Create(&frame, 101, wxRect()));
    }
    {
        // Not a JPEG picture at all.
        ProgramFolder folder(false);
        testenv::WriteFile(folder / "Italia.jpg", "not a picture");
        CItalyWnd map;
        EXPECT_FALSE(map.Create(&frame, 101, wxRect()));
    }
    // After three failed attempts the frame has as many children as before, so no half-created
    // window stays behind.
    EXPECT_EQ(frame.GetChildren().size(), nChildren);

    // The folder's value may lack its trailing separator.
    ProgramFolder folder;
    const wxString withSlash = GetAppProfile().GetProfileString("Settings", "Directory");
    // Cuts the last character, the slash that ProgramFolder wrote; MapFile has to put the
    // separator back.
    GetAppProfile().WriteProfileString("Settings", "Directory", withSlash.Left(withSlash.length() - 1));
    EXPECT_EQ(CItalyWnd::MapFile(), wxString((folder / "Italia.jpg").string()));
    auto* map = new CItalyWnd;
    ASSERT_TRUE(map->Create(&frame, 101, wxRect(0, 0, 100, 80)));
    EXPECT_EQ(map->GetMap().GetSize(), wxSize(kMapWidth, kMapHeight));
    EXPECT_EQ(map->GetId(), 101);
}

class ItalyMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Recording is switched on before the map exists, so messages are caught from its creation
        // on. MoveTo clears the list before each of its own events.
        frame.RecordMessages(WM_UPDATEPOS);
        map = new CItalyWnd;
        ASSERT_TRUE(map->Create(&frame, 101, wxRect(0, 0, 200, 150)));
        testenv::PumpEvents();
        // Borders and scroll bars can take a part of the 200 × 150 pixels that depends on the
        // platform. The tests therefore calculate their limits from the real client size.
        client = map->GetClientSize();
        ASSERT_GT(client.GetWidth(), 100);
        ASSERT_GT(client.GetHeight(), 80);
    }

    void Scroll(wxEventType type, int orientation, int position = 0)
    {
        wxScrollWinEvent event(type, position, orientation);
        event.SetEventObject(map);
        // The event goes straight to the window's handlers and is finished on return, so the new
        // position can be read without pumping events.
        map->ProcessWindowEvent(event);
    }
    void ScrollTo(int x, int y)
    {
        Scroll(wxEVT_SCROLLWIN_THUMBRELEASE, wxHORIZONTAL, x);
        Scroll(wxEVT_SCROLLWIN_THUMBRELEASE, wxVERTICAL, y);
        // The positions must lie within the scroll limits, or the map clamps them and this fails.
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(map->GetScrollX(), x);
        ASSERT_EQ(map->GetScrollY(), y);
    }
    // The message the parent got for the mouse at this client point.
    testenv::CTestFrame::Message MoveTo(int x, int y)
    {
        frame.ClearMessages();
        wxMouseEvent move(wxEVT_MOTION);
        move.SetPosition(wxPoint(x, y));
        move.SetEventObject(map);
        map->ProcessWindowEvent(move);
        // One mouse move must give exactly one message, also when no marker is under the cursor.
        EXPECT_EQ(frame.GetMessages().size(), 1u);
        // The 99s match no expected value, so a missing message shows up as a failure in the
        // caller as well.
        return frame.GetMessages().empty() ? testenv::CTestFrame::Message{0, 99, 99} : frame.GetMessages().back();
    }
    void AddMarker(int x, int y, int number, COLORREF colour)
    {
        // The three arrays belong together by index and must grow in step; an entry lacking in one
        // of them makes the marker incomplete.
        map->m_aMarkerPos.emplace_back(x, y);
        map->m_aMarkerNum.push_back(number);
        map->m_aMarkerColor.push_back(colour);
    }
    wxImage Picture(const std::string& name)
    {
        wxBitmap picture(client);
        {
            wxMemoryDC dc(picture);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            map->Draw(dc, client);
        }
        // The bitmap is free again here, as the device context ended with the scope above.
        EXPECT_FALSE(testenv::SavePicture(picture, name).empty());
        return picture.ConvertToImage();
    }

    // The order of the members matters: the folder is made first and destroyed last, so the
    // picture is there for as long as the frame and its map live.
    ProgramFolder folder;
    testenv::CTestFrame frame;
    // Not deleted by the fixture: the frame destroys its child windows.
    CItalyWnd* map = nullptr;
    wxSize client;
};

TEST_F(ItalyMap, ScrollsStepByStep)
{
    // The furthest position puts the map's last pixel at the edge of the view: with a client width
    // of 185 it is 400 - 185 = 215.
    const int nMaxX = kMapWidth - client.GetWidth();
    const int nMaxY = kMapHeight - client.GetHeight();
    EXPECT_EQ(map->GetScrollRange(wxHORIZONTAL), kMapWidth);
    EXPECT_EQ(map->GetScrollThumb(wxHORIZONTAL), client.GetWidth());
    EXPECT_EQ(map->GetScrollRange(wxVERTICAL), kMapHeight);
    EXPECT_EQ(map->GetScrollThumb(wxVERTICAL), client.GetHeight());

    // The steps build on each other, so their order matters. A line is 20 pixels across and 30
    // down, and a page is the client size. With a client width of 185, a page down from 20 gives
    // 205, the next stops at 215, and a page up returns to 30. A thumb position of 5000 is cut to
    // the limit. The vertical steps start from 0, untouched by the horizontal ones.
    struct Step {
        wxEventType type;
        int orientation;
        int position;
        int expected;
    } steps[] = {
        {wxEVT_SCROLLWIN_LINEUP, wxHORIZONTAL, 0, 0},  // already at the start
        {wxEVT_SCROLLWIN_LINEDOWN, wxHORIZONTAL, 0, 20},
        {wxEVT_SCROLLWIN_LINEDOWN, wxHORIZONTAL, 0, 40},
        {wxEVT_SCROLLWIN_LINEUP, wxHORIZONTAL, 0, 20},
        {wxEVT_SCROLLWIN_PAGEDOWN, wxHORIZONTAL, 0, std::min(20 + client.GetWidth(), nMaxX)},
        {wxEVT_SCROLLWIN_PAGEDOWN, wxHORIZONTAL, 0, nMaxX},
        {wxEVT_SCROLLWIN_LINEDOWN, wxHORIZONTAL, 0, nMaxX}, // already at the limit
        {wxEVT_SCROLLWIN_PAGEUP, wxHORIZONTAL, 0, nMaxX - client.GetWidth() > 0 ? nMaxX - client.GetWidth() : 0},
        {wxEVT_SCROLLWIN_THUMBTRACK, wxHORIZONTAL, 77, 77},
        {wxEVT_SCROLLWIN_THUMBRELEASE, wxHORIZONTAL, 5000, nMaxX},
        {wxEVT_SCROLLWIN_TOP, wxHORIZONTAL, 0, 0},
        {wxEVT_SCROLLWIN_BOTTOM, wxHORIZONTAL, 0, nMaxX},
        {wxEVT_SCROLLWIN_LINEDOWN, wxVERTICAL, 0, 30},
        {wxEVT_SCROLLWIN_LINEDOWN, wxVERTICAL, 0, 60},
        {wxEVT_SCROLLWIN_LINEUP, wxVERTICAL, 0, 30},
        {wxEVT_SCROLLWIN_PAGEUP, wxVERTICAL, 0, 0},
        {wxEVT_SCROLLWIN_PAGEDOWN, wxVERTICAL, 0, std::min(client.GetHeight(), nMaxY)},
        {wxEVT_SCROLLWIN_THUMBTRACK, wxVERTICAL, 33, 33},
        {wxEVT_SCROLLWIN_BOTTOM, wxVERTICAL, 0, nMaxY},
        {wxEVT_SCROLLWIN_PAGEDOWN, wxVERTICAL, 0, nMaxY},
        {wxEVT_SCROLLWIN_TOP, wxVERTICAL, 0, 0},
    };
    for (const Step& s : steps) {
        Scroll(s.type, s.orientation, s.position);
        const bool bHorizontal = s.orientation == wxHORIZONTAL;
        EXPECT_EQ(bHorizontal ? map->GetScrollX() : map->GetScrollY(), s.expected)
            << "step " << (&s - steps);
        // The scroll bar itself must show the same position as the map, also after a value was
        // clamped.
        EXPECT_EQ(map->GetScrollPos(s.orientation), s.expected) << "step " << (&s - steps);
    }
}

TEST_F(ItalyMap, AResizeReturnsToTheTopLeftCorner)
{
    ScrollTo(50, 60);
    map->SetSize(180, 140);
    // The new size may arrive only with later events, so the test waits until the client area has
    // really changed before it reads anything.
    ASSERT_TRUE(testenv::PumpUntil([&] { return map->GetClientSize() != client; }));
    testenv::PumpEvents();
    client = map->GetClientSize();
    EXPECT_EQ(map->GetScrollX(), 0);
    EXPECT_EQ(map->GetScrollY(), 0);
    EXPECT_EQ(map->GetScrollPos(wxHORIZONTAL), 0);
    EXPECT_EQ(map->GetScrollThumb(wxHORIZONTAL), client.GetWidth());
    EXPECT_EQ(map->GetScrollThumb(wxVERTICAL), client.GetHeight());
    // Page steps follow the new size.
    Scroll(wxEVT_SCROLLWIN_PAGEDOWN, wxVERTICAL);
    // A whole page fits: the window is at most 140 high, so the limit is at least 300 - 140 = 160.
    EXPECT_EQ(map->GetScrollY(), client.GetHeight());
}

TEST_F(ItalyMap, AMarkerIsDrawnOnlyWhenItsCentreIsInView)
{
    const COLORREF red = RGB(255, 0, 0);
    // Markers are placed in map coordinates, and the view shows them less the scroll position:
    // (140, 100) appears at (40, 50), (103, 80) at (3, 30) and (96, 70) at (-4, 20).
    ScrollTo(100, 50);
    AddMarker(140, 100, 7, red);                             // well inside: at (40, 50)
    AddMarker(103, 80, 1, red);                              // centre just inside the left edge
    AddMarker(96, 70, 2, red);                               // centre just left of the view
    AddMarker(160, 50 + client.GetHeight() + 3, 3, red);     // centre just below the view
    const wxImage image = Picture("italy-markers");

    // Six pixels from the centre is still disc but clear of the number; twelve pixels is outside
    // the disc.
    EXPECT_TRUE(IsRed(image, 40 - 6, 50));
    EXPECT_TRUE(IsRed(image, 40 + 6, 50));
    EXPECT_TRUE(IsRed(image, 40, 50 - 6));
    EXPECT_FALSE(IsRed(image, 40 - 12, 50));
    // The number is written in black inside the disc.
    bool bDark = false;
    for (int x = 40 - 4; x <= 40 + 4; ++x)
        for (int y = 50 - 5; y <= 50 + 5; ++y)
            bDark = bDark || (image.GetRed(x, y) < 100 && image.GetGreen(x, y) < 100);
    EXPECT_TRUE(bDark);

    // Clipped at the edge, but drawn.
    EXPECT_TRUE(IsRed(image, 0, 30));
    EXPECT_TRUE(IsRed(image, 6, 30));
    // Its disc would reach into view, but its centre is outside: nothing.
    for (int x = 0; x < 5; ++x)
        EXPECT_FALSE(IsRed(image, x, 20)) << x;
    for (int y = client.GetHeight() - 5; y < client.GetHeight(); ++y)
        EXPECT_FALSE(IsRed(image, 60, y)) << y;
    // The picture itself, one to one.
    EXPECT_NEAR(image.GetRed(120, 10), kGround.Red(), 8);
}

TEST_F(ItalyMap, UpdatePosNamesTheFirstMarkerUnderTheCursor)
{
    // The sensitive area is a square from 8 pixels before the centre to 7 after it. For the marker
    // at 50 that is x 42 to 57, so 58 already belongs to the second marker, whose square runs from
    // 47 to 62.
    AddMarker(50, 40, 1, RGB(255, 255, 255));
    AddMarker(55, 40, 2, RGB(228, 225, 80)); // overlaps the first
    AddMarker(120, 90, 3, RGB(146, 190, 143));

    // wParam is 0 for a hit and 1 for none. lParam is the marker's index in the arrays, not the
    // number written on it, and is 0 when nothing is hit, so wParam has to be looked at first.
    struct Case {
        int x, y;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        {50, 40, 0, 0},  {56, 40, 0, 0}, {42, 32, 0, 0}, {57, 47, 0, 0}, // both squares: the lower index
        {58, 40, 0, 1},  {62, 47, 0, 1}, {63, 40, 1, 0},                // only the second; then right of both
        {41, 40, 1, 0},  {50, 48, 1, 0}, {120, 90, 0, 2}, {5, 5, 1, 0},
    };
    for (const Case& c : cases) {
        const auto message = MoveTo(c.x, c.y);
        EXPECT_EQ(message.message, WM_UPDATEPOS);
        EXPECT_EQ(message.wParam, c.wParam) << c.x << "," << c.y;
        EXPECT_EQ(message.lParam, c.lParam) << c.x << "," << c.y;
    }

    // Scrolled: the cursor plus the scroll positions.
    ScrollTo(40, 30);
    // (80, 60) plus the scroll position (40, 30) is (120, 90), the third marker. In the same way
    // (50, 40) becomes (90, 70), where there is none, and (10, 10) becomes (50, 40), the first.
    auto message = MoveTo(80, 60);
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_EQ(message.lParam, 2);
    message = MoveTo(50, 40);
    EXPECT_EQ(message.wParam, 1u);
    message = MoveTo(10, 10);
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_EQ(message.lParam, 0);
}

TEST_F(ItalyMap, UnequalArraysPaintAndHoverOnlyCompleteMarkers)
{
    map->m_aMarkerPos = {{30, 30}, {70, 30}, {110, 30}};
    map->m_aMarkerNum = {1, 2};
    map->m_aMarkerColor = {RGB(255, 0, 0)};
    // The shortest array sets the count: three positions, two numbers and one colour make one
    // complete marker.
    EXPECT_EQ(map->GetMarkerCount(), 1u);

    const wxImage image = Picture("italy-unequal-arrays");
    EXPECT_TRUE(IsRed(image, 24, 30));
    EXPECT_FALSE(IsRed(image, 64, 30));
    EXPECT_EQ(MoveTo(30, 30).lParam, 0);
    // The second position has a number but no colour, so it is neither drawn nor found by the
    // mouse.
    EXPECT_EQ(MoveTo(70, 30).wParam, 1u);
    EXPECT_EQ(MoveTo(110, 30).wParam, 1u);

    // Through the window's own paint as well.
    map->Refresh();
    map->Update();
    testenv::PumpEvents();
    // Now the colours are the longest array and the numbers are empty, so even the marker that was
    // complete before disappears.
    map->m_aMarkerColor = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 255, 0), RGB(0, 0, 0)};
    map->m_aMarkerNum.clear();
    EXPECT_EQ(map->GetMarkerCount(), 0u);
    map->Refresh();
    map->Update();
    EXPECT_EQ(MoveTo(30, 30).wParam, 1u);
}

// The map the program ships, in the build tree's program folder as an install puts it.
std::filesystem::path ShippedMap()
{
    return testenv::BinaryDir() / "share" / "brivolta" / "Italia.jpg";
}

TEST(ItalyShippedMap, LoadsAndScrollsInTheProvinceDialogsArea)
{
    ASSERT_TRUE(std::filesystem::exists(ShippedMap()));
    // A modest file, larger than the province dialog's map area (about 660 × 380 pixels).
    EXPECT_LT(std::filesystem::file_size(ShippedMap()), 300u * 1024);
    // The profile points at the build tree's own folder, so Create loads the shipped picture and
    // not a grey one made by ProgramFolder.
    SetAppProfile(std::make_unique<CProfile>());
    GetAppProfile().WriteProfileString("Settings", "Directory", ShippedMap().parent_path().string() + "/");

    testenv::CTestFrame frame;
    frame.SetClientSize(700, 440);
    auto* map = new CItalyWnd;
    ASSERT_TRUE(map->Create(&frame, 101, wxRect(0, 0, 660, 380)));
    EXPECT_GT(map->GetMap().GetWidth(), 800);
    EXPECT_GT(map->GetMap().GetHeight(), 800);

    // Milano, Bergamo, Torino, Venezia and Roma where make_italia.py puts them; Roma is out of view.
    map->m_aMarkerPos = {{255, 225}, {293, 198}, {135, 270}, {507, 228}, {520, 619}};
    map->m_aMarkerNum = {57, 12, 3, 0, 99};
    map->m_aMarkerColor = {RGB(146, 190, 143), RGB(228, 225, 80), RGB(255, 255, 255), RGB(255, 255, 255),
                           RGB(146, 190, 143)};
    testenv::PumpEvents();
    const wxSize client = map->GetClientSize();
    wxBitmap picture(client);
    {
        wxMemoryDC dc(picture);
        // No clearing is needed before this: the picture is larger than the client area in both
        // directions and covers the bitmap.
        map->Draw(dc, client);
    }
    EXPECT_FALSE(testenv::SavePicture(picture, "italy-shipped").empty());
}

bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    // An unset PATH yields a null pointer, which is replaced by an empty list; the program then
    // counts as not found.
    wxStringTokenizer folders(path ? path : "", ":");
    while (folders.HasMoreTokens()) {
        const std::filesystem::path file = std::filesystem::path(folders.GetNextToken().ToStdString()) / program;
        if (access(file.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

// The script kept beside the picture renders the same picture again (only where its tools,
// GMT with its coastline and border data, are installed).
TEST(ItalyShippedMap, TheScriptGivesTheSamePictureAgain)
{
    const std::filesystem::path script = testenv::SourceDir() / "sharedcontrols" / "res" / "map" / "make_italia.py";
    // This is checked before the tools are, so a lost script fails the test even where the
    // rendering is skipped.
    ASSERT_TRUE(std::filesystem::exists(script));
    if (!OnPath("gmt") || !OnPath("python3"))
        GTEST_SKIP() << "GMT is not installed";

    testenv::TempDir dir("render");
    const std::string output = (dir / "Italia.jpg").string();
    // The arguments go to the program as an array, so paths with blanks need no quoting. The array
    // must end in a null pointer, and the strings belong to script and output, which outlive the
    // call.
    const char* argv[] = {"python3", script.c_str(), output.c_str(), nullptr};
    ASSERT_EQ(wxExecute(const_cast<char**>(argv), wxEXEC_SYNC | wxEXEC_NOEVENTS), 0);

    wxImage rendered(wxString(output), wxBITMAP_TYPE_JPEG);
    wxImage shipped(wxString(ShippedMap().string()), wxBITMAP_TYPE_JPEG);
    ASSERT_TRUE(rendered.IsOk());
    ASSERT_TRUE(shipped.IsOk());
    // The loop below walks both buffers with one index, so different sizes must stop the test
    // here.
    ASSERT_EQ(rendered.GetSize(), shipped.GetSize());
    // Another version of the tools may smooth edges a little differently: a few pixels may differ.
    const unsigned char* a = rendered.GetData();
    const unsigned char* b = shipped.GetData();
    // Three bytes for each pixel. The cast makes the multiplication run in size_t instead of int.
    const size_t nBytes = static_cast<size_t>(rendered.GetWidth()) * rendered.GetHeight() * 3;
    size_t nDiffering = 0;
    for (size_t i = 0; i < nBytes; ++i)
        if (std::abs(int(a[i]) - int(b[i])) > 24)
            ++nDiffering;
    // The count is of single colour values, not pixels, and must stay under a thousandth of them:
    // a picture of 900 × 900 has 2,430,000 values and may differ in at most 2,429.
    EXPECT_LT(nDiffering, nBytes / 1000);
}

} // namespace
