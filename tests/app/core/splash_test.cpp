#include "SplashWnd.h"

#include "Gui.h"
#include "TestEnv.h"
#include "win/folders.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

namespace {

class SplashTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder((testenv::SourceDir() / "app" / "res").string());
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
