// The notification pop-up on a plain frame with a status bar: its place, its picture, and what
// its clicks do (the reminder's message to the frame, a news link, the close area).
#include "plants/InfoDlg.h"
#include "plants/MainMessages.h"

#include "Gui.h"
#include "TestEnv.h"
#include "utl/Link.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/statusbr.h>

#include <vector>

namespace {

// The pop-up sits in the frame's lower right corner, its bottom on the status bar's top. In the
// second row 1500 / 3 = 500 and 1000 / 4 = 250, so left is 1600 - 500 = 1100 and top is 1020 - 250
// = 770. The sizing border of 4 comes off the width alone, after the left edge is set, giving 496.
// In the third row 200 and 100 are raised to 350 and 150, and a border of -1 counts as none.
TEST(InfoDlgPlace, AThirdOfTheFrameWideAQuarterHighAboveTheStatusBar)
{
    const struct {
        wxRect frame;
        int statusTop, sizing;
        wxRect expected;
    } cases[] = {
        {{0, 0, 900, 800}, 770, 0, {550, 570, 350, 200}},    // at least 350 wide
        {{100, 50, 1500, 1000}, 1020, 4, {1100, 770, 496, 250}}, // a third, a quarter; less the sizing frame
        {{0, 0, 600, 400}, 380, -1, {250, 230, 350, 150}},   // at least 150 high; no sizing frame reported
    };
    for (const auto& c : cases)
        EXPECT_EQ(CInfoDlg::PlaceFor(c.frame, wxRect(c.frame.x, c.statusTop, c.frame.width, 20), c.sizing),
                  c.expected)
            << c.frame.width << "x" << c.frame.height;
    // A square of 15 pixels, 20 below the top and 20 short of the right edge: 400 - 20 - 15 = 365.
    EXPECT_EQ(CInfoDlg::CloseArea(wxSize(400, 200)), wxRect(365, 20, 15, 15));
}

class Popup : public testing::Test {
protected:
    // The profile comes first because the news clicks read and write it. The launcher and the
    // sound player are replaced so that no browser opens and nothing is played; the calls are only
    // recorded.
    void SetUp() override
    {
        SetAppProfile(std::make_unique<CProfile>());
        frame = new wxFrame(nullptr, wxID_ANY, "Brivolta", wxPoint(20, 20), wxSize(900, 700));
        frame->CreateStatusBar(2);
        frame->Show();
        info = new CInfoDlg;
        ASSERT_TRUE(info->Create(310, frame));
        EXPECT_FALSE(info->IsShown());
        // The message carries pointers to the two dates, the start in WParam and the end in
        // LParam. They are copied during the call, so the test can look at them after the click
        // has returned.
        frame->Bind(wxEVT_VMR_MESSAGE, [this](VmrMessageEvent& e) {
            asked.emplace_back(*reinterpret_cast<SYSTEMTIME*>(e.GetWParam()),
                               *reinterpret_cast<SYSTEMTIME*>(e.GetLParam()));
            e.SetResult(1);
        }, WM_LISTAISPEZIONI);
        SetAddressLauncher([this](const wxString& address) {
            opened.push_back(address);
            return true;
        });
        CInfoDlg::SetSoundPlayer([this](const wxString& file) { sounds.push_back(file); });
        testenv::PumpEvents();
    }

    // The launcher and the player hold this fixture's address, so they are emptied before it goes.
    // Destroying a frame is put off until events are handled, hence the pump before the profile is
    // taken away.
    void TearDown() override
    {
        SetAddressLauncher({});
        CInfoDlg::SetSoundPlayer({});
        frame->Destroy();
        testenv::PumpEvents();
        SetAppProfile(nullptr);
    }

    // The event is handed straight to the window and handled before this returns, so a test can
    // check the outcome on its next line. The position is relative to the pop-up, not to the
    // screen.
    void Click(const wxPoint& at)
    {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetPosition(at);
        down.SetEventObject(info);
        info->ProcessWindowEvent(down);
    }

    void MoveMouse(const wxPoint& at)
    {
        wxMouseEvent move(wxEVT_MOTION);
        move.SetPosition(at);
        move.SetEventObject(info);
        info->ProcessWindowEvent(move);
    }

    // Fills the fields by hand, as no timer or database runs here. The two dates are the week that
    // a click passes on to the frame.
    void FillReminder()
    {
        info->m_strTitle = "Manutenzioni dimenticate";
        info->m_strText = "Trovate 2 manutenzioni non effettuate e che secondo informazioni riguardanti l'impianto "
                          "andrebbero verificate. Per visualizzare le manutenzioni da effettuare potete fare clic su "
                          "questo avviso!";
        info->m_bReminder = true;
        info->m_bNews = false;
        info->m_nIcon = CInfoDlg::ICON_WARNING;
        info->m_dtStart = COleDateTime(2025, 6, 7, 10, 0, 0);
        info->m_dtEnd = COleDateTime(2025, 6, 14, 10, 0, 0);
        info->SetSize(CInfoDlg::PlaceFor(frame->GetRect(), frame->GetStatusBar()->GetScreenRect(), 0));
    }

    wxFrame* frame = nullptr;
    CInfoDlg* info = nullptr;
    // What the replaced handlers record, in order of arrival. Tests check the sizes as well, to
    // show that a click did nothing more.
    std::vector<std::pair<SYSTEMTIME, SYSTEMTIME>> asked;
    std::vector<wxString> opened;
    std::vector<wxString> sounds;
};

TEST_F(Popup, TheReminderShowsWithItsChimeAndAClickOnTheBodyAsksTheFrameForTheWeek)
{
    FillReminder();
    info->ShowPopup();
    EXPECT_TRUE(info->IsShown());
    EXPECT_EQ(info->GetTitle(), "Manutenzioni dimenticate");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(sounds[0].EndsWith("sounds/info.wav")) << sounds[0];

    // The picture, drawn by its own paint code: background, the warning icon at (10, 20).
    const wxSize size = info->GetClientSize();
    wxBitmap picture(size);
    {
        // The inner block ends the drawing context before the bitmap is saved and converted, since
        // a bitmap should not be read while still selected into one.
        wxMemoryDC dc(picture);
        info->Draw(dc, size);
    }
    testenv::SavePicture(picture, "reminder_popup_alone");
    const wxImage image = picture.ConvertToImage();
    const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK);
    // Compared by red, green and blue (the system colour may carry an alpha of its own).
    auto rgb = [](const wxColour& c) { return (c.Red() << 16) | (c.Green() << 8) | c.Blue(); };
    auto at = [&](int x, int y) { return rgb(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y))); };
    EXPECT_EQ(at(size.x / 2, size.y - 40), rgb(background));
    // Counts the pixels that differ from the background in the 24 by 24 square at (10, 20). More
    // than 50 of the 576 are enough, so the test does not depend on the icon's exact drawing.
    int iconPixels = 0;
    for (int y = 20; y < 44; ++y)
        for (int x = 10; x < 34; ++x)
            iconPixels += at(x, y) != rgb(background);
    EXPECT_GT(iconPixels, 50);
    EXPECT_NE(at(size.x / 2, 10), rgb(background)); // the band

    // The close area lights up under the mouse and goes dark again.
    const wxRect close = CInfoDlg::CloseArea(size);
    // Four pixels into the 15 pixel square is inside it; (40, 100) is well outside and serves as
    // the body in all these tests.
    MoveMouse(close.GetTopLeft() + wxPoint(4, 4));
    EXPECT_TRUE(info->IsCloseHot());
    MoveMouse(wxPoint(40, 100));
    EXPECT_FALSE(info->IsCloseHot());

    Click(wxPoint(40, 100));
    EXPECT_FALSE(info->IsShown());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first.wDay, 7);
    EXPECT_EQ(asked[0].first.wMonth, 6);
    EXPECT_EQ(asked[0].first.wYear, 2025);
    EXPECT_EQ(asked[0].second.wDay, 14);

    // The close area only hides it.
    info->ShowPopup();
    // The area is lit first, so that the check after the click proves that hiding the pop-up also
    // clears the highlight.
    MoveMouse(close.GetTopLeft() + wxPoint(4, 4));
    Click(close.GetTopLeft() + wxPoint(4, 4));
    EXPECT_FALSE(info->IsShown());
    EXPECT_FALSE(info->IsCloseHot());
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(Popup, ANewsItemOpensItsLinkOnlyAsAnHttpsAddress)
{
    // NewsInfo holds the number of the last item followed. It starts at 4, so that a stored 5 can
    // be told from no change.
    GetAppProfile().WriteProfileInt("Application", "NewsInfo", 4);
    info->m_strTitle = wxString::FromUTF8("Novità");
    info->m_strText = "Il nuovo modulo";
    info->m_nNewsNumber = 5;
    info->ShowPopup();
    // Without a link the body does nothing.
    Click(wxPoint(40, 100));
    EXPECT_TRUE(info->IsShown());
    EXPECT_TRUE(opened.empty());
    Click(CInfoDlg::CloseArea(info->GetClientSize()).GetTopLeft() + wxPoint(2, 2));
    EXPECT_FALSE(info->IsShown());
    // Closing the pop-up does not count as following the item, so the number stays 4.
    EXPECT_EQ(GetAppProfile().GetProfileInt("Application", "NewsInfo", 0), 4);

    info->m_strLink = "www.velmora.it/notizie/5";
    info->ShowPopup();
    Click(wxPoint(40, 100));
    EXPECT_FALSE(info->IsShown());
    EXPECT_EQ(opened, std::vector<wxString>{"https://www.velmora.it/notizie/5"});
    EXPECT_EQ(GetAppProfile().GetProfileInt("Application", "NewsInfo", 0), 5);
    EXPECT_TRUE(asked.empty());

    // A link that could carry more than an address is not opened.
    info->m_strLink = "www.velmora.it/a b";
    // A number other than the stored 5 is needed here: were the refused link still counted as
    // followed, the profile would read 6.
    info->m_nNewsNumber = 6;
    info->ShowPopup();
    Click(wxPoint(40, 100));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(GetAppProfile().GetProfileInt("Application", "NewsInfo", 0), 5);
}

} // namespace
