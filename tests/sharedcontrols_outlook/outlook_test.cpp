// The folder bar docked in a host frame: what a paint lays out and hit testing finds, folder
// buttons and rows clicked with the pointer, the resize drag, sliding closed and open (also
// across a restart, through the profile), and a picture of the bar.
#include "OutlookHost.h"

#include "Gui.h"
#include "InputLock.h"
#include "TestEnv.h"
#include "utl/Color.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include <stdexcept>

namespace {

using testenv::COutlookHost;

enum Command { kCmdPlain = 1001, kCmdRadio = 1002, kCmdLink = 1003, kCmdCheck = 1004, kCmdOther = 1005 };

wxBitmap Swatch(const wxColour& colour)
{
    wxBitmap bitmap(16, 16, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(colour));
    dc.Clear();
    return bitmap;
}

class OutlookBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        profileFile = folder / "profilo.conf";
        SetAppProfile(std::make_unique<CProfile>(wxString(profileFile.string())));
        host = new COutlookHost;
        testenv::PumpUntil([this] { return host->IsShownOnScreen(); });
    }

    void TearDown() override
    {
        host->Destroy();
        testenv::PumpEvents();
        SetAppProfile(nullptr);
    }

    // Two folders: the first with a heading of rows of kinds 0–3, a separator with one row and
    // a heading with a stretched window; the second with a heading hosting a fixed window.
    void Build()
    {
        bar = host->NewBar();
        ASSERT_NE(bar, nullptr);
        bar->AddFolder("Archivi", Swatch(*wxBLUE), 7);
        bar->AddFolderItem("Comandi");
        bar->AddSubItem("Semplice", Swatch(*wxRED), OL2_COMMAND, kCmdPlain);
        bar->AddSubItem("Scelta", wxBitmap(), OL2_RADIO, kCmdRadio);
        bar->AddSubItem("Collegamento", Swatch(*wxGREEN), OL2_LINK, kCmdLink);
        bar->AddSubItem("Casella", wxBitmap(), OL2_CHECK, kCmdCheck);
        bar->AddFolderItem(""); // separator
        bar->AddSubItem("Dopo il separatore", wxBitmap(), OL2_COMMAND, kCmdOther);
        bar->AddFolderItem("Elenco");
        stretched = new wxPanel(bar, wxID_ANY, wxDefaultPosition, wxSize(50, 30));
        stretched->SetBackgroundColour(*wxYELLOW);
        bar->AddSubItem(stretched, true);
        bar->AddSubItem("Mai disegnata", wxBitmap(), OL2_COMMAND, kCmdOther);

        bar->AddFolder("Strumenti", wxBitmap());
        bar->AddFolderItem("Finestra");
        hosted = new wxPanel(bar, wxID_ANY, wxDefaultPosition, wxSize(50, 40));
        bar->AddSubItem(hosted, false);
        Paint();
    }

    void Paint()
    {
        host->Layout();
        bar->Refresh();
        bar->Update();
        testenv::PumpEvents();
        testenv::PumpUntil([this] {
            return bar->GetFolderCount() == 0 || !bar->GetFolder(0)->m_rect.IsEmpty() || bar->GetBarWidth() <= 4;
        });
    }

    static wxPoint Centre(const wxRect& rect) { return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2); }

    void Click(const wxPoint& client)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(bar->ClientToScreen(client));
        testenv::PumpEvents();
        sim.MouseClick();
        testenv::PumpEvents();
    }

    void Drag(const wxPoint& from, const wxPoint& to)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(bar->ClientToScreen(from));
        testenv::PumpEvents();
        sim.MouseDown();
        testenv::PumpEvents();
        const wxPoint target = bar->ClientToScreen(to);
        sim.MouseMove(target);
        testenv::PumpEvents();
        sim.MouseUp();
        testenv::PumpEvents();
    }

    COL2SubItem* Row(int item, int sub) { return bar->GetSubItem(0, item, sub); }

    testenv::DisplayInputLock inputLock;
    testenv::TempDir folder;
    std::filesystem::path profileFile;
    COutlookHost* host = nullptr;
    COutlookCtrl* bar = nullptr;
    wxPanel* stretched = nullptr;
    wxPanel* hosted = nullptr;
};

TEST_F(OutlookBar, APaintLaysOutButtonsHeadingsAndRowsForHitTesting)
{
    Build();
    ASSERT_EQ(bar->GetClientSize().x, 200); // the profile's default width fills the slot
    const wxRect items = bar->GetFolder(0)->m_rect;
    EXPECT_EQ(bar->GetCaption(), "Archivi");

    // Folder 0 is the upper button, folder 1 the bottom one, 24 pixels high, 25 apart.
    const wxRect first = bar->GetFolder(0)->m_rect, second = bar->GetFolder(1)->m_rect;
    EXPECT_EQ(first.height, 24);
    EXPECT_EQ(second.height, 24);
    EXPECT_EQ(second.y - first.y, 25);
    EXPECT_EQ(second.y + second.height, bar->GetClientSize().y - 1);
    EXPECT_EQ(first.x + first.width, 200 - 4 - 1); // the 4-pixel strip and the frame

    int f = -1, i = -1, s = -1;
    EXPECT_EQ(bar->HitTest(f, i, s, Centre(second)), 1);
    EXPECT_EQ(f, 1);
    EXPECT_EQ(bar->HitTest(f, i, s, Centre(bar->GetItem(0, 2)->m_rect)), 2);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(i, 2);
    for (int n = 0; n < 4; ++n) {
        ASSERT_FALSE(Row(0, n)->m_rect.IsEmpty()) << n;
        EXPECT_EQ(Row(0, n)->m_rect.height, 17);
        f = i = s = -1;
        EXPECT_EQ(bar->HitTest(f, i, s, Centre(Row(0, n)->m_rect)), 4) << n;
        EXPECT_EQ(f, 0);
        EXPECT_EQ(i, 0);
        EXPECT_EQ(s, n);
    }
    EXPECT_EQ(bar->HitTest(f, i, s, wxPoint(20, 10)), 0); // the caption
    (void)items;

    // The heading is 18 high with its rows right below; the separator sits 7 below the last
    // row, is 2 pixels thick, and takes 8 pixels in all.
    const wxRect heading = bar->GetItem(0, 0)->m_rect;
    EXPECT_EQ(heading.height, 18);
    EXPECT_EQ(Row(0, 0)->m_rect.y, heading.y + 18);
    const wxRect separator = bar->GetItem(0, 1)->m_rect;
    const int separatorTop = Row(0, 3)->m_rect.GetBottom() + 1 + 7;
    EXPECT_EQ(separator.y, separatorTop + 1);
    EXPECT_EQ(separator.height, 2);
    EXPECT_EQ(Row(1, 0)->m_rect.y, separatorTop + 8);

    // The stretched window takes all the rest of the items area; the row after it is not drawn.
    const wxRect window = Row(2, 0)->m_rect;
    EXPECT_EQ(window.GetBottom(), first.y - 2); // down to the top button's one-pixel margin
    EXPECT_TRUE(Row(2, 1)->m_rect.IsEmpty());
    EXPECT_EQ(stretched->GetRect(), window);
    EXPECT_TRUE(stretched->IsShown());
    // The other folder's rows are not drawn.
    EXPECT_TRUE(bar->GetSubItem(1, 0, 0)->m_rect.IsEmpty());
}

TEST_F(OutlookBar, FolderButtonsAskTheParentAndHostedWindowsFollowTheFolder)
{
    Build();
    host->switchFolders = false;
    Click(Centre(bar->GetFolder(0)->m_rect)); // the current folder: nothing
    EXPECT_TRUE(host->folderChanges.empty());
    Click(Centre(bar->GetFolder(1)->m_rect));
    ASSERT_EQ(host->folderChanges.size(), 1u);
    EXPECT_EQ(host->folderChanges[0], 1u);
    EXPECT_EQ(bar->GetCurFolder(), 0); // the bar does not switch by itself

    host->switchFolders = true;
    Click(Centre(bar->GetFolder(1)->m_rect));
    EXPECT_EQ(bar->GetCurFolder(), 1);
    EXPECT_EQ(bar->GetCaption(), "Strumenti");
    EXPECT_FALSE(stretched->IsShown());
    Paint();
    EXPECT_TRUE(hosted->IsShown());
    EXPECT_EQ(hosted->GetSize().y, 40);
    EXPECT_FALSE(stretched->IsShown());

    bar->SetCurFolder(0);
    EXPECT_FALSE(hosted->IsShown());
    EXPECT_EQ(bar->GetCaption(), "Archivi");
    EXPECT_THROW(bar->SetCurFolder(2), std::invalid_argument);
    EXPECT_THROW(bar->AnimateToFolder(-1), std::invalid_argument);
}

TEST_F(OutlookBar, RowsSendTheirCommandsToTheTopWindowByKind)
{
    Build();
    struct Case {
        int sub;
        int command;
        bool checked;
        bool sent;
    } cases[] = {
        {0, kCmdPlain, false, true}, {0, kCmdPlain, true, false}, // kind 0: only while not checked
        {1, kCmdRadio, false, true}, {1, kCmdRadio, true, false}, // kind 1: the same
        {2, kCmdLink, false, true},  {2, kCmdLink, true, true},   // kind 2: always
        {3, kCmdCheck, false, true}, {3, kCmdCheck, true, true},  // kind 3: always
    };
    for (const Case& c : cases) {
        host->checked.clear();
        host->checked[c.command] = c.checked;
        host->commands.clear();
        Paint();
        Click(Centre(Row(0, c.sub)->m_rect));
        if (c.sent) {
            ASSERT_EQ(host->commands.size(), 1u) << c.sub << " " << c.checked;
            EXPECT_EQ(host->commands[0], c.command);
        } else {
            EXPECT_TRUE(host->commands.empty()) << c.sub << " " << c.checked;
        }
    }

    // Headings and the caption send nothing.
    host->commands.clear();
    Click(Centre(bar->GetItem(0, 0)->m_rect));
    Click(wxPoint(30, 15));
    EXPECT_TRUE(host->commands.empty());
}

TEST_F(OutlookBar, TheUpdateAnswerGivesFlagsAndText)
{
    Build();
    host->checked[kCmdPlain] = true;
    host->checked[kCmdCheck] = false;
    host->texts[kCmdRadio] = "Scelta nuova";
    Paint();
    EXPECT_EQ(Row(0, 0)->m_dwUpdateFlags, DWORD(OL2_UPDATE_ENABLED | OL2_UPDATE_CHECKED));
    EXPECT_EQ(Row(0, 3)->m_dwUpdateFlags, DWORD(OL2_UPDATE_ENABLED));
    EXPECT_EQ(Row(0, 1)->m_dwUpdateFlags, 0u); // only a text: neither enabled nor checked
    EXPECT_EQ(Row(0, 1)->m_strText, "Scelta nuova");
    EXPECT_EQ(Row(0, 2)->m_dwUpdateFlags, 0u); // nobody answers for the link
}

TEST_F(OutlookBar, TheIdlePassRepaintsRowsWhoseAnswerChanged)
{
    Build();
    host->checked[kCmdCheck] = false;
    Paint();
    ASSERT_EQ(Row(0, 3)->m_dwUpdateFlags, DWORD(OL2_UPDATE_ENABLED));
    host->checked[kCmdCheck] = true; // the application's state changes
    EXPECT_TRUE(testenv::PumpUntil(
        [this] { return Row(0, 3)->m_dwUpdateFlags == DWORD(OL2_UPDATE_ENABLED | OL2_UPDATE_CHECKED); }));
}

TEST_F(OutlookBar, TheDragLeavesAtLeastFourPixelsAndAThinBarStartsANewDrag)
{
    Build();
    const int y = bar->GetClientSize().y / 2;
    Drag(wxPoint(198, y), wxPoint(150, y));
    EXPECT_EQ(bar->GetBarWidth(), 152);
    EXPECT_EQ(bar->GetClientSize().x, 152);

    Drag(wxPoint(150, y), wxPoint(-90, y));
    EXPECT_EQ(bar->GetBarWidth(), 4);
    EXPECT_EQ(bar->GetClientSize().x, 4);

    // A 4-pixel bar is plain face colour and all of it is a handle.
    wxBitmap picture(4, 40);
    {
        wxMemoryDC dc(picture);
        bar->PaintBar(dc);
    }
    const wxImage image = picture.ConvertToImage();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    EXPECT_EQ(wxColour(image.GetRed(1, 20), image.GetGreen(1, 20), image.GetBlue(1, 20)), face);

    Drag(wxPoint(1, y), wxPoint(101, y));
    EXPECT_EQ(bar->GetBarWidth(), 104);
}

TEST_F(OutlookBar, ClosingStopsAtFifteenAndOpeningReturnsAlsoAfterARestart)
{
    Build();
    const int y = bar->GetClientSize().y / 2;
    Drag(wxPoint(198, y), wxPoint(178, y));
    ASSERT_EQ(bar->GetBarWidth(), 180);

    bar->AnimateOutlook(false);
    EXPECT_EQ(bar->GetBarWidth(), 15);
    EXPECT_EQ(bar->GetClientSize().x, 15);
    EXPECT_FALSE(bar->IsExpanded());
    EXPECT_EQ(GetAppProfile().GetProfileInt("Settings", "OutBarVisible", -1), 0);

    bar->AnimateOutlook(true);
    EXPECT_EQ(bar->GetBarWidth(), 180);
    EXPECT_EQ(bar->GetClientSize().x, 180);
    EXPECT_TRUE(bar->IsExpanded());
    EXPECT_EQ(GetAppProfile().GetProfileInt("Settings", "OutBarVisible", -1), 1);

    // Closed when the program ends: the profile keeps the width the bar opens to, not 15.
    bar->AnimateOutlook(false);
    bar = host->NewBar(); // the old bar is destroyed, a new one reads the profile
    testenv::PumpEvents();
    EXPECT_EQ(GetAppProfile().GetProfileInt("Settings", "OutBarWidth", -1), 180);
    EXPECT_EQ(bar->GetBarWidth(), 180);
    EXPECT_FALSE(bar->IsExpanded());
    bar->AnimateOutlook(false); // the host closes it, as the profile says
    EXPECT_EQ(bar->GetBarWidth(), 15);
    bar->AnimateOutlook(true);
    EXPECT_EQ(bar->GetBarWidth(), 180);

    // Open at the end: its width.
    Drag(wxPoint(178, y), wxPoint(208, y));
    EXPECT_EQ(bar->GetBarWidth(), 210);
    bar = host->NewBar();
    EXPECT_EQ(bar->GetBarWidth(), 210);
    EXPECT_TRUE(bar->IsExpanded());
}

TEST_F(OutlookBar, IndicesOutOfRangeThrowAndAddNothing)
{
    bar = host->NewBar();
    EXPECT_THROW(bar->AddFolderItem("x"), std::invalid_argument); // −1 on no folders
    EXPECT_THROW(bar->GetFolder(0), std::invalid_argument);
    bar->AddFolder("Uno", wxBitmap());
    EXPECT_THROW(bar->AddSubItem("x", wxBitmap(), OL2_COMMAND, kCmdPlain), std::invalid_argument); // no item
    EXPECT_THROW(bar->AddFolderItem("x", 0, 1), std::invalid_argument);
    EXPECT_EQ(bar->AddFolderItem("Voce", 0, 0), 0);
    EXPECT_EQ(bar->AddSubItem("Riga", wxBitmap(), OL2_COMMAND, kCmdPlain, 0, 0), 0);
    EXPECT_THROW(bar->GetSubItem(0, 0, 1), std::invalid_argument);
    EXPECT_THROW(bar->GetItem(0, -1), std::invalid_argument);
    EXPECT_EQ(bar->GetFolder(0)->m_aItems.size(), 1u);
    EXPECT_EQ(bar->GetItem(0, 0)->m_aSubItems.size(), 1u);

    // A bar without folders paints caption and background only; clicks find nothing.
    bar = host->NewBar();
    Paint();
    int f = -1, i = -1, s = -1;
    EXPECT_EQ(bar->HitTest(f, i, s, wxPoint(100, 200)), 0);
}

TEST_F(OutlookBar, APictureOfTheBarForAPerson)
{
    Build();
    host->checked[kCmdCheck] = true;
    host->checked[kCmdRadio] = true;
    const wxSize size = bar->GetClientSize();
    wxBitmap picture(size);
    {
        wxMemoryDC dc(picture);
        bar->PaintBar(dc);
    }
    EXPECT_FALSE(testenv::SavePicture(picture, "outlook_bar").empty());

    // The caption band and the 4-pixel strip have their colours.
    const wxImage image = picture.ConvertToImage();
    const COLORREF band = AdjustColor(ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)), 0, -70);
    EXPECT_EQ(wxColour(image.GetRed(2, 30), image.GetGreen(2, 30), image.GetBlue(2, 30)), ToWxColour(band));
    const COLORREF strip = AdjustColor(ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)), 0, -70);
    EXPECT_EQ(wxColour(image.GetRed(size.x - 2, 200), image.GetGreen(size.x - 2, 200), image.GetBlue(size.x - 2, 200)),
              ToWxColour(strip));
}

} // namespace
