// The class library's list view and the GUI test frame that shows one: the frame's list over a
// column layout and a counting row source, the view's messages, context menu and lifetime.
#include "Gui.h"
#include "TestFrame.h"
#include "ViewProtocol.h"

#include "ui/ListView.h"
#include "utl/ListObject.h"
#include "win/object.h"

#include <gtest/gtest.h>
#include <wx/weakref.h>

#include <memory>
#include <vector>

namespace {

// Each test gets a frame of its own and lays out columns in an array the fixture owns. Views
// declared inside a test body die before TearDown runs, so they let go of their windows while the
// frame still exists.
class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override { frame = new testenv::CTestFrame; }
    void TearDown() override
    {
        // The array holds plain pointers, so the columns allocated by AddColumn are freed here one
        // by one.
        for (INT_PTR i = 0; i < layout.GetSize(); ++i)
            delete layout.GetAt(i);
        frame->Destroy();
        // wxWidgets puts off deleting a top-level window, so events are pumped to let the frame go
        // before the next test.
        testenv::PumpEvents();
    }
    void AddColumn(const wxString& title, bool visible, UINT order, UINT width)
    {
        auto* c = new CListObject(title);
        c->m_bVisible = visible;
        c->m_nOrder = order;
        c->m_nWidth = width;
        layout.Add(c);
    }
    // Client coordinates, 40 pixels in from the row's left edge: a row at x 0, y 40 and 20 high
    // gives (40, 50).
    static wxPoint RowMiddle(const CListCtrl& list, int row)
    {
        wxRect r;
        list.GetItemRect(row, r, LVIR_BOUNDS);
        return wxPoint(r.x + 40, r.y + r.height / 2);
    }

    testenv::CTestFrame* frame = nullptr;
    CObArray layout;
};

// A list view as the program's views are written: protocol handlers bound on the view.
class CNavView : public CListView {
public:
    CNavView() { BindMessage(this, WM_UPDATERECORDOPEN, &CNavView::OnUpdateOpen); }

    // Makes PreCreateWindow fail, and Create with it; must be set before Create.
    bool refuse = false;
    int updates = 0;
    std::vector<std::pair<wxWindow*, wxPoint>> menus;

    bool PreCreateWindow(CreateParams& params) override
    {
        // Owner data makes the list virtual: SetItemCountEx then gives it rows without any being
        // inserted.
        params.listStyle |= LVS_OWNERDATA;
        return CListView::PreCreateWindow(params) && !refuse;
    }
    void OnUpdate(wxView*, wxObject*) override { ++updates; }

protected:
    // Records the call and does not pass it to the base class, so the menu request ends at this
    // view.
    void OnContextMenu(wxWindow* pWnd, wxPoint point) override { menus.emplace_back(pWnd, point); }

private:
    // Answers 1 for exactly one selected row, 0 for none or several.
    LRESULT OnUpdateOpen(WPARAM, LPARAM) { return GetListCtrl().GetSelectedCount() == 1; }
};

TEST_F(ListViewTest, TheFrameShowsAVirtualListWithTheLayoutsColumns)
{
    // The hidden column gets no place, so the indexes are Codice 0, Descrizione 1, Prezzo 2. Their
    // orders 1, 0, 2 put Descrizione first on screen, hence the order array {1, 0, 2}.
    AddColumn("Codice", true, 1, 80);
    AddColumn("Nascosta", false, 0, 90);
    AddColumn("Descrizione", true, 0, 200);
    AddColumn("Prezzo", true, 2, 70);
    constexpr int kRows = 100000;
    CListView& view = frame->ShowList(layout, kRows);
    ASSERT_TRUE(view.HasListCtrl());
    CListCtrl& list = view.GetListCtrl();
    EXPECT_EQ(frame->GetActiveViewWindow(), &list);
    EXPECT_EQ(FindActiveView(frame), &list);
    EXPECT_TRUE(list.IsVirtual());
    EXPECT_EQ(list.GetItemCount(), kRows);
    ASSERT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(list.GetColumnText(0), "Codice");
    EXPECT_EQ(list.GetColumnText(1), "Descrizione");
    EXPECT_EQ(list.GetColumnWidth(1), 200);
    EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{1, 0, 2}));
    EXPECT_NE(list.GetExtendedStyle() & LVS_EX_LABELTIP, 0u);
    // The counts of rows per page below mean something only once the list is on screen with a real
    // height.
    testenv::PumpUntil([&] { return list.IsShownOnScreen() && list.GetClientSize().y > 100; });

    // To the last row: it is shown, and only the rows on screen were asked for.
    testenv::CTestRowSource& rows = frame->GetRowSource();
    // Forgets the rows asked for by the first painting, so that what follows is due to the scroll
    // alone.
    rows.asked.clear();
    ASSERT_TRUE(list.EnsureVisible(kRows - 1, false));
    list.Update();
    testenv::PumpEvents();
    list.GrabClient();
    ASSERT_FALSE(rows.asked.empty());
    EXPECT_EQ(*rows.asked.rbegin(), kRows - 1);
    EXPECT_GE(*rows.asked.begin(), list.GetTopIndex());
    // One more than a page allows for a row only partly in view.
    EXPECT_LE(rows.asked.size(), static_cast<size_t>(list.GetCountPerPage() + 1));
    wxRect last;
    ASSERT_TRUE(list.GetItemRect(kRows - 1, last, LVIR_BOUNDS));
    EXPECT_LE(last.GetBottom(), list.GetClientSize().y - 1);
    // Column 1 is the index, not the place on screen, where Descrizione comes first.
    EXPECT_EQ(list.GetItemText(kRows - 1, 1), wxString::Format("Descrizione %d", kRows - 1));
    EXPECT_EQ(list.GetItemData(kRows - 1), 1000 + kRows - 1);

    // The owner keeps the check boxes: what the frame's source says is what the list shows.
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_CHECKBOXES);
    // Only the source is changed; the list is told nothing, so GetCheck has to ask for the state.
    rows.checked.insert(kRows - 2);
    EXPECT_TRUE(list.GetCheck(kRows - 2));
    EXPECT_FALSE(list.GetCheck(kRows - 1));

    // The frame's plain view passes the context menu on to the frame.
    int frameMenus = 0;
    frame->Bind(wxEVT_CONTEXT_MENU, [&](wxContextMenuEvent&) { ++frameMenus; });
    wxKeyEvent menuKey(wxEVT_KEY_DOWN);
    menuKey.m_keyCode = WXK_MENU;
    menuKey.SetEventObject(&list);
    // Handed straight to the list's handlers, so the test needs neither keyboard focus nor an
    // event loop turn.
    list.GetEventHandler()->ProcessEvent(menuKey);
    EXPECT_EQ(frameMenus, 1);
}

TEST_F(ListViewTest, MessagesToTheListReachTheViewAndWhatItLeavesTheList)
{
    CNavView view;
    ASSERT_TRUE(view.Create(frame, 3232));
    CListCtrl& list = view.GetListCtrl();
    EXPECT_EQ(list.GetId(), 3232);
    EXPECT_EQ(list.GetParent(), frame);
    EXPECT_TRUE(list.IsVirtual());
    list.InsertColumn(0, "Comune");
    list.SetItemCountEx(5);
    view.OnInitialUpdate();
    EXPECT_EQ(view.updates, 1);

    EXPECT_EQ(SendMessage(&list, WM_UPDATERECORDOPEN), 0);
    list.SelectItem(3);
    EXPECT_EQ(SendMessage(&list, WM_UPDATERECORDOPEN), 1);
    // Adds row 1 to the selection while row 3 stays selected: two rows, so the view's answer falls
    // back to 0.
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(SendMessage(&list, WM_UPDATERECORDOPEN), 0);

    std::vector<UINT> reachedList;
    list.Bind(wxEVT_VMR_MESSAGE, [&](VmrMessageEvent& e) {
        reachedList.push_back(e.GetMessage());
        // Skipped so the message stays unhandled and SendMessage gives 0; the view binds no
        // handler for this one.
        e.Skip();
    });
    EXPECT_EQ(SendMessage(&list, WM_RECORDDELETE), 0);
    EXPECT_EQ(reachedList, std::vector<UINT>{WM_RECORDDELETE});
}

TEST_F(ListViewTest, TheContextMenuReachesTheViewWithItsPoint)
{
    CNavView view;
    ASSERT_TRUE(view.Create(frame, wxID_ANY));
    CListCtrl& list = view.GetListCtrl();
    // A fixed size keeps row 2 in view, and the 200-pixel column contains the point 40 pixels in.
    list.SetSize(0, 0, 400, 300);
    list.InsertColumn(0, "Comune", LVCFMT_LEFT, 200);
    list.SetItemCountEx(20);
    int frameMenus = 0;
    frame->Bind(wxEVT_CONTEXT_MENU, [&](wxContextMenuEvent&) { ++frameMenus; });

    wxPoint at = RowMiddle(list, 2);
    wxMouseEvent right(wxEVT_RIGHT_DOWN);
    right.SetPosition(at);
    right.SetEventObject(&list);
    list.GetEventHandler()->ProcessEvent(right);
    ASSERT_EQ(view.menus.size(), 1u);
    EXPECT_EQ(view.menus[0].first, &list);
    // The view gets the point in screen coordinates, though the click was given in the list's own.
    EXPECT_EQ(view.menus[0].second, list.ClientToScreen(at));
    // The right click also selects the row under it, so a menu would act on that row.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);

    wxKeyEvent menuKey(wxEVT_KEY_DOWN);
    menuKey.m_keyCode = WXK_MENU;
    menuKey.SetEventObject(&list);
    list.GetEventHandler()->ProcessEvent(menuKey);
    ASSERT_EQ(view.menus.size(), 2u);
    // From the keyboard there is no mouse point, and the default position tells the view so.
    EXPECT_EQ(view.menus[1].second, wxDefaultPosition);
    // The view took both: nothing went on to the frame.
    EXPECT_EQ(frameMenus, 0);
}

TEST_F(ListViewTest, TheViewOwnsItsWindow)
{
    size_t children = frame->GetChildren().size();
    {
        CNavView refused;
        refused.refuse = true;
        EXPECT_FALSE(refused.Create(frame));
        EXPECT_FALSE(refused.HasListCtrl());
        EXPECT_EQ(frame->GetChildren().size(), children);
    }
    // A weak reference clears itself when its window is destroyed, so it can be tested after the
    // view has gone.
    wxWeakRef<CListCtrl> window;
    {
        CNavView view;
        ASSERT_TRUE(view.Create(frame));
        window = &view.GetListCtrl();
        EXPECT_FALSE(view.Create(frame)); // one window per view
    }
    EXPECT_FALSE(window); // gone with its view

    auto view = std::make_unique<CNavView>();
    ASSERT_TRUE(view->Create(frame));
    // The opposite order: the window goes first, and the view must drop it so that its own end
    // does not destroy it twice.
    view->GetListCtrl().Destroy();
    EXPECT_FALSE(view->HasListCtrl());
    view.reset(); // nothing left to destroy
    EXPECT_EQ(frame->GetChildren().size(), children);
}

} // namespace
