// The colour button and its palette in real windows: the pointer and keys through the display,
// the messages the parent gets and their order, the desktop's colour dialog answered by the test.
#include "ColourPickerXP.h"
#include "framework/ColourPopupXP.h"

#include "Gui.h"
#include "InputLock.h"
#include "MessageBoxHook.h"

#include "utl/Color.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/colordlg.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <vector>

namespace {

struct Msg {
    UINT message;
    COLORREF colour;
    LPARAM id;
};

class Picker : public testing::Test {
protected:
    void SetUp() override { Make(wxPoint(40, 300)); }

    void Make(const wxPoint& where)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "colori", where, wxSize(300, 120));
        // The panel is the picker's parent (the dialog of a real use) and keeps its size.
        panel = new wxPanel(frame);
        picker = new CColourPickerXP(panel, 3023, wxPoint(20, 20), wxSize(180, 26));
        for (UINT m = WM_COLOURSELCHANGE; m <= WM_COLOURSELENDCANCEL; ++m)
            panel->Bind(
                wxEVT_VMR_MESSAGE,
                [this](VmrMessageEvent& e) {
                    messages.push_back({e.GetMessage(), static_cast<COLORREF>(e.GetWParam()), e.GetLParam()});
                },
                static_cast<int>(m));
        frame->Show();
        testenv::PumpUntil([this] { return picker->IsShownOnScreen(); });
        testenv::PumpEvents();
    }

    void TearDown() override
    {
        frame->Destroy();
        testenv::PumpEvents();
    }

    void MoveTo(wxWindow* window, const wxPoint& client)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(window->ClientToScreen(client));
        testenv::PumpEvents();
    }

    CColourPopupXP* Open()
    {
        // Keys go to the window under the pointer, and there to the focused control.
        MoveTo(picker, wxPoint(30, 13));
        picker->SetFocus();
        testenv::PumpUntil([this] { return wxWindow::FindFocus() == picker; });
        wxUIActionSimulator sim;
        sim.MouseClick();
        testenv::PumpUntil([this] { return picker->GetPopup() && picker->GetPopup()->IsShownOnScreen(); });
        testenv::PumpEvents();
        return picker->GetPopup();
    }

    void Choose(CColourPopupXP* popup, int index)
    {
        const wxRect cell = popup->GetCellRect(index);
        MoveTo(popup, cell.GetPosition() + wxSize(cell.width / 2, cell.height / 2));
        testenv::PumpUntil([&] { return popup->GetCurrentIndex() == index; });
        wxUIActionSimulator sim;
        sim.MouseClick();
        testenv::PumpUntil([this] { return !picker->GetPopup(); });
        testenv::PumpEvents();
    }

    void Key(int key)
    {
        wxUIActionSimulator sim;
        sim.Char(key);
        testenv::PumpEvents();
    }

    // The messages from the closing on (the hover changes before it left out).
    std::vector<Msg> Ending() const
    {
        for (size_t i = 0; i < messages.size(); ++i)
            if (messages[i].message == WM_COLOURCLOSEUP)
                return std::vector<Msg>(messages.begin() + static_cast<long>(i), messages.end());
        return {};
    }

    testenv::DisplayInputLock inputLock;
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    CColourPickerXP* picker = nullptr;
    std::vector<Msg> messages;
};

TEST_F(Picker, NewPickerIsAutomatic)
{
    EXPECT_EQ(picker->GetColor(), CLR_DEFAULT);
    EXPECT_EQ(picker->GetColor(TRUE), ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE)));
    picker->SetStyle(TRUE);
    EXPECT_EQ(picker->GetSize().y, picker->GetCharHeight() + 8);
    EXPECT_EQ(picker->GetSize().x, 180);
    EXPECT_EQ(picker->GetComboText(), "Automatico");
    picker->SetColor(RGB(255, 0, 0));
    EXPECT_EQ(picker->GetComboText(), "Rosso");
    picker->SetAlwaysRGB(TRUE);
    EXPECT_EQ(picker->GetComboText(), "Rosso (R:255 G:0 B:0)");
    picker->SetColor(RGB(10, 20, 30));
    EXPECT_EQ(picker->GetComboText(), "R:10 G:20 B:30");
    picker->SetRGBText("X");
    EXPECT_EQ(picker->GetRGBText(), "X  ");
    EXPECT_EQ(picker->GetComboText(), "X:10  :20  :30");
    wxBitmap bitmap(picker->GetClientSize());
    {
        wxMemoryDC dc(bitmap);
        picker->DrawButton(dc);
    }
    testenv::SavePicture(bitmap, "colour_picker_combo");
}

TEST_F(Picker, ChoosingAColourSendsCloseUpOkAndChange)
{
    CColourPopupXP* popup = Open();
    ASSERT_TRUE(popup);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].message, WM_COLOURDROPDOWN);
    EXPECT_EQ(messages[0].colour, CLR_DEFAULT);
    EXPECT_EQ(messages[0].id, 3023);
    // The palette opens under the button.
    EXPECT_GE(popup->GetScreenRect().y, picker->GetScreenRect().GetBottom());
    EXPECT_EQ(popup->GetChosenIndex(), CColourPopupXP::DEFAULT_BOX_VALUE);

    Choose(popup, 16);
    const std::vector<Msg> ending = Ending();
    ASSERT_EQ(ending.size(), 3u);
    EXPECT_EQ(ending[0].message, WM_COLOURCLOSEUP);
    EXPECT_EQ(ending[1].message, WM_COLOURSELENDOK);
    EXPECT_EQ(ending[1].colour, RGB(255, 0, 0));
    EXPECT_EQ(ending[1].id, 3023);
    EXPECT_EQ(ending[2].message, WM_COLOURSELCHANGE);
    EXPECT_EQ(ending[2].colour, RGB(255, 0, 0));
    EXPECT_EQ(picker->GetColor(), RGB(255, 0, 0));
    EXPECT_FALSE(picker->IsPopupOpen());

    // The colour already shown: no change message.
    messages.clear();
    popup = Open();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->GetChosenIndex(), 16);
    Choose(popup, 16);
    const std::vector<Msg> again = Ending();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].message, WM_COLOURCLOSEUP);
    EXPECT_EQ(again[1].message, WM_COLOURSELENDOK);
    EXPECT_EQ(again[1].colour, RGB(255, 0, 0));
}

TEST_F(Picker, EscapeCancelsWithThePreviousColour)
{
    picker->SetColor(RGB(0, 0, 255));
    CColourPopupXP* popup = Open();
    ASSERT_TRUE(popup);
    // Keys move the highlight: from nothing Down goes to the automatic box, then to cell 0.
    Key(WXK_DOWN);
    EXPECT_EQ(popup->GetCurrentIndex(), CColourPopupXP::DEFAULT_BOX_VALUE);
    Key(WXK_DOWN);
    EXPECT_EQ(popup->GetCurrentIndex(), 0);
    Key(WXK_RIGHT);
    EXPECT_EQ(popup->GetCurrentIndex(), 1);
    Key(WXK_ESCAPE);
    testenv::PumpUntil([this] { return !picker->GetPopup(); });
    const std::vector<Msg> ending = Ending();
    ASSERT_EQ(ending.size(), 2u);
    EXPECT_EQ(ending[0].message, WM_COLOURCLOSEUP);
    EXPECT_EQ(ending[1].message, WM_COLOURSELENDCANCEL);
    EXPECT_EQ(ending[1].colour, RGB(0, 0, 255));
    EXPECT_EQ(picker->GetColor(), RGB(0, 0, 255));
    EXPECT_TRUE(frame->IsShown());
}

TEST_F(Picker, EnterTakesTheHighlightedCell)
{
    CColourPopupXP* popup = Open();
    ASSERT_TRUE(popup);
    Key(WXK_UP); // from nothing: the custom box
    EXPECT_EQ(popup->GetCurrentIndex(), CColourPopupXP::CUSTOM_BOX_VALUE);
    Key(WXK_LEFT); // from the custom box: the last cell
    EXPECT_EQ(popup->GetCurrentIndex(), 39);
    Key(WXK_RETURN);
    testenv::PumpUntil([this] { return !picker->GetPopup(); });
    EXPECT_EQ(picker->GetColor(), RGB(255, 255, 255));
}

TEST_F(Picker, ReleaseOverTheMarginEndsWithNoColour)
{
    CColourPopupXP* popup = Open();
    ASSERT_TRUE(popup);
    const wxRect cell = popup->GetCellRect(8);
    MoveTo(popup, cell.GetPosition() + wxSize(cell.width / 2, cell.height / 2));
    ASSERT_TRUE(testenv::PumpUntil([&] { return popup->GetCurrentIndex() == 8; }));
    // The middle of the left margin beside that row: inside the window, on no cell, and away
    // from the window's edge, where the pointer could fall beside it.
    const wxPoint margin(std::max(1, cell.x / 2), cell.y + cell.height / 2);
    ASSERT_EQ(popup->IndexAt(margin), CColourPopupXP::INVALID_COLOUR);
    MoveTo(popup, margin);
    ASSERT_TRUE(testenv::PumpUntil([&] { return popup->GetCurrentIndex() == CColourPopupXP::INVALID_COLOUR; }))
        << "the pointer at " << margin.x << "," << margin.y << " of the palette, cell 8 at " << cell.x << ","
        << cell.y;
    // The toolkit hands motions over as hints: one may come late, with the position the pointer
    // had over cell 8, while the motion that moved it on never comes. The highlight stays with
    // what is under the pointer, and so does the colour of the release.
    wxMouseEvent late(wxEVT_MOTION);
    late.SetPosition(cell.GetPosition() + wxSize(cell.width / 2, cell.height / 2));
    late.SetEventObject(popup);
    popup->ProcessWindowEvent(late);
    EXPECT_EQ(popup->GetCurrentIndex(), CColourPopupXP::INVALID_COLOUR);
    wxUIActionSimulator sim;
    sim.MouseClick();
    testenv::PumpUntil([this] { return !picker->GetPopup(); });
    const std::vector<Msg> ending = Ending();
    ASSERT_GE(ending.size(), 2u);
    EXPECT_EQ(ending[1].message, WM_COLOURSELENDOK);
    EXPECT_EQ(ending[1].colour, CLR_NONE);
}

TEST_F(Picker, PaletteThatWouldLeaveTheMonitorOpensAboveTheButton)
{
    frame->Destroy();
    testenv::PumpEvents();
    const wxRect screen = wxDisplay(0u).GetGeometry();
    Make(wxPoint(40, screen.GetBottom() - 110));
    CColourPopupXP* popup = Open();
    ASSERT_TRUE(popup);
    wxBitmap bitmap(popup->GetClientSize());
    {
        wxMemoryDC dc(bitmap);
        popup->Paint(dc);
    }
    testenv::SavePicture(bitmap, "colour_popup");
    EXPECT_LE(popup->GetScreenRect().GetBottom(), picker->GetScreenRect().GetTop());
    EXPECT_LE(popup->GetScreenRect().GetBottom(), screen.GetBottom());
    Key(WXK_ESCAPE);
    testenv::PumpUntil([this] { return !picker->GetPopup(); });
}

TEST_F(Picker, MoreColoursAcceptedStoresTheCustomColours)
{
    bool asked = false;
    CColourPopupXP::SetColourDialogRunner([&](wxWindow*, wxColourData& data) {
        asked = true;
        // The dialog starts from the colour before and sixteen whites, as nothing was stored yet.
        EXPECT_EQ(data.GetColour(), wxColour(0, 0, 255));
        EXPECT_EQ(data.GetCustomColour(0), *wxWHITE);
        EXPECT_EQ(data.GetCustomColour(15), *wxWHITE);
        data.SetColour(wxColour(12, 34, 56));
        data.SetCustomColour(0, wxColour(12, 34, 56));
        data.SetCustomColour(15, wxColour(1, 2, 3));
        return true;
    });
    picker->SetColor(RGB(0, 0, 255));
    CColourPopupXP* popup = Open();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->GetChosenIndex(), 13);
    Choose(popup, CColourPopupXP::CUSTOM_BOX_VALUE);
    CColourPopupXP::SetColourDialogRunner(nullptr);
    EXPECT_TRUE(asked);
    EXPECT_EQ(picker->GetColor(), RGB(12, 34, 56));
    const std::vector<Msg> ending = Ending();
    ASSERT_EQ(ending.size(), 3u);
    EXPECT_EQ(ending[1].message, WM_COLOURSELENDOK);
    EXPECT_EQ(ending[1].colour, RGB(12, 34, 56));
    COLORREF custom[16];
    CColourPickerXP::LoadCustomColours(custom);
    EXPECT_EQ(custom[0], RGB(12, 34, 56));
    EXPECT_EQ(custom[1], RGB(255, 255, 255));
    EXPECT_EQ(custom[15], RGB(1, 2, 3));
}

TEST_F(Picker, TheRealColourDialogOpensFromMoreColours)
{
    // The desktop's dialog itself, answered by the modal hook: it gets the stored custom
    // colours and its cancel ends the choice as a cancel.
    COLORREF stored[16];
    for (int i = 0; i < 16; ++i)
        stored[i] = RGB(10 * i, 0, 0);
    CColourPickerXP::SaveCustomColours(stored);
    testenv::MessageBoxHook hook;
    bool seen = false;
    hook.onDialog = [&](wxDialog* dialog) -> int {
        auto* colours = dynamic_cast<wxColourDialog*>(dialog);
        seen = colours != nullptr;
        if (colours) {
            EXPECT_EQ(colours->GetColourData().GetCustomColour(3), wxColour(30, 0, 0));
        }
        return wxID_CANCEL;
    };
    CColourPopupXP* popup = Open();
    ASSERT_TRUE(popup);
    Choose(popup, CColourPopupXP::CUSTOM_BOX_VALUE);
    EXPECT_TRUE(seen);
    const std::vector<Msg> ending = Ending();
    ASSERT_EQ(ending.size(), 2u);
    EXPECT_EQ(ending[1].message, WM_COLOURSELENDCANCEL);
}

TEST_F(Picker, MoreColoursCancelledEndsAsACancel)
{
    testenv::MessageBoxHook hook; // answers the colour dialog with Cancel
    picker->SetColor(RGB(0, 147, 0));
    CColourPopupXP* popup = Open();
    ASSERT_TRUE(popup);
    Choose(popup, CColourPopupXP::CUSTOM_BOX_VALUE);
    const std::vector<Msg> ending = Ending();
    ASSERT_EQ(ending.size(), 2u);
    EXPECT_EQ(ending[1].message, WM_COLOURSELENDCANCEL);
    EXPECT_EQ(ending[1].colour, RGB(0, 147, 0));
    EXPECT_EQ(picker->GetColor(), RGB(0, 147, 0));
    std::vector<BYTE> bytes;
    EXPECT_FALSE(GetAppProfile().GetProfileBinary("Application", "Colors", bytes));
}

} // namespace
