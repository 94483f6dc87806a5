// The flat combo box in a host frame: the dropped list's height whatever the box's size, Enter
// and Escape from the keyboard, and the disabled look.
#include "OutlookHost.h"

#include "Gui.h"
#include "InputLock.h"
#include "utl/Color.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/vlbox.h>

namespace {

using testenv::CComboHost;

// Each test gets a fresh frame whose combo holds 20 entries, more than the seven the list shows at
// once. Keys and clicks go through the real pointer and keyboard focus, so the helpers pump events
// before a result is read.
class FlatCombo : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = new CComboHost;
        combo = host->combo;
        for (int n = 1; n <= 20; ++n)
            combo->Append(wxString::Format("Voce %d", n));
        testenv::PumpUntil([this] { return combo->IsShownOnScreen(); });
    }

    void TearDown() override
    {
        if (combo->IsPopupShown())
            combo->HidePopup();
        host->Destroy();
        // Destroying a frame only schedules its deletion, so events are pumped here to let it go
        // before the next test builds its own.
        testenv::PumpEvents();
    }

    bool FocusInBox() const
    {
        const wxWindow* focus = wxWindow::FindFocus();
        // The focus may rest on the combo itself or on its inner text control; both count as being
        // in the box.
        return focus && (focus == combo || focus == combo->GetTextCtrl());
    }

    void FocusBox()
    {
        host->Raise();
        wxUIActionSimulator sim;
        // Ten pixels from the left and halfway down hits the text part, away from the drop button.
        // A wait that runs out is not reported here, so tests that depend on the focus assert
        // FocusInBox themselves.
        sim.MouseMove(combo->ClientToScreen(wxPoint(10, combo->GetClientSize().y / 2)));
        sim.MouseClick();
        testenv::PumpUntil([this] { return FocusInBox(); });
    }

    void Key(int key)
    {
        wxUIActionSimulator sim;
        sim.Char(key);
        testenv::PumpEvents();
    }

    wxVListBox* List() const { return dynamic_cast<wxVListBox*>(combo->GetPopupControl()->GetControl()); }

    wxImage Picture()
    {
        wxBitmap bitmap(combo->GetClientSize());
        {
            // The inner scope ends the DC's hold on the bitmap before it is converted to an image.
            wxMemoryDC dc(bitmap);
            combo->PaintBox(dc);
        }
        return bitmap.ConvertToImage();
    }

    static wxColour Pixel(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    // As a fixture member the lock is taken before SetUp and released after TearDown, so it covers
    // all simulated input of a test.
    testenv::DisplayInputLock inputLock;
    CComboHost* host = nullptr;
    CComboBoxXP* combo = nullptr;
};

TEST_F(FlatCombo, TheListShowsSevenEntriesWhateverHeightIsAsked)
{
    for (int height : {20, 34, 100, 300}) {
        combo->SetSize(wxSize(200, height));
        testenv::PumpEvents();
        EXPECT_EQ(combo->GetSize().y, height);
        combo->ShowPopup();
        ASSERT_TRUE(testenv::PumpUntil([this] { return combo->IsPopupShown() && List() && List()->IsShownOnScreen(); }))
            << height;
        wxVListBox* list = List();
        // The expected height comes from the list's own row height: with rows of 15 pixels it
        // would be 105, for a box 20 high as for one 300 high.
        EXPECT_EQ(list->GetClientSize().y, 7 * list->GetItemRect(0).height) << height;
        combo->HidePopup();
        testenv::PumpEvents();
    }
}

TEST_F(FlatCombo, EnterSendsTheCommandAlsoWithTheListDown)
{
    FocusBox();
    ASSERT_TRUE(FocusInBox());
    Key(WXK_RETURN);
    ASSERT_TRUE(testenv::PumpUntil([this] { return host->commands.size() == 1; }));
    EXPECT_EQ(host->commands[0], CComboHost::kComboId);

    combo->ShowPopup();
    ASSERT_TRUE(testenv::PumpUntil([this] { return combo->IsPopupShown(); }));
    testenv::PumpEvents();
    Key(WXK_DOWN);
    Key(WXK_RETURN);
    // The vector still holds the command from the closed box, so the Enter given to the open list
    // must bring the count from 1 to 2.
    ASSERT_TRUE(testenv::PumpUntil([this] { return host->commands.size() == 2; }));
    EXPECT_EQ(host->commands[1], CComboHost::kComboId);
}

TEST_F(FlatCombo, EscapeClosesTheListThenLeavesTheBox)
{
    FocusBox();
    combo->ShowPopup();
    ASSERT_TRUE(testenv::PumpUntil([this] { return combo->IsPopupShown(); }));
    testenv::PumpEvents();
    Key(WXK_ESCAPE);
    ASSERT_TRUE(testenv::PumpUntil([this] { return !combo->IsPopupShown(); }));
    EXPECT_TRUE(host->IsShown());
    // The Escape that closed the list must not have been taken as a command either.
    EXPECT_TRUE(host->commands.empty());

    // With the list closed, Escape takes the focus out of the box (and closes nothing). Without
    // a window manager the display's focus does not come back from the closed pop-up by
    // itself, so the box is given it again first.
    FocusBox();
    ASSERT_TRUE(FocusInBox());
    Key(WXK_ESCAPE);
    EXPECT_TRUE(testenv::PumpUntil([this] { return !FocusInBox(); }));
    EXPECT_FALSE(combo->IsPopupShown());
    EXPECT_TRUE(host->IsShown());
}

TEST_F(FlatCombo, HoverOverTheBoxOrItsEditLightsTheBorder)
{
    const COLORREF highlight = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    wxUIActionSimulator sim;
    // The pointer may have been left over the box by earlier input, so it is parked 20 pixels
    // beyond the other button's corner to start from a known state without hover.
    sim.MouseMove(host->other->GetScreenRect().GetBottomRight() + wxPoint(20, 20));
    ASSERT_TRUE(testenv::PumpUntil([this] { return !combo->m_mouse.MouseOver(); }));

    wxTextCtrl* edit = combo->GetTextCtrl();
    ASSERT_NE(edit, nullptr);
    // This point lies over the inner text control, a child window, and the box must still report
    // the pointer as over it.
    sim.MouseMove(edit->GetScreenRect().GetPosition() + wxPoint(5, edit->GetSize().y / 2));
    ASSERT_TRUE(testenv::PumpUntil([this] { return combo->m_mouse.MouseOver(); }));
    EXPECT_EQ(combo->GetBorderColor(), highlight);
    EXPECT_TRUE(combo->GetButtonStyle() & DBS_HOT);
    // Column 0 is the border itself, and half the height keeps the sample clear of the corners.
    EXPECT_EQ(Pixel(Picture(), 0, combo->GetClientSize().y / 2), ToWxColour(highlight));

    // Onto the drop button: still over the box.
    const wxRect button = combo->GetButtonRect();
    sim.MouseMove(combo->ClientToScreen(wxPoint(button.x + button.width / 2, button.y + button.height / 2)));
    // MouseOver is already true here, so waiting for it would return at once and prove nothing;
    // pumping lets the events of the move be handled first.
    testenv::PumpEvents();
    EXPECT_TRUE(combo->m_mouse.MouseOver());

    sim.MouseMove(host->other->GetScreenRect().GetBottomRight() + wxPoint(20, 20));
    EXPECT_TRUE(testenv::PumpUntil([this] { return !combo->m_mouse.MouseOver(); }));
}

TEST_F(FlatCombo, ADisabledBoxPassesTheDisabledStyleAndDrawsItsInnerFrameInFaceColour)
{
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const int y = combo->GetClientSize().y / 2;

    // The mask keeps bit 0x0002 and the four bits from 0x0100 to 0x0800, and DBS_INACTIVE is
    // dropped so that its state cannot affect the result. Disabling must then add just 0x0100,
    // turning 0x0802 into 0x0902.
    EXPECT_EQ(combo->GetButtonStyle() & 0x0F02u & ~DWORD(DBS_INACTIVE), 0x0802u);
    // Column 1 lies just inside the border column. It has the window colour while the box is
    // enabled, which shows that the face colour found later comes from disabling.
    EXPECT_EQ(Pixel(Picture(), 1, y), window);

    combo->Disable();
    const DWORD style = combo->GetButtonStyle();
    EXPECT_EQ(style & 0x0F02u & ~DWORD(DBS_INACTIVE), 0x0902u);
    EXPECT_EQ(combo->GetInnerColor(), ToColorRef(face));
    // One picture taken after Disable serves all three samples, so they describe the same paint.
    const wxImage image = Picture();
    EXPECT_EQ(Pixel(image, 1, y), face);                                  // inner frame, left
    EXPECT_EQ(Pixel(image, combo->GetButtonRect().x, y), face);           // the line before the button
    EXPECT_EQ(Pixel(image, 10, 1), face);                                 // inner frame, top
}

} // namespace
