// The character code grid: cells under the pointer, codes sent to the parent on both pages,
// scrolling step by step.
#include "AsciiWnd.h"

#include "Gui.h"
#include "TestFrame.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>

namespace {

// Tests the grid first through its static arithmetic, then as a live child window fed with made-up
// mouse and scroll events. A point in the window plus the scroll offset gives a cell, the page
// turns the cell into a code, and a double click sends that code to the parent frame, which
// records it. Page, selection and offset persist between events, so the order of steps within a
// test matters.
TEST(AsciiGrid, CellUnderAContentPoint)
{
    // Cells are 30 pixels square, 8 to a row and 16 rows, numbered from 1, so the content is 240
    // by 480. Point (210, 450) is column 7, row 15: 15 * 8 + 7 + 1 = 128. Anything outside gives
    // 0.
    struct Case {
        int x, y, cell;
    } cases[] = {
        {0, 0, 1},     {29, 29, 1},    {30, 0, 2},   {0, 30, 9},     {239, 0, 8},  {210, 450, 128},
        {239, 479, 128}, {240, 0, 0},  {300, 10, 0}, {0, 480, 0},    {-1, 5, 0},   {5, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAsciiWnd::CellAt(c.x, c.y), c.cell) << c.x << "," << c.y;
    EXPECT_EQ(CAsciiWnd::CodeOf(1, true), 1);
    // The second page adds 128 to the cell, but cell 0, meaning none, stays 0 there.
    EXPECT_EQ(CAsciiWnd::CodeOf(128, false), 256);
    EXPECT_EQ(CAsciiWnd::CodeOf(0, false), 0);
}

class AsciiWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.RecordMessages(WM_SETASCII);
        // Never deleted here: the parent frame destroys its child windows.
        grid = new CAsciiWnd;
        ASSERT_TRUE(grid->Create(&frame, wxID_ANY, rect));
        grid->SetupRect(rect);
        testenv::PumpEvents();
    }

    void Click(int x, int y)
    {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetPosition(wxPoint(x, y));
        down.SetEventObject(grid);
        grid->ProcessWindowEvent(down);
    }
    // The code the parent got for a double click at this point (-1: no message).
    long DoubleClick(int x, int y)
    {
        // A real double click starts with a press, which selects the cell. The messages are
        // cleared after it, so only those of the double click are counted.
        Click(x, y);
        frame.ClearMessages();
        wxMouseEvent dclick(wxEVT_LEFT_DCLICK);
        dclick.SetPosition(wxPoint(x, y));
        dclick.SetEventObject(grid);
        grid->ProcessWindowEvent(dclick);
        if (frame.GetMessages().size() != 1)
            return -1;
        EXPECT_EQ(frame.GetMessages()[0].wParam, 0u);
        return static_cast<long>(frame.GetMessages()[0].lParam);
    }
    void Scroll(wxEventType type, int orientation, int position = 0)
    {
        wxScrollWinEvent event(type, position, orientation);
        event.SetEventObject(grid);
        grid->ProcessWindowEvent(event);
    }

    testenv::CTestFrame frame;
    wxRect rect{0, 0, 200, 150};
    CAsciiWnd* grid = nullptr;
};

TEST_F(AsciiWindow, ClicksAndDoubleClicksOnBothPages)
{
    EXPECT_EQ(DoubleClick(5, 5), 1);
    EXPECT_EQ(grid->GetSelection(), 1);
    EXPECT_EQ(DoubleClick(185, 145), 6 + 8 * 4 + 1); // column 6, row 4

    // Changing page drops the selection, and the double click below comes without a press to make
    // a new one.
    grid->SetView(false);
    EXPECT_EQ(grid->GetSelection(), 0);
    EXPECT_FALSE(grid->IsFirstPage());
    // Nothing selected sends 0, never a character code.
    frame.ClearMessages();
    wxMouseEvent dclick(wxEVT_LEFT_DCLICK);
    grid->ProcessWindowEvent(dclick);
    ASSERT_EQ(frame.GetMessages().size(), 1u);
    EXPECT_EQ(frame.GetMessages()[0].lParam, 0);
    EXPECT_EQ(DoubleClick(1, 1), 129);

    grid->SetView(true);
    EXPECT_EQ(grid->GetSelection(), 0);
}

TEST_F(AsciiWindow, ScrollsStepByStepAndClicksFollow)
{
    Scroll(wxEVT_SCROLLWIN_PAGEDOWN, wxVERTICAL);
    // A page is the window's height of 150 and a line is one cell of 30. The offset stops at 480 -
    // 150 = 330.
    EXPECT_EQ(grid->GetScrollY(), 150);
    Scroll(wxEVT_SCROLLWIN_LINEDOWN, wxVERTICAL);
    EXPECT_EQ(grid->GetScrollY(), 180);
    Scroll(wxEVT_SCROLLWIN_LINEUP, wxVERTICAL);
    EXPECT_EQ(grid->GetScrollY(), 150);
    Scroll(wxEVT_SCROLLWIN_THUMBTRACK, wxVERTICAL, 1000);
    EXPECT_EQ(grid->GetScrollY(), 480 - 150);
    Scroll(wxEVT_SCROLLWIN_TOP, wxVERTICAL);
    EXPECT_EQ(grid->GetScrollY(), 0);
    Scroll(wxEVT_SCROLLWIN_BOTTOM, wxVERTICAL);
    EXPECT_EQ(grid->GetScrollY(), 330);
    Scroll(wxEVT_SCROLLWIN_PAGEDOWN, wxVERTICAL);
    EXPECT_EQ(grid->GetScrollY(), 330);
    EXPECT_EQ(grid->GetScrollPos(wxVERTICAL), 330);

    Scroll(wxEVT_SCROLLWIN_LINEDOWN, wxHORIZONTAL);
    EXPECT_EQ(grid->GetScrollX(), 30);
    Scroll(wxEVT_SCROLLWIN_PAGEDOWN, wxHORIZONTAL);
    // A page of 200 from 30 would pass the end, so it stops at 240 - 200 = 40.
    EXPECT_EQ(grid->GetScrollX(), 40);
    Scroll(wxEVT_SCROLLWIN_PAGEUP, wxHORIZONTAL);
    EXPECT_EQ(grid->GetScrollX(), 0);
    Scroll(wxEVT_SCROLLWIN_THUMBRELEASE, wxHORIZONTAL, 40);

    // Content (45, 335): column 1, row 11; the last cell at the bottom right.
    EXPECT_EQ(DoubleClick(5, 5), 2 + 8 * 11);
    // With offsets 40 and 330 this is content point (239, 479), the grid's last pixel.
    EXPECT_EQ(DoubleClick(199, 149), 128);
    grid->SetView(false);
    EXPECT_EQ(DoubleClick(199, 149), 256);

    wxBitmap picture(grid->GetClientSize());
    {
        wxMemoryDC dc(picture);
        grid->Draw(dc, grid->GetClientSize());
    }
    EXPECT_FALSE(testenv::SavePicture(picture, "ascii-grid-scrolled").empty());
}

TEST_F(AsciiWindow, AClickRightOfTheGridSelectsNothing)
{
    // Larger than the 240 by 480 grid, which leaves empty space to the right and below for the
    // clicks that must clear the selection.
    grid->SetSize(300, 500);
    grid->SetupRect(wxRect(0, 0, 300, 500));
    Click(5, 5);
    EXPECT_EQ(grid->GetSelection(), 1);
    Click(260, 10);
    EXPECT_EQ(grid->GetSelection(), 0);
    Click(10, 490);
    EXPECT_EQ(grid->GetSelection(), 0);
    Click(235, 475);
    EXPECT_EQ(grid->GetSelection(), 128);

    wxBitmap picture(300, 500);
    {
        wxMemoryDC dc(picture);
        grid->Draw(dc, wxSize(300, 500));
    }
    EXPECT_FALSE(testenv::SavePicture(picture, "ascii-grid").empty());
}

} // namespace
