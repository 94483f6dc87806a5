// The list-view base in the test frame: navigation and selection answers, the striped
// colours, and the context menu with its commands coming back as protocol messages.
#include "TestViewEx.h"

#include "Gui.h"
#include "TestFrame.h"

#include "utl/Color.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <set>

using listviewtest::CTestViewEx;

namespace {

// Each test gets its own frame, document and view. ShowView takes the view over, so the raw
// pointers here are for access and hold until TearDown destroys the frame.
class ListViewExTest : public testing::Test {
protected:
    void SetUp() override
    {
        frame = new testenv::CTestFrame();
        doc = new CModelliDoc();
        view = new CTestViewEx();
        frame->ShowView(std::unique_ptr<CListView>(view), doc);
    }
    void TearDown() override
    {
        frame->Destroy();
        // A wxWidgets frame is not deleted inside Destroy but later, when events are processed;
        // pumping them here ends it before the next test builds its own.
        testenv::PumpEvents();
    }

    CListCtrl& List() { return view->GetListCtrl(); }

    // Sets the state of each row, so rows outside the set lose their selection. The LVIS_SELECTED
    // mask leaves the focus as it was.
    void Select(const std::set<int>& rows)
    {
        for (int i = 0; i < List().GetItemCount(); ++i)
            List().SetItemState(i, rows.count(i) ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
    std::set<int> Selected()
    {
        std::set<int> rows;
        for (int i = List().GetNextItem(-1, LVNI_SELECTED); i >= 0; i = List().GetNextItem(i, LVNI_SELECTED))
            rows.insert(i);
        return rows;
    }
    LRESULT Send(UINT message) { return SendMessage(&List(), message, 0, 0); }

    // The colour painted at a cell, away from its text.
    wxColour CellColour(int row, int col)
    {
        wxBitmap bitmap(List().GetClientSize());
        {
            // The inner block ends the memory DC, which releases the bitmap; it must not be
            // converted while still selected into a DC.
            wxMemoryDC dc(bitmap);
            List().PaintList(dc);
        }
        wxRect bounds;
        // EXPECT and not ASSERT, because a fatal assertion can only return from a void function.
        EXPECT_TRUE(List().GetItemRect(row, bounds, LVIR_BOUNDS));
        const wxRect column = List().GetColumnRect(col);
        const wxImage image = bitmap.ConvertToImage();
        // Six pixels in from the column's right edge at half the row's height, where the short
        // texts of FillRows do not reach.
        const wxPoint at(column.x + column.width - 6, bounds.y + bounds.height / 2);
        return wxColour(image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y), image.GetBlue(at.x, at.y));
    }

    testenv::CTestFrame* frame = nullptr;
    CModelliDoc* doc = nullptr;
    CTestViewEx* view = nullptr;
};

TEST_F(ListViewExTest, NavigationAnswersAndSelections)
{
    struct Case {
        const char* name;
        int rows;
        std::set<int> before;
        UINT message;
        LRESULT answer;
        std::set<int> after;
    };
    // Previous counts from the lowest selected row and next from the highest: with 2 and 5
    // selected they answer 2 - 1 = 1 and 5 + 1 = 6. Stepping off either end clears the selection
    // and answers -1 or the row count, here 9, while a single row stays selected with 0. With
    // nothing selected, previous answers -1 and next goes to row 1. The update messages answer 1
    // or 0 and leave the selection alone.
    const Case cases[] = {
        {"first, no rows", 0, {}, WM_RECORDFIRST, 0, {}},
        {"first, one row", 1, {0}, WM_RECORDFIRST, 0, {0}},
        {"first, many", 9, {3, 5}, WM_RECORDFIRST, 0, {0}},
        {"update first, one row", 1, {0}, WM_UPDATERECORDFIRST, 0, {0}},
        {"update first, row 0", 9, {0}, WM_UPDATERECORDFIRST, 0, {0}},
        {"update first, row 2", 9, {2}, WM_UPDATERECORDFIRST, 1, {2}},
        {"update first, none", 9, {}, WM_UPDATERECORDFIRST, 0, {}},
        {"update prev, row 2", 9, {2}, WM_UPDATERECORDPREV, 1, {2}},
        {"prev, one row", 1, {0}, WM_RECORDPREV, 0, {0}},
        {"prev, rows 2 and 5", 9, {2, 5}, WM_RECORDPREV, 1, {1}},
        {"prev, row 0", 9, {0}, WM_RECORDPREV, -1, {}},
        {"prev, none", 9, {}, WM_RECORDPREV, -1, {}},
        {"next, rows 2 and 5", 9, {2, 5}, WM_RECORDNEXT, 6, {6}},
        {"next, none", 9, {}, WM_RECORDNEXT, 1, {1}},
        {"next, last row", 9, {8}, WM_RECORDNEXT, 9, {}},
        {"next, two rows", 2, {0}, WM_RECORDNEXT, 1, {1}},
        {"next, one row", 1, {0}, WM_RECORDNEXT, 0, {0}},
        {"update next, row 7", 9, {7}, WM_UPDATERECORDNEXT, 1, {7}},
        {"update next, last", 9, {3, 8}, WM_UPDATERECORDNEXT, 0, {3, 8}},
        {"update last, none", 9, {}, WM_UPDATERECORDLAST, 1, {}},
        {"update last, one row", 1, {}, WM_UPDATERECORDLAST, 0, {}},
        {"last, many", 9, {1, 2}, WM_RECORDLAST, 8, {8}},
        {"last, one row", 1, {0}, WM_RECORDLAST, 0, {0}},
        {"last, no rows", 0, {}, WM_RECORDLAST, -1, {}},
        {"update open, one", 9, {4}, WM_UPDATERECORDOPEN, 1, {4}},
        {"update open, two", 9, {4, 5}, WM_UPDATERECORDOPEN, 0, {4, 5}},
        {"update open, none", 9, {}, WM_UPDATERECORDOPEN, 0, {}},
        {"update delete, two", 9, {4, 5}, WM_UPDATERECORDDELETE, 1, {4, 5}},
        {"update delete, none", 9, {}, WM_UPDATERECORDDELETE, 0, {}},
        {"select all", 5, {1, 3}, WM_RECORDSELECTALL, 1, {0, 1, 2, 3, 4}},
        {"select all, no rows", 0, {}, WM_RECORDSELECTALL, 1, {}},
        {"invert", 5, {1, 3}, WM_RECORDINVERTSELECT, 1, {0, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->FillRows(c.rows);
        // Must follow FillRows, which deletes the rows and their selection with them.
        Select(c.before);
        EXPECT_EQ(Send(c.message), c.answer);
        EXPECT_EQ(Selected(), c.after);
    }
}

TEST_F(ListViewExTest, MovesFocusAndScrollsTheRowIntoView)
{
    view->FillRows(200);
    Select({});
    EXPECT_EQ(Send(WM_RECORDLAST), 199);
    EXPECT_EQ(List().GetNextItem(-1, LVNI_FOCUSED), 199);
    wxRect rect;
    ASSERT_TRUE(List().GetItemRect(199, rect, LVIR_BOUNDS));
    EXPECT_LE(rect.GetBottom(), List().GetClientSize().y);
    EXPECT_EQ(Send(WM_RECORDFIRST), 0);
    // Also the starting point for the scroll below: with the top at 0, the new top index is simply
    // the distance scrolled.
    EXPECT_EQ(List().GetTopIndex(), 0);

    // EnsureVisibleEx scrolls from where the list stands by the rows row n lies beyond those
    // that fit under the header; a row that does not exist changes nothing.
    ASSERT_TRUE(List().GetItemRect(150, rect, LVIR_BOUNDS));
    // Counts whole rows, as the division truncates. With a client height of 300, a header of 40
    // and rows of 20, 13 fit, and asking for row 150 scrolls by 150 - 13 = 137.
    const int fit = (List().GetClientSize().y - List().GetHeaderHeight()) / rect.height;
    view->EnsureVisibleEx(150);
    EXPECT_EQ(List().GetTopIndex(), 150 - fit);
    // Row fit - 1 is the last that fits when counted from row 0, so no rows lie beyond and the
    // list does not scroll back up to it.
    view->EnsureVisibleEx(fit - 1);
    EXPECT_EQ(List().GetTopIndex(), 150 - fit);
    const int top = List().GetTopIndex();
    view->EnsureVisibleEx(500);
    view->EnsureVisibleEx(-1);
    EXPECT_EQ(List().GetTopIndex(), top);
}

TEST_F(ListViewExTest, StripedRowsAndTheSortedColumn)
{
    view->FillRows(4);
    Select({});
    EXPECT_EQ(List().GetExtendedStyle(),
              DWORD(LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES));
    EXPECT_TRUE(List().GetHeaderCtrl()->GetHeaderStyle() & HDS_FILTERBAR);
    const COLORREF highlight = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    const COLORREF shadow = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    EXPECT_EQ(view->m_clrRowOdd, AdjustColor(highlight, 95, 0));
    EXPECT_EQ(view->m_clrRowEven, AdjustColor(highlight, 85, 0));

    EXPECT_EQ(CellColour(0, 0), ToWxColour(view->m_clrRowEven));
    EXPECT_EQ(CellColour(1, 0), ToWxColour(view->m_clrRowOdd));
    EXPECT_EQ(CellColour(1, 1), ToWxColour(view->m_clrRowOdd));

    view->m_header.SubclassWindow(List().GetHeaderCtrl());
    view->m_header.SetAscending(1);
    // Sorting tints the column in both stripes and leaves column 0 alone; the blend figure is 80
    // for ascending and 70 for descending, so the two directions look different.
    EXPECT_EQ(CellColour(1, 1), ToWxColour(BlendColor(view->m_clrRowOdd, shadow, 80)));
    EXPECT_EQ(CellColour(0, 1), ToWxColour(BlendColor(view->m_clrRowEven, shadow, 80)));
    EXPECT_EQ(CellColour(1, 0), ToWxColour(view->m_clrRowOdd));
    view->m_header.SetDescending(1);
    EXPECT_EQ(CellColour(1, 1), ToWxColour(BlendColor(view->m_clrRowOdd, shadow, 70)));

    wxColour text, back;
    // CellColour keeps clear of the text, so the text colour is checked through the handler
    // itself.
    ASSERT_TRUE(view->OnNMCustomdraw(2, 0, text, back));
    EXPECT_EQ(ToColorRef(text), AdjustColor(ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)), 30, 0));

    // After a system colour change the rows take the new colours, the text a dark highlight.
    view->m_clrRowOdd = RGB(1, 2, 3);
    wxSysColourChangedEvent change;
    change.SetEventObject(&List());
    List().GetEventHandler()->ProcessEvent(change);
    EXPECT_EQ(view->m_clrRowOdd, AdjustColor(highlight, 95, 0));
    EXPECT_EQ(view->m_clrText, AdjustColor(highlight, -50, 0));
    EXPECT_EQ(CellColour(1, 0), ToWxColour(view->m_clrRowOdd));
    ASSERT_TRUE(view->OnNMCustomdraw(2, 0, text, back));
    EXPECT_EQ(ToColorRef(text), view->m_clrText);
}

TEST_F(ListViewExTest, ContextMenuGreysByTheSelection)
{
    view->FillRows(5);
    wxRect row2, below;
    ASSERT_TRUE(List().GetItemRect(2, row2, LVIR_BOUNDS));
    const wxPoint onRow2 = List().ClientToScreen(row2.GetPosition() + wxPoint(20, row2.height / 2));
    // Five rows are expected to end above the bottom of the window, so a point five pixels from it
    // is on none of them.
    const wxPoint empty = List().ClientToScreen(wxPoint(20, List().GetClientSize().y - 5));
    // wxWidgets gives (-1, -1) as the position of a context menu asked for by key.
    const wxPoint keyboard(-1, -1);

    struct Case {
        const char* name;
        std::set<int> selected;
        wxPoint point;
        int row;
        bool open, del;
    };
    // Open needs exactly one selected row and delete at least one, but only when the menu has a
    // row: a click below the rows gives -1 and greys both even though row 2 is selected. From the
    // keyboard the row comes from the selection instead of a point.
    const Case cases[] = {
        {"on a row", {2}, onRow2, 2, true, true},
        {"below the rows", {2}, empty, -1, false, false},
        {"three selected", {1, 2, 3}, onRow2, 2, false, true},
        {"keyboard, one selected", {3}, keyboard, 3, true, true},
        {"keyboard, none", {}, keyboard, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.selected);
        const int row = view->GetContextRow(c.point);
        EXPECT_EQ(row, c.row);
        const auto menu = view->LoadContextMenu(row);
        ASSERT_EQ(menu->GetMenuItemCount(), 5u);
        struct Item {
            const char* label;
            int key;
            int flags;
        };
        const Item items[] = {{"&Nuovo", WXK_INSERT, wxACCEL_NORMAL},
                              {"&Apri", WXK_RETURN, wxACCEL_NORMAL},
                              {"&Elimina", WXK_DELETE, wxACCEL_CTRL}};
        for (size_t i = 0; i < 3; ++i) {
            const wxMenuItem* item = menu->FindItemByPosition(i);
            // The label holds the text and, after a tab, the accelerator, which is checked apart.
            EXPECT_EQ(item->GetItemLabel().BeforeFirst('\t'), items[i].label);
            // GetAccel returns a new object that the caller must delete.
            const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
            ASSERT_TRUE(accel) << items[i].label;
            EXPECT_EQ(accel->GetKeyCode(), items[i].key);
            EXPECT_EQ(accel->GetFlags(), items[i].flags);
        }
        EXPECT_TRUE(menu->FindItemByPosition(3)->IsSeparator());
        EXPECT_EQ(menu->FindItemByPosition(4)->GetItemLabel(), "&Colonne");
        EXPECT_TRUE(menu->IsEnabled(ID_LIST_NEW));
        EXPECT_EQ(menu->IsEnabled(ID_LIST_OPEN), c.open);
        EXPECT_EQ(menu->IsEnabled(ID_LIST_DELETE), c.del);
        EXPECT_TRUE(menu->IsEnabled(ID_LIST_COLUMNS));
    }
}

TEST_F(ListViewExTest, ContextMenuShowsOverTheFrameOnlyForThePointer)
{
    view->FillRows(5);
    Select({1, 2, 3});
    int opened = 0;
    // Both start as the opposite of what is expected, so they turn out right only if the handler
    // has run.
    bool openEnabled = true, deleteEnabled = false;
    frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) {
        wxMenu* menu = e.GetMenu();
        if (!menu)
            return;
        ++opened;
        openEnabled = menu->IsEnabled(ID_LIST_OPEN);
        deleteEnabled = menu->IsEnabled(ID_LIST_DELETE);
        GtkWidget* widget = menu->m_menu;
        // The popup runs its own event loop and would hold the test until it is closed. Closing is
        // queued, so it happens after the menu has opened, from inside that loop.
        frame->CallAfter([widget] { gtk_menu_popdown(GTK_MENU(widget)); });
    });

    // The menu key or Shift+F10: no menu.
    wxContextMenuEvent keyboard(wxEVT_CONTEXT_MENU, List().GetId(), wxDefaultPosition);
    keyboard.SetEventObject(&List());
    List().GetEventHandler()->ProcessEvent(keyboard);
    EXPECT_EQ(opened, 0);

    wxRect row2;
    ASSERT_TRUE(List().GetItemRect(2, row2, LVIR_BOUNDS));
    wxContextMenuEvent click(wxEVT_CONTEXT_MENU, List().GetId(),
                             List().ClientToScreen(row2.GetPosition() + wxPoint(20, row2.height / 2)));
    click.SetEventObject(&List());
    List().GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(openEnabled);
    EXPECT_TRUE(deleteEnabled);
}

TEST_F(ListViewExTest, CommandsThroughTheFrameComeBackAsMessages)
{
    view->FillRows(3);
    struct Case {
        int command;
        UINT message;
    };
    const Case cases[] = {{ID_LIST_NEW, WM_RECORDNEW},
                          {ID_LIST_OPEN, WM_RECORDOPEN},
                          {ID_LIST_DELETE, WM_RECORDDELETE},
                          {ID_LIST_COLUMNS, WM_COLUMNPROPERTIES}};
    for (const Case& c : cases) {
        // Drops what the case before recorded, so that the size check counts this command alone.
        view->m_sent.clear();
        wxCommandEvent command(wxEVT_MENU, c.command);
        command.SetEventObject(frame);
        // Sent to the frame, not the view, so the command has to be passed on to the view, which
        // turns it into a message to its window that Record stores.
        frame->GetEventHandler()->ProcessEvent(command);
        ASSERT_EQ(view->m_sent.size(), 1u) << c.command;
        EXPECT_EQ(view->m_sent[0].message, c.message);
        EXPECT_EQ(view->m_sent[0].wParam, 0u);
        EXPECT_EQ(view->m_sent[0].lParam, 0);
    }
}

} // namespace
