#include "core/SplashWnd.h"

#include "Gui.h"
#include "TestEnv.h"
#include "win/folders.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <cstdlib>

namespace {

class SplashTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder((testenv::BinaryDir() / "share" / "brivolta").string());
        CSplashWnd::SetSplashEnabled(true);
    }
    void TearDown() override
    {
        if (CSplashWnd::Current())
            CSplashWnd::Current()->CloseSplash();
        CSplashWnd::SetSplashEnabled(false);
        testenv::PumpEvents();
    }
};

TEST(SplashSize, IsTheScreenDividedByTwoAndAHalf)
{
    EXPECT_EQ(CSplashWnd::SplashSize(wxSize(1920, 1080)), wxSize(768, 432));
    EXPECT_EQ(CSplashWnd::SplashSize(wxSize(1280, 1024)), wxSize(512, 409));
}

TEST_F(SplashTest, PaintsTheBandThePictureAndTheTexts)
{
    const wxBitmap picture = CSplashWnd::LoadPicture();
    ASSERT_TRUE(picture.IsOk());
    wxBitmap canvas(512, 409, 24);
    {
        wxMemoryDC dc(canvas);
        CSplashWnd::Paint(dc, canvas.GetSize(), picture);
    }
    if (const char* out = std::getenv("BRIVOLTA_SPLASH_PNG"))
        canvas.SaveFile(out, wxBITMAP_TYPE_PNG);
    const wxImage image = canvas.ConvertToImage();
    // The middle row of the grid is the dark band, and the picture's flame sits in its right part.
    EXPECT_EQ(wxColour(image.GetRed(20, 200), image.GetGreen(20, 200), image.GetBlue(20, 200)), wxColour(54, 73, 105));
    bool flame = false;
    for (int x = 310; x < 510 && !flame; ++x)
        for (int y = 140; y < 270 && !flame; ++y)
            flame = image.GetRed(x, y) > 240 && image.GetBlue(x, y) < 120;
    EXPECT_TRUE(flame);
}

// The picture's grey is transparent, also where the stretching blends it into the picture's
// edges: a red square on grey leaves only the band's colour and blends of red with it.
TEST_F(SplashTest, PictureGreyLeavesNoGreyEdges)
{
    wxImage source(400, 400);
    source.SetRGB(wxRect(0, 0, 400, 400), 192, 192, 192);
    source.SetRGB(wxRect(137, 101, 127, 163), 255, 0, 0);
    wxBitmap canvas(512, 409, 24);
    {
        wxMemoryDC dc(canvas);
        CSplashWnd::Paint(dc, canvas.GetSize(), wxBitmap(source));
    }
    const wxImage image = canvas.ConvertToImage();
    // The picture's area: cells (1,3) and (1,4), rows 137 to 271 and columns 306 to 510.
    int red = 0, grey = 0;
    for (int x = 306; x < 510; ++x)
        for (int y = 138; y < 271; ++y) {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            red += r > 200 && g < 30;
            grey += g > 75 || b > 107;
        }
    EXPECT_GT(red, 1000);
    EXPECT_EQ(grey, 0);
}

TEST_F(SplashTest, ClickClosesItAndIsConsumed)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    frame->Show();
    CSplashWnd::ShowSplashScreen(frame);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    EXPECT_TRUE(CSplashWnd::Current()->IsShown());

    wxMouseEvent move(wxEVT_MOTION);
    EXPECT_FALSE(CSplashWnd::FilterAppMessage(move));
    EXPECT_NE(CSplashWnd::Current(), nullptr);

    wxMouseEvent click(wxEVT_LEFT_DOWN);
    EXPECT_TRUE(CSplashWnd::FilterAppMessage(click));
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_FALSE(CSplashWnd::FilterAppMessage(click)); // nothing left to close: the click goes on
    frame->Destroy();
}

TEST_F(SplashTest, TimerClosesIt)
{
    CSplashWnd::ShowSplashScreen(nullptr);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    EXPECT_TRUE(testenv::PumpUntil([] { return CSplashWnd::Current() == nullptr; }));
}

TEST_F(SplashTest, DisabledShowsNothing)
{
    CSplashWnd::SetSplashEnabled(false);
    CSplashWnd::ShowSplashScreen(nullptr);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

} // namespace
