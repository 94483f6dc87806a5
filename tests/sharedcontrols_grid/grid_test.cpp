// The tree grid in a real window under Xvfb: where expanders and images sit (pixels of the
// painted window), mouse and keys driven through the display, in-place editing, colours,
// shortened texts and the expand/collapse hooks.
#include "SuperGridCtrl.h"
#include "utl/Color.h"

#include "Gui.h"
#include "InputLock.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include <vector>

namespace {

using CTreeItem = CSuperGridTree::CTreeItem;

// Eight plain 16 × 16 images, one colour each, so that a pixel tells which image is drawn.
const wxColour kImageColours[] = {
    wxColour(200, 0, 0), wxColour(0, 160, 0),   wxColour(0, 0, 200),   wxColour(200, 200, 0),
    wxColour(200, 0, 200), wxColour(0, 200, 200), wxColour(120, 60, 0), wxColour(60, 0, 120),
};

// Returns a raw pointer that the tests hand straight to an insert call and do not delete
// themselves. A fresh info has image -1, so image 0 is set to have something to draw. The first of
// subItems becomes sub item 0 and is shown in column 1, because column 0 holds the item text.
CItemInfo* Info(const wxString& text, int kind = 0, std::vector<wxString> subItems = {})
{
    auto* info = new CItemInfo;
    info->SetItemText(text);
    info->m_nItemKind = kind;
    info->SetImage(0);
    for (const wxString& s : subItems)
        info->AddSubItemText(s);
    return info;
}

// A grid whose expanding hook can refuse.
class RefusingGrid : public CSuperGridCtrl {
public:
    // FALSE vetoes the expansion before any child row is inserted and before the parent is told.
    BOOL OnItemExpanding(CTreeItem*, int) override { return FALSE; }
};

// Each test builds its nodes on the grid from MakeGrid, then calls ShowFrame before it grabs
// pixels or sends input.
class Grid : public testing::Test {
protected:
    void SetUp() override
    {
        // Away from the corner where other tests' windows open by default.
        frame = new wxFrame(nullptr, wxID_ANY, "griglia", wxPoint(620, 560), wxSize(640, 420));
        // The frame plays the grid's parent and records what it is told.
        frame->Bind(
            wxEVT_VMR_MESSAGE,
            [this](VmrMessageEvent& e) {
                // The message carries the node as a plain pointer. The tests only compare it, so
                // its order and identity matter and not its contents.
                expanded.push_back(reinterpret_cast<CTreeItem*>(e.GetLParam()));
                e.SetResult(1);
            },
            static_cast<int>(WM_GRIDITEMEXPANDED));
        images.Create(16, 16, false);
        for (const wxColour& c : kImageColours) {
            wxBitmap bitmap(16, 16, 24);
            {
                // The inner scope ends the DC, and with it the selection of the bitmap, before the
                // bitmap is added to the list.
                wxMemoryDC dc(bitmap);
                dc.SetBackground(wxBrush(c));
                dc.Clear();
            }
            images.Add(bitmap);
        }
    }

    void TearDown() override
    {
        // Destroy only schedules a frame's deletion. Pumping events lets it happen while the
        // images and the members used by the bound handler are still alive.
        frame->Destroy();
        testenv::PumpEvents();
    }

    // Creates the grid as a child of the frame and stores it in the fixture's base-class pointer,
    // so the helpers work the same for a derived G such as RefusingGrid.
    template <class G = CSuperGridCtrl>
    G* MakeGrid()
    {
        auto* g = new G;
        g->Create(frame, 2001, wxPoint(0, 0), wxSize(600, 380));
        g->SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        // The list is passed by address, so it has to outlive the grid; it is a fixture member for
        // that reason.
        g->SetImageList(&images, LVSIL_SMALL);
        g->m_nImageWidth = 16;
        g->m_nImageHeight = 16;
        // The columns cover x 0 to 199, 200 to 299 and 300 to 449. The fixed x values in the tests
        // rely on this: 150 and 195 lie in column 0, 250 in column 1 and 350 in column 2.
        g->InsertColumn(0, "Documento", LVCFMT_LEFT, 200);
        g->InsertColumn(1, "Quantità", LVCFMT_RIGHT, 100);
        g->InsertColumn(2, "Note", LVCFMT_LEFT, 150);
        grid = g;
        return g;
    }

    // Needs grid to be set, since it waits on the grid and places the pointer by its client size.
    void ShowFrame()
    {
        frame->Show();
        frame->Raise();
        testenv::PumpEvents();
        // Showing is asynchronous under a display server. Pixels and screen coordinates mean
        // nothing until the grid is on screen with a usable height.
        testenv::PumpUntil([this] { return grid->IsShownOnScreen() && grid->GetClientSize().y > 100; });
        // Keys go to the window under the pointer.
        wxUIActionSimulator sim;
        // Five pixels inside the lower right corner: in a client area 600 wide that is x 595, well
        // to the right of the last column's end at 450.
        sim.MouseMove(grid->ClientToScreen(wxPoint(grid->GetClientSize().x - 5, grid->GetClientSize().y - 5)));
        testenv::PumpEvents();
    }

    // The image is a copy of the moment, so a test has to grab again after each change it wants to
    // see.
    wxImage Grab() { return grid->GrabClient().ConvertToImage(); }

    static wxColour Pixel(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    // Client coordinates that include the header and follow the scroll position, so they must be
    // asked for again after rows move.
    wxRect RowBounds(int row)
    {
        wxRect rect;
        grid->GetItemRect(row, rect, LVIR_BOUNDS);
        return rect;
    }

    int RowMiddle(int row) { return RowBounds(row).y + RowBounds(row).height / 2; }

    // The mouse and the keyboard go through the display server, as a user's would.
    void Click(wxPoint client, bool twice = false)
    {
        wxUIActionSimulator sim;
        // The simulator works in screen coordinates. Events are pumped between the move and the
        // click so that the grid has seen the pointer arrive first.
        sim.MouseMove(grid->ClientToScreen(client));
        testenv::PumpEvents();
        if (twice)
            sim.MouseDblClick();
        else
            sim.MouseClick();
        testenv::PumpEvents();
    }

    // The key goes wherever the display sends input, so callers first focus the grid or wait for
    // the editor to have the focus.
    void Key(int key)
    {
        wxUIActionSimulator sim;
        sim.Char(key);
        testenv::PumpEvents();
    }

    void Type(const char* text)
    {
        wxUIActionSimulator sim;
        sim.Text(text);
        testenv::PumpEvents();
    }

    void FocusGrid()
    {
        wxUIActionSimulator sim;
        // The pointer is moved before the focus is set, since keys follow the pointer as well; it
        // also ends up off the cells under test.
        sim.MouseMove(grid->ClientToScreen(wxPoint(grid->GetClientSize().x - 5, grid->GetClientSize().y - 5)));
        grid->SetFocus();
        testenv::PumpUntil([this] { return wxWindow::FindFocus() == grid; });
    }

    wxFrame* frame = nullptr;
    // The frame owns the grid as its child window and deletes it in TearDown; the tests must not.
    CSuperGridCtrl* grid = nullptr;
    wxImageList images;
    std::vector<CTreeItem*> expanded;
    // A member rather than a local of SetUp, so it is held from before SetUp until after TearDown
    // and covers all simulated input.
    testenv::DisplayInputLock inputLock;
};

TEST_F(Grid, ExpandersAndImagesSitWhereTheGeometryPutsThem)
{
    MakeGrid();
    CTreeItem* root = grid->InsertRootItem(Info("Fattura 1", 0, {"10", "prima"}));
    CTreeItem* child = grid->InsertItem(root, Info("Riga 1", 1));
    grid->InsertItem(child, Info("Dettaglio", 0));
    grid->InsertItem(root, Info("Riga 2", 2));
    grid->InsertRootItem(Info("Fattura 2", 0));
    ShowFrame();

    wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    wxImage shot = Grab();
    // A root: expander centred at x 8 (box 3 to 13), image from x 16.
    int y = RowBounds(0).y;
    // The third argument is the depth, counted from 1 for a root. The centre lies at 16 × depth -
    // 8: 8 for a root, 24 for its child. The hit area reaches five pixels to each side, here 3 to
    // 13.
    CRectangle box(grid, nullptr, 1, RowBounds(0));
    EXPECT_EQ(box.GetHitTestRect().x, 3);
    EXPECT_EQ(box.GetHitTestRect().GetRight(), 13);
    EXPECT_EQ(box.GetLeft(), 8);
    EXPECT_EQ(Pixel(shot, 8, box.GetCenterY()), text);
    EXPECT_NE(Pixel(shot, 14, box.GetCenterY()), text);
    // Pixels 16 and 31 are the first and last of the 16 pixel image, and 15 is the one just before
    // it; together they pin the image's position exactly.
    EXPECT_EQ(Pixel(shot, 16, RowMiddle(0)), kImageColours[0]);
    EXPECT_EQ(Pixel(shot, 31, RowMiddle(0)), kImageColours[0]);
    EXPECT_NE(Pixel(shot, 15, RowMiddle(0)), kImageColours[0]);
    // A leaf root has no expander.
    EXPECT_NE(Pixel(shot, 8, RowMiddle(1)), text);
    EXPECT_EQ(y, grid->GetHeaderHeight());

    // Expanding by the expander shows the children: a child's expander at x 24, image at 32.
    Click(wxPoint(8, box.GetCenterY()));
    // Fattura 1, Riga 1, Riga 2 and Fattura 2. Dettaglio gets no row because Riga 1 is still
    // collapsed.
    ASSERT_EQ(grid->GetItemCount(), 4);
    shot = Grab();
    CRectangle childBox(grid, nullptr, 2, RowBounds(1));
    EXPECT_EQ(childBox.GetLeft(), 24);
    EXPECT_EQ(Pixel(shot, 24, childBox.GetCenterY()), text);
    // Riga 1 has kind 1 but still shows image 0 from Info, since images change by kind only when
    // the node itself is expanded or collapsed.
    EXPECT_EQ(Pixel(shot, 32, RowMiddle(1)), kImageColours[0]);
    EXPECT_NE(Pixel(shot, 31, RowMiddle(1)), kImageColours[0]);
    // The root now shows its expanded image (kind 0: image 1).
    EXPECT_EQ(Pixel(shot, 20, RowMiddle(0)), kImageColours[1]);
    // The parent heard of the expansion, with the node.
    EXPECT_EQ(expanded, std::vector<CTreeItem*>{root});
}

TEST_F(Grid, ExpanderClickKeepsTheSelectionAndACollapseShowsRowZero)
{
    MakeGrid();
    for (int i = 0; i < 20; ++i)
        grid->InsertRootItem(Info(wxString::Format("Prima %d", i)));
    // The parent lands at row 20, between 20 roots before and 20 after: 41 rows collapsed, 44 with
    // its three children.
    CTreeItem* parent = grid->InsertRootItem(Info("Con righe"));
    for (int i = 0; i < 3; ++i)
        grid->InsertItem(parent, Info(wxString::Format("Riga %d", i)));
    for (int i = 0; i < 20; ++i)
        grid->InsertRootItem(Info(wxString::Format("Dopo %d", i)));
    ShowFrame();
    grid->SelectItem(2);
    grid->EnsureVisible(25, false);
    // The list must really be scrolled, or the final check for top row 0 would prove nothing. The
    // parent must also not lie above the visible part, or it could not be clicked.
    ASSERT_GT(grid->GetTopIndex(), 0);
    int row = grid->NodeToIndex(parent);
    ASSERT_GE(row - grid->GetTopIndex(), 0);

    CRectangle box(grid, nullptr, 1, RowBounds(row));
    Click(wxPoint(box.GetLeft(), box.GetCenterY()));
    EXPECT_FALSE(grid->IsCollapsed(parent));
    EXPECT_EQ(grid->GetItemCount(), 44);
    EXPECT_EQ(grid->GetSelectedItem(), 2);

    // The box is computed afresh from the row's present bounds in case the expansion scrolled the
    // list.
    CRectangle again(grid, nullptr, 1, RowBounds(row));
    Click(wxPoint(again.GetLeft(), again.GetCenterY()));
    EXPECT_TRUE(grid->IsCollapsed(parent));
    EXPECT_EQ(grid->GetItemCount(), 41);
    EXPECT_EQ(grid->GetSelectedItem(), 2);
    EXPECT_EQ(grid->GetTopIndex(), 0);
}

TEST_F(Grid, DoubleClickTogglesAParentAndLeavesALeafAlone)
{
    MakeGrid();
    CTreeItem* parent = grid->InsertRootItem(Info("Padre"));
    grid->InsertItem(parent, Info("Figlio"));
    grid->InsertRootItem(Info("Foglia"));
    ShowFrame();

    // x 150 is in column 0 but clear of the expander, image and check box, so only the double
    // click itself can toggle the node.
    Click(wxPoint(150, RowMiddle(1)), true);
    EXPECT_EQ(grid->GetItemCount(), 2);
    EXPECT_EQ(grid->GetSelectedItem(), 1);

    Click(wxPoint(150, RowMiddle(0)), true);
    EXPECT_FALSE(grid->IsCollapsed(parent));
    EXPECT_EQ(grid->GetItemCount(), 3);
}

TEST_F(Grid, SpaceTogglesTheCheckInListAndInfoAndArrowsMoveTheCurrentColumn)
{
    MakeGrid();
    CTreeItem* node = grid->InsertRootItem(Info("Riga", 0, {"1", "a"}));
    grid->InsertRootItem(Info("Altra"));
    ShowFrame();
    // The click selects the row that the space key then toggles.
    Click(wxPoint(150, RowMiddle(0)));
    ASSERT_EQ(grid->GetSelectedItem(), 0);
    FocusGrid();

    Key(WXK_SPACE);
    EXPECT_TRUE(grid->GetCheck(0));
    // The check is held twice, as the row's state and as 0 or 1 in the node's info, and both must
    // change together.
    EXPECT_EQ(node->m_lpNodeInfo->GetCheck(), 1);
    Key(WXK_SPACE);
    EXPECT_FALSE(grid->GetCheck(0));
    EXPECT_EQ(node->m_lpNodeInfo->GetCheck(), 0);

    // A click on the check box toggles both too.
    Click(wxPoint(32 + 4, RowMiddle(0)));
    // The check box starts where the root's image ends, at 16 + 16 = 32, so x 36 is inside it.
    EXPECT_TRUE(grid->GetCheck(0));
    EXPECT_EQ(node->m_lpNodeInfo->GetCheck(), 1);

    EXPECT_EQ(grid->GetCurSubItem(), 0);
    Key(WXK_LEFT);
    EXPECT_EQ(grid->GetCurSubItem(), 0);
    // Four steps right from column 0 give 1, 2, 2, 2: the current column stops at the last one, as
    // it stopped at 0 on the left.
    for (int i = 0; i < 4; ++i)
        Key(WXK_RIGHT);
    EXPECT_EQ(grid->GetCurSubItem(), 2);
    Key(WXK_LEFT);
    EXPECT_EQ(grid->GetCurSubItem(), 1);
    // A click puts the current column on the clicked cell.
    Click(wxPoint(350, RowMiddle(1)));
    EXPECT_EQ(grid->GetCurSubItem(), 2);
}

TEST_F(Grid, InPlaceEditingEscapeKeepsEnterStoresAndTheEditorWidens)
{
    MakeGrid();
    CTreeItem* node = grid->InsertRootItem(Info("Riga", 0, {"1", "vecchio"}));
    ShowFrame();

    // Column 2 is sub item 1 of the info, one less because column 0 is the item text.
    CListEditCtrl* edit = grid->EditLabelEx(0, 2);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetId(), 0x1234);
    EXPECT_EQ(edit->GetValue(), "vecchio");
    // Typing before the editor has the focus would send the keys elsewhere.
    ASSERT_TRUE(testenv::PumpUntil([edit] { return wxWindow::FindFocus() == edit; }));
    Type("xyz");
    Key(WXK_ESCAPE);
    EXPECT_EQ(grid->GetItemText(0, 2), "vecchio");
    EXPECT_EQ(node->m_lpNodeInfo->GetSubItem(1), "vecchio");

    // Escape closed the first editor, so its pointer is not used again; each edit works with the
    // pointer newly returned.
    edit = grid->EditLabelEx(0, 2);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(testenv::PumpUntil([edit] { return wxWindow::FindFocus() == edit; }));
    // Taken before typing, as the editor grows with its text.
    int startWidth = edit->GetSize().x;
    edit->SetValue("");
    Type("nuovo testo della nota, molto piu lungo della cella che lo contiene");
    // The editor's right edge in the grid's client coordinates: it grows to the right, at most up
    // to the client edge.
    int right = edit->GetPosition().x + edit->GetSize().x;
    EXPECT_GT(edit->GetSize().x, startWidth);
    EXPECT_LE(right, grid->GetClientSize().x);
    EXPECT_EQ(right, grid->GetClientSize().x); // the text is wider than the room left
    Key(WXK_RETURN);
    EXPECT_EQ(grid->GetItemText(0, 2), "nuovo testo della nota, molto piu lungo della cella che lo contiene");
    EXPECT_EQ(node->m_lpNodeInfo->GetSubItem(1), grid->GetItemText(0, 2));

    // The first column too.
    edit = grid->EditLabelEx(0, 0);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(testenv::PumpUntil([edit] { return wxWindow::FindFocus() == edit; }));
    edit->SetValue("");
    Type("Prima");
    Key(WXK_RETURN);
    EXPECT_EQ(grid->GetItemText(0, 0), "Prima");
    EXPECT_EQ(node->m_lpNodeInfo->GetItemText(), "Prima");
    // There is only row 0, so row 5 gives no editor.
    EXPECT_EQ(grid->EditLabelEx(5, 0), nullptr);
}

TEST_F(Grid, CellColoursOnlyOnUnselectedRowsTheItemColourAlways)
{
    MakeGrid();
    const wxColour cellBack(10, 20, 250), itemColour(20, 230, 20);
    auto* info = Info("Colorata");
    info->SetItemText("Colorata", ToColorRef(itemColour));
    // The text is empty so that nothing but the cell's background can be at the pixel read in
    // column 1.
    info->AddSubItemText("", ToColorRef(cellBack), RGB(0, 0, 0));
    grid->InsertRootItem(info);
    ShowFrame();
    FocusGrid();

    int y = RowMiddle(0);
    wxImage shot = Grab();
    EXPECT_EQ(Pixel(shot, 250, y), cellBack);
    // x 195 is near the right end of column 0, beyond the short text, so it shows the item colour
    // as background.
    EXPECT_EQ(Pixel(shot, 195, y), itemColour);

    grid->SelectItem(0);
    shot = Grab();
    // Selection replaces the cell's own colour in column 1, while column 0 keeps the item colour.
    EXPECT_EQ(Pixel(shot, 250, y), ToWxColour(grid->GetCellRGB()));
    EXPECT_EQ(Pixel(shot, 195, y), itemColour);
}

TEST_F(Grid, LongTextsAreShortenedWithDots)
{
    MakeGrid();
    // The bitmap is there only because a memory DC needs one to measure text; nothing is drawn, so
    // its size does not matter.
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    dc.SetFont(grid->GetFont());
    const wxString text = "Documento di trasporto numero 1234";
    int width = dc.GetTextExtent(text).x;
    // A text stays whole only if its width + margin is less than the space available. With margin
    // 4, width + 5 is enough and width + 4 is not; with margin 12 the limit moves to width + 13.
    struct Case {
        int available;
        int margin;
        bool shortened;
    } cases[] = {
        {width + 5, 4, false}, // room left
        {width + 4, 4, true},  // exactly the margin left: not enough
        {width + 12, 12, true},
        {width + 13, 12, false},
        {width / 2, 4, true},
        {1, 4, true}, // one character stays
    };
    for (const Case& c : cases) {
        wxString shown = CSuperGridCtrl::MakeShortString(dc, text, c.available, c.margin);
        if (!c.shortened) {
            EXPECT_EQ(shown, text) << c.available;
            continue;
        }
        EXPECT_TRUE(shown.EndsWith("...")) << c.available;
        EXPECT_TRUE(text.StartsWith(shown.Left(shown.length() - 3))) << c.available;
        EXPECT_GE(shown.length(), 4u);
        // Four characters are one letter and three dots, the shortest result. It is returned even
        // when it does not fit, as with 1 pixel available, so the width is checked only for longer
        // ones.
        if (shown.length() > 4) {
            EXPECT_LT(dc.GetTextExtent(shown).x + c.margin, c.available) << c.available;
        }
    }
    // An empty text gets no dots, even with less room than the margin.
    EXPECT_EQ(CSuperGridCtrl::MakeShortString(dc, "", 1, 4), "");
}

TEST_F(Grid, AGridWhoseExpandingHookRefusesStaysCollapsed)
{
    MakeGrid<RefusingGrid>();
    CTreeItem* parent = grid->InsertRootItem(Info("Padre"));
    grid->InsertItem(parent, Info("Figlio"));
    ShowFrame();
    CRectangle box(grid, nullptr, 1, RowBounds(0));
    Click(wxPoint(box.GetLeft(), box.GetCenterY()));
    EXPECT_TRUE(grid->IsCollapsed(parent));
    EXPECT_EQ(grid->GetItemCount(), 1);
    // The message to the parent is sent for a completed expansion, not for a refused attempt.
    EXPECT_TRUE(expanded.empty());
}

TEST_F(Grid, DefaultHooksSetImagesByKindUnlessKeepImages)
{
    MakeGrid();
    // Kinds 1 and 3 share one image pair, 2 and 4 another, and the other small kinds tried get 1
    // and 0. 0x10001 has the low 16 bits of kind 1 and gets the same images.
    struct Case {
        int kind;
        int expandedImage;
        int collapsedImage;
    } cases[] = {{1, 4, 3}, {3, 4, 3}, {2, 7, 6}, {4, 7, 6}, {0, 1, 0}, {5, 1, 0}, {0x10001, 4, 3}};
    for (const Case& c : cases) {
        CTreeItem* node = grid->InsertRootItem(Info("Nodo", c.kind));
        CTreeItem* child = grid->InsertItem(node, Info("Sotto", c.kind));
        // The leaf makes child a node with children, which the collapsing hook also gives a new
        // image.
        grid->InsertItem(child, Info("Foglia"));
        EXPECT_TRUE(grid->OnItemExpanding(node, 0));
        EXPECT_EQ(node->m_lpNodeInfo->GetImage(), c.expandedImage) << c.kind;
        // 99 is none of the expected images, so the check below shows that the hook really wrote
        // to the child.
        child->m_lpNodeInfo->SetImage(99);
        EXPECT_TRUE(grid->OnCollapsing(node));
        EXPECT_EQ(node->m_lpNodeInfo->GetImage(), c.collapsedImage) << c.kind;
        EXPECT_EQ(child->m_lpNodeInfo->GetImage(), c.collapsedImage) << c.kind; // below, with children
    }
    grid->m_bKeepImages = true;
    CTreeItem* kept = grid->InsertRootItem(Info("Fisso", 1));
    EXPECT_TRUE(grid->OnItemExpanding(kept, 0));
    EXPECT_TRUE(grid->OnCollapsing(kept));
    // Image 0 is the one Info set; without the flag, kind 1 would have gone to 4 and then to 3.
    EXPECT_EQ(kept->m_lpNodeInfo->GetImage(), 0);
}

TEST_F(Grid, CommandsOfTheGridsChildrenAlsoReachTheOwner)
{
    MakeGrid();
    // The owner is a sibling of the grid, not an ancestor, so ordinary propagation from child to
    // grid to frame never reaches it.
    auto* owner = new wxWindow(frame, wxID_ANY);
    int ownerGot = 0, parentGot = 0;
    owner->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { ownerGot += e.GetId() == 4242; });
    frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++parentGot; });
    grid->SetOwnerWindow(owner);
    auto* child = new wxWindow(grid, 4242);
    wxCommandEvent click(wxEVT_BUTTON, 4242);
    click.SetEventObject(child);
    child->GetEventHandler()->ProcessEvent(click);
    testenv::PumpEvents();
    // One each: the copy for the owner neither replaces the parent's event nor doubles it.
    EXPECT_EQ(ownerGot, 1);
    EXPECT_EQ(parentGot, 1);
}

TEST_F(Grid, WithoutSmallImagesNoRowIsDrawn)
{
    // Built by hand because MakeGrid would set the image list.
    auto* g = new CSuperGridCtrl;
    g->Create(frame, 2002, wxPoint(0, 0), wxSize(300, 200));
    g->InsertColumn(0, "Documento", LVCFMT_LEFT, 200);
    g->InsertRootItem(Info("Invisibile"));
    grid = g;
    ShowFrame();
    wxImage shot = Grab();
    // The reference is a pixel in the middle of the row; any expander, image or text drawn in
    // column 0 would differ from it.
    wxColour back = Pixel(shot, 150, RowMiddle(0));
    for (int x = 0; x < 200; x += 3)
        EXPECT_EQ(Pixel(shot, x, RowMiddle(0)), back) << x;
}

} // namespace
