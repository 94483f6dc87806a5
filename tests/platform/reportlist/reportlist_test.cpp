// The report list in a real window: columns and their order, rows and states, geometry and
// hit testing, check boxes, keys, and painting of the visible rows only; virtual rows; the
// item-changed and context-menu events, label tips and pixel scrolling.
#include "ui/ListCtrl.h"

#include "Gui.h"
#include "InputLock.h"
#include "TestEnv.h"

#include "utl/ListObject.h"
#include "win/archive.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <set>
#include <vector>

namespace {

// A list that draws its rows itself and remembers which it was asked to draw.
class CountingList : public CListCtrl {
public:
    using CListCtrl::CListCtrl;
    std::set<int> drawn;

protected:
    void DrawItem(wxDC& dc, int nItem, const wxRect& bounds, const wxRect& clip) override
    {
        drawn.insert(nItem);
        DrawDefaultItem(dc, nItem, bounds, clip);
    }
};

class ReportList : public testing::Test {
protected:
    void SetUp() override
    {
        // Away from the corner where other tests' windows open by default.
        frame = new wxFrame(nullptr, wxID_ANY, "lista", wxPoint(700, 600), wxSize(500, 300));
        list = new CountingList(frame, 3001, wxPoint(0, 0), wxSize(480, 280), LVS_REPORT | LVS_SHOWSELALWAYS);
        list->InsertColumn(0, "Codice", LVCFMT_LEFT, 100);
        list->InsertColumn(1, "Descrizione", LVCFMT_LEFT, 200);
        list->InsertColumn(2, "Prezzo", LVCFMT_RIGHT, 80);
        frame->Show();
        testenv::PumpUntil([this] { return list->IsShownOnScreen() && list->GetClientSize().y > 100; });
    }
    void TearDown() override
    {
        frame->Destroy();
        testenv::PumpEvents();
    }
    void Fill(int rows)
    {
        for (int i = 0; i < rows; ++i) {
            int at = list->InsertItem(i, wxString::Format("C%03d", i));
            list->SetItemText(at, 1, wxString::Format("Articolo %d", i));
            list->SetItemText(at, 2, wxString::Format("%d,00", i));
            list->SetItemData(at, 1000 + i);
        }
    }
    int RowMiddle(int row)
    {
        wxRect r;
        list->GetItemRect(row, r, LVIR_BOUNDS);
        return r.y + r.height / 2;
    }
    void Click(wxPoint client, bool twice = false)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(list->ClientToScreen(client));
        testenv::PumpEvents();
        if (twice)
            sim.MouseDblClick();
        else
            sim.MouseClick();
        testenv::PumpEvents();
    }
    void Key(int key, int modifiers = wxMOD_NONE)
    {
        wxUIActionSimulator sim;
        sim.Char(key, modifiers);
        testenv::PumpEvents();
    }

    testenv::DisplayInputLock inputLock;
    wxFrame* frame = nullptr;
    CountingList* list = nullptr;
};

TEST_F(ReportList, ColumnsCarryTheirTextsAndFollowTheDisplayOrder)
{
    Fill(3);
    EXPECT_EQ(list->GetItemText(1, 2), "1,00");
    list->InsertColumn(1, "Marca", LVCFMT_CENTER, 60);
    EXPECT_EQ(list->GetItemText(1, 1), "");
    EXPECT_EQ(list->GetItemText(1, 2), "Articolo 1");
    list->DeleteColumn(1);
    EXPECT_EQ(list->GetItemText(1, 1), "Articolo 1");
    EXPECT_EQ(list->GetColumnCount(), 3);
    EXPECT_EQ(list->GetColumnFormat(2), LVCFMT_RIGHT);

    wxRect cell;
    ASSERT_TRUE(list->GetSubItemRect(0, 2, LVIR_BOUNDS, cell));
    EXPECT_EQ(cell.x, 300);
    EXPECT_EQ(cell.width, 80);
    ASSERT_TRUE(list->SetColumnOrderArray({2, 0, 1}));
    EXPECT_EQ(list->GetColumnOrderArray(), (std::vector<int>{2, 0, 1}));
    list->GetSubItemRect(0, 2, LVIR_BOUNDS, cell);
    EXPECT_EQ(cell.x, 0);
    list->GetSubItemRect(0, 1, LVIR_BOUNDS, cell);
    EXPECT_EQ(cell.x, 180);
    EXPECT_FALSE(list->SetColumnOrderArray({0, 0, 1}));

    LVHITTESTINFO ht;
    ht.pt = wxPoint(200, RowMiddle(2));
    EXPECT_EQ(list->SubItemHitTest(ht), 2);
    EXPECT_EQ(ht.iSubItem, 1);
    ht.pt = wxPoint(470, RowMiddle(2));
    EXPECT_EQ(list->SubItemHitTest(ht), -1);
    EXPECT_EQ(ht.flags, LVHT_NOWHERE);
    ht.pt = wxPoint(10, list->GetHeaderHeight() - 2);
    EXPECT_EQ(list->HitTest(ht), -1);
}

// A stored row keeps an image for each later cell: it moves with its column, is drawn before the
// text only with LVS_EX_SUBITEMIMAGES, and a click on it is told from a click on the text.
TEST_F(ReportList, ImagesOfLaterCellsAreKeptMovedDrawnAndHit)
{
    Fill(3);
    wxImageList images(16, 16, false);
    wxBitmap red(16, 16, 24);
    {
        wxMemoryDC dc(red);
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
    }
    images.Add(red);
    list->SetImageList(&images, LVSIL_SMALL);
    LVITEM cell;
    cell.mask = LVIF_IMAGE;
    cell.iItem = 1;
    cell.iSubItem = 2;
    cell.iImage = 0;
    ASSERT_TRUE(list->SetItem(cell));
    EXPECT_EQ(list->GetItemText(1, 2), "1,00"); // an image alone leaves the text

    auto imageOf = [this](int row, int col) {
        LVITEM item;
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        item.iSubItem = col;
        return list->GetItem(item) ? item.iImage : -2;
    };
    EXPECT_EQ(imageOf(1, 2), 0);
    EXPECT_EQ(imageOf(1, 1), -1);
    EXPECT_EQ(imageOf(0, 2), -1);
    list->InsertColumn(1, "Marca", LVCFMT_LEFT, 60);
    EXPECT_EQ(imageOf(1, 3), 0);
    EXPECT_EQ(imageOf(1, 2), -1);
    list->DeleteColumn(1);
    EXPECT_EQ(imageOf(1, 2), 0);

    // Column 2 starts at x 300: the image from 302, its text after it.
    auto redAt = [this](int x, int row) {
        wxImage shot = list->GrabClient().ConvertToImage();
        return shot.GetRed(x, RowMiddle(row)) > 200 && shot.GetGreen(x, RowMiddle(row)) < 60;
    };
    EXPECT_FALSE(redAt(310, 1)); // without the style the cell shows its text only
    list->SetExtendedStyle(LVS_EX_SUBITEMIMAGES);
    EXPECT_TRUE(redAt(310, 1));
    EXPECT_FALSE(redAt(310, 0));
    LVHITTESTINFO ht;
    ht.pt = wxPoint(310, RowMiddle(1));
    EXPECT_EQ(list->SubItemHitTest(ht), 1);
    EXPECT_EQ(ht.iSubItem, 2);
    EXPECT_EQ(ht.flags, LVHT_ONITEMICON);
    ht.pt = wxPoint(370, RowMiddle(1));
    list->SubItemHitTest(ht);
    EXPECT_EQ(ht.flags, LVHT_ONITEMLABEL);
    ht.pt = wxPoint(310, RowMiddle(0));
    list->SubItemHitTest(ht);
    EXPECT_EQ(ht.flags, LVHT_ONITEMLABEL);
    list->SetImageList(nullptr, LVSIL_SMALL);
}

// Columns from a layout file whose widths were written near the limits of 32 bits: each column
// still starts where the one before it ends, in the rows and in the header.
TEST_F(ReportList, ColumnsFromALayoutWithHugeWidthsFollowOneAnother)
{
    const wxString path = wxString((testenv::Home() / "huge.lay").string());
    ASSERT_TRUE(ArchiveStoreFile(path, [](CArchive& ar) {
        CObArray layout;
        for (const UINT width : {UINT{120}, UINT{0x7FFFFFF0}, UINT{0xFFFFFFF0}, UINT{90}}) {
            auto* column = new CListObject("Colonna");
            column->m_nWidth = width;
            layout.Add(column);
        }
        layout.Serialize(ar);
        for (INT_PTR i = 0; i < layout.GetSize(); ++i)
            delete layout[i];
    }));
    CObArray layout;
    ASSERT_TRUE(LoadListLayoutFile(path, layout));
    while (list->GetColumnCount() > 0)
        list->DeleteColumn(0);
    for (INT_PTR i = 0; i < layout.GetSize(); ++i) {
        const auto* column = static_cast<const CListObject*>(layout[i]);
        list->InsertColumn(static_cast<int>(i), column->m_strTitle, LVCFMT_LEFT, static_cast<int>(column->m_nWidth));
        delete column;
    }
    Fill(1);
    int left = 0;
    for (int col = 0; col < 4; ++col) {
        wxRect item;
        ASSERT_TRUE(list->GetHeaderCtrl()->GetItemRect(col, item));
        EXPECT_EQ(item.x, left) << col;
        EXPECT_GT(item.width, 0) << col;
        if (col > 0) {
            wxRect cell;
            ASSERT_TRUE(list->GetSubItemRect(0, col, LVIR_BOUNDS, cell));
            EXPECT_EQ(cell.x, left) << col;
        }
        left += item.width;
    }
}

TEST_F(ReportList, RowsStatesAndSelection)
{
    Fill(5);
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_INDENT | LVIF_IMAGE;
    item.iItem = 2;
    ASSERT_TRUE(list->GetItem(item));
    EXPECT_EQ(item.pszText, "C002");
    EXPECT_EQ(item.lParam, 1002);

    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list->SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list->GetSelectedCount(), 2); // multiple selection allowed here
    list->ModifyListStyle(0, LVS_SINGLESEL);
    list->SetItemState(4, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list->GetSelectedCount(), 1);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 4);

    list->DeleteItem(0);
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 3);
    EXPECT_EQ(list->GetItemData(0), 1001);
    EXPECT_FALSE(list->DeleteItem(4));
    list->DeleteAllItems();
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(ReportList, OnlyTheVisibleRowsArePaintedAndScrollingFollowsTheSelection)
{
    list->ModifyListStyle(0, LVS_OWNERDRAWFIXED | LVS_SINGLESEL);
    Fill(5000);
    int perPage = list->GetCountPerPage();
    ASSERT_GT(perPage, 3);
    list->drawn.clear();
    list->GrabClient();
    ASSERT_FALSE(list->drawn.empty());
    EXPECT_EQ(*list->drawn.begin(), 0);
    EXPECT_LE(static_cast<int>(list->drawn.size()), perPage + 1);

    EXPECT_TRUE(list->EnsureVisible(4000, false));
    EXPECT_EQ(list->GetTopIndex(), 4000 - perPage + 1);
    list->drawn.clear();
    list->GrabClient();
    EXPECT_GE(*list->drawn.rbegin(), 4000); // and at most the row partly shown under it
    EXPECT_LE(*list->drawn.rbegin(), 4001);
    EXPECT_LE(static_cast<int>(list->drawn.size()), perPage + 1);
    EXPECT_TRUE(list->EnsureVisible(10, false));
    EXPECT_EQ(list->GetTopIndex(), 10);
    EXPECT_FALSE(list->EnsureVisible(5000, false));

    // Keys move the selection and keep it in view.
    Click(wxPoint(150, RowMiddle(10)));
    ASSERT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 10);
    Key(WXK_UP);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 9);
    EXPECT_EQ(list->GetTopIndex(), 9);
    Key(WXK_END);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 4999);
    EXPECT_EQ(list->GetTopIndex(), 5000 - perPage);
    EXPECT_EQ(list->GetSelectedCount(), 1);
}

TEST_F(ReportList, CheckBoxesWithoutAStateListToggleByClickAndSpace)
{
    Fill(3);
    list->SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    int added = list->InsertItem(3, "Nuova");
    EXPECT_FALSE(list->GetCheck(added));
    EXPECT_EQ(STATEIMAGEMASKTOINDEX(list->GetItemState(added, LVIS_STATEIMAGEMASK)), 1u);
    EXPECT_TRUE(list->GetCheckBitmap(true).IsOk());

    wxRect icon, label;
    list->GetItemRect(1, icon, LVIR_ICON);
    list->GetItemRect(1, label, LVIR_LABEL);
    ASSERT_GT(label.x, icon.GetRight() + 1); // room for the check box
    LVHITTESTINFO ht;
    ht.pt = wxPoint((icon.GetRight() + 1 + label.x) / 2, RowMiddle(1));
    EXPECT_EQ(list->HitTest(ht), 1);
    EXPECT_EQ(ht.flags, LVHT_ONITEMSTATEICON);

    std::vector<long> selected;
    list->Bind(wxEVT_LIST_ITEM_SELECTED, [&](wxListEvent& e) { selected.push_back(e.GetIndex()); });
    std::vector<long> activated;
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [&](wxListEvent& e) { activated.push_back(e.GetIndex()); });

    Click(ht.pt);
    EXPECT_TRUE(list->GetCheck(1));
    EXPECT_EQ(selected, std::vector<long>{1});
    Key(WXK_SPACE);
    EXPECT_FALSE(list->GetCheck(1));
    Click(wxPoint(200, RowMiddle(0)), true);
    EXPECT_EQ(activated, std::vector<long>{0});
    EXPECT_FALSE(list->GetCheck(0));
}

// The owner of a virtual list: answers for any row and remembers which rows it was asked for.
class CountingSource : public CListRowSource {
public:
    mutable std::set<int> asked;
    // Rows asked for that were not on the page the list showed at that moment.
    mutable std::set<int> offPage;
    const CListCtrl* list = nullptr;
    int redRow = -1;

    void Forget() const
    {
        asked.clear();
        offPage.clear();
    }
    wxString GetCellText(int nItem, int nSubItem) const override
    {
        Note(nItem);
        return wxString::Format("R%d/%d", nItem, nSubItem);
    }
    bool GetCellColours(int nItem, int nSubItem, wxColour& text, wxColour& back) const override
    {
        Note(nItem);
        if (nItem != redRow || nSubItem != 1)
            return false;
        text = *wxWHITE;
        back = wxColour(255, 0, 0);
        return true;
    }

private:
    // Judged when asked, not after: a paint GTK had due before a key may come after it, and it
    // rightly asks for the page that was on screen then.
    void Note(int nItem) const
    {
        asked.insert(nItem);
        const int top = list->GetTopIndex();
        if (nItem < top || nItem > top + list->GetCountPerPage()) // the row partly shown under the page
            offPage.insert(nItem);
    }
};

// The same window with a virtual list of 100,000 rows in place of the stored one.
class VirtualRows : public ReportList {
protected:
    static constexpr int kRows = 100000;
    void SetUp() override
    {
        ReportList::SetUp();
        list->Destroy();
        list = new CountingList(frame, 3002, wxPoint(0, 0), wxSize(480, 280), LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS);
        list->InsertColumn(0, "Codice", LVCFMT_LEFT, 100);
        list->InsertColumn(1, "Descrizione", LVCFMT_LEFT, 200);
        list->InsertColumn(2, "Prezzo", LVCFMT_RIGHT, 80);
        source.list = list;
        list->SetRowSource(&source);
        list->SetItemCountEx(kRows);
        testenv::PumpUntil([this] { return list->IsShownOnScreen() && list->GetClientSize().y > 100; });
        testenv::PumpEvents();
    }
    // Rows were asked for since the last call, each one on the page on screen when it was asked.
    void ExpectOnlyVisibleAsked()
    {
        ASSERT_FALSE(source.asked.empty());
        EXPECT_TRUE(source.offPage.empty()) << "first row off the page: " << *source.offPage.begin();
        source.Forget();
    }
    CountingSource source;
};

TEST_F(VirtualRows, OnlyRowsOnScreenAreAskedForAndTheEndIsReached)
{
    EXPECT_TRUE(list->IsVirtual());
    EXPECT_EQ(list->GetItemCount(), kRows);
    // The rows are the owner's: the list stores none and takes none.
    EXPECT_EQ(list->InsertItem(0, "x"), -1);
    EXPECT_FALSE(list->SetItemText(3, 1, "x"));
    EXPECT_FALSE(list->DeleteItem(3));
    EXPECT_EQ(list->GetItemCount(), kRows);

    list->Refresh();
    list->Update();
    testenv::PumpEvents();
    source.Forget();
    list->GrabClient();
    EXPECT_EQ(*source.asked.begin(), 0);
    ExpectOnlyVisibleAsked();

    // Keys and the list's own paints to the last row.
    Click(wxPoint(150, RowMiddle(2)));
    ASSERT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 2);
    source.Forget();
    Key(WXK_END);
    list->Update();
    testenv::PumpEvents();
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), kRows - 1);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_FOCUSED), kRows - 1);
    EXPECT_EQ(list->GetSelectedCount(), 1);
    EXPECT_EQ(list->GetTopIndex(), kRows - list->GetCountPerPage());
    ASSERT_FALSE(source.asked.empty());
    EXPECT_GE(*source.asked.rbegin(), list->GetTopIndex()); // the last page was painted
    ExpectOnlyVisibleAsked();

    // The last row is painted with its text and the owner's colours.
    source.redRow = kRows - 1;
    list->SetItemState(-1, 0, LVIS_SELECTED);
    EXPECT_EQ(list->GetSelectedCount(), 0);
    wxImage shot = list->GrabClient().ConvertToImage();
    EXPECT_EQ(*source.asked.rbegin(), kRows - 1);
    ExpectOnlyVisibleAsked();
    wxRect cell;
    ASSERT_TRUE(list->GetSubItemRect(kRows - 1, 1, LVIR_BOUNDS, cell));
    ASSERT_LT(cell.GetBottom(), shot.GetHeight());
    wxPoint corner(cell.x + 2, cell.y + 2);
    EXPECT_EQ(wxColour(shot.GetRed(corner.x, corner.y), shot.GetGreen(corner.x, corner.y), shot.GetBlue(corner.x, corner.y)), wxColour(255, 0, 0));

    LVHITTESTINFO ht;
    ht.pt = wxPoint(150, RowMiddle(kRows - 1));
    EXPECT_EQ(list->SubItemHitTest(ht), kRows - 1);
    EXPECT_EQ(ht.iSubItem, 1);
    EXPECT_EQ(list->GetItemText(kRows - 1, 2), wxString::Format("R%d/2", kRows - 1));
}

TEST_F(VirtualRows, SelectionIsKeptByRowThroughScrollingAndCountChanges)
{
    std::vector<long> selected;
    list->Bind(wxEVT_LIST_ITEM_SELECTED, [&](wxListEvent& e) { selected.push_back(e.GetIndex()); });
    Click(wxPoint(150, RowMiddle(1)));
    EXPECT_TRUE(list->EnsureVisible(60000, false));
    Click(wxPoint(150, RowMiddle(60000)), false);
    EXPECT_EQ(selected, (std::vector<long>{1, 60000}));
    EXPECT_EQ(list->GetSelectedCount(), 1);

    // A row selected by code far away; Shift then takes exactly the range from the anchor.
    list->SetItemState(99990, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list->GetSelectedCount(), 2);
    for (int i = 0; i < 10; ++i)
        Key(WXK_DOWN, wxMOD_SHIFT);
    EXPECT_EQ(list->GetSelectedCount(), 11);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 60000);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_FOCUSED), 60010);

    // Scrolling away and back, and a grown count, keep the rows selected.
    list->EnsureVisible(0, false);
    list->SetItemCountEx(kRows + 5);
    EXPECT_TRUE(list->EnsureVisible(kRows + 4, false));
    EXPECT_EQ(list->GetSelectedCount(), 11);
    EXPECT_EQ(list->GetItemState(60005, LVIS_SELECTED), LVIS_SELECTED);
    LVITEM item;
    item.mask = LVIF_STATE | LVIF_TEXT;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.iItem = 60010;
    ASSERT_TRUE(list->GetItem(item));
    EXPECT_EQ(item.state, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(item.pszText, "R60010/0");

    // A smaller count forgets what lies past its end, focus included.
    list->SetItemCountEx(60005);
    EXPECT_EQ(list->GetSelectedCount(), 5);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_FOCUSED), -1);
    EXPECT_LE(list->GetTopIndex(), 60005 - list->GetCountPerPage());
    list->DeleteAllItems();
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetSelectedCount(), 0);
}

TEST_F(VirtualRows, TheScrollBarReachesTheLastRowAndShowsIt)
{
    source.Forget();
    // Dragging the thumb to the end of the scroll bar: the last page, with the last row whole.
    wxScrollWinEvent drag(wxEVT_SCROLLWIN_THUMBTRACK, kRows, wxVERTICAL);
    drag.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(drag);
    list->Update();
    testenv::PumpEvents();
    EXPECT_EQ(list->GetTopIndex(), kRows - list->GetCountPerPage());
    wxRect last;
    ASSERT_TRUE(list->GetItemRect(kRows - 1, last, LVIR_BOUNDS));
    EXPECT_GE(last.y, list->GetHeaderHeight());
    EXPECT_LE(last.GetBottom(), list->GetClientSize().y - 1);
    list->GrabClient();
    EXPECT_EQ(*source.asked.rbegin(), kRows - 1);
    ExpectOnlyVisibleAsked();

    // Pixels back up: whole rows, rounded towards zero.
    int rh = list->GetRowHeight();
    list->Scroll(wxSize(0, -(3 * rh + rh / 2)));
    EXPECT_EQ(list->GetTopIndex(), kRows - list->GetCountPerPage() - 3);
    list->Scroll(wxSize(0, rh - 1));
    EXPECT_EQ(list->GetTopIndex(), kRows - list->GetCountPerPage() - 3);
    list->Scroll(wxSize(0, 10 * rh));
    EXPECT_EQ(list->GetTopIndex(), kRows - list->GetCountPerPage());
    list->SetColumnWidth(1, 600);
    list->Scroll(wxSize(25, 0));
    EXPECT_EQ(list->GetScrollX(), 25);
    wxRect cell;
    list->GetSubItemRect(kRows - 1, 1, LVIR_BOUNDS, cell);
    EXPECT_EQ(cell.x, 100 - 25);
}

// An owner that answers for everything a row carries, and keeps the check boxes.
class RichSource : public CountingSource {
public:
    std::set<int> checked;
    int GetItemImage(int nItem) const override { return nItem % 2; }
    int GetItemIndent(int nItem) const override { return nItem == 4 ? 2 : 0; }
    LPARAM GetItemData(int nItem) const override { return 5000 + nItem; }
    UINT GetStateImage(int nItem) const override { return checked.count(nItem) ? 2 : 0; }
};

TEST_F(VirtualRows, ImagesIndentsItemDataAndCheckBoxesComeFromTheOwner)
{
    RichSource rich;
    rich.list = list;
    list->SetRowSource(&rich);
    wxImageList images(16, 16);
    wxBitmap square(16, 16);
    images.Add(square);
    images.Add(square);
    list->SetImageList(&images, LVSIL_SMALL);
    list->SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    rich.checked.insert(3);

    LVITEM item;
    item.mask = LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT | LVIF_STATE;
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.iItem = 3;
    ASSERT_TRUE(list->GetItem(item));
    EXPECT_EQ(item.iImage, 1);
    EXPECT_EQ(item.lParam, 5003);
    EXPECT_EQ(item.iIndent, 0);
    EXPECT_EQ(STATEIMAGEMASKTOINDEX(item.state), 2u);
    EXPECT_TRUE(list->GetCheck(3));
    EXPECT_FALSE(list->GetCheck(2)); // the owner gives none: an empty box
    EXPECT_EQ(STATEIMAGEMASKTOINDEX(list->GetItemState(2, LVIS_STATEIMAGEMASK)), 1u);
    EXPECT_EQ(list->GetItemData(7), 5007);

    // The indent moves the image and the label of its row.
    wxRect icon3, icon4, label3, label4;
    list->GetItemRect(3, icon3, LVIR_ICON);
    list->GetItemRect(4, icon4, LVIR_ICON);
    list->GetItemRect(3, label3, LVIR_LABEL);
    list->GetItemRect(4, label4, LVIR_LABEL);
    EXPECT_EQ(icon4.x - icon3.x, 2 * 16);
    EXPECT_EQ(label4.x - label3.x, 2 * 16);

    // A click on a box asks the owner to change it; the list keeps nothing of its own.
    std::vector<std::pair<long, UINT>> changes;
    list->Bind(wxEVT_LVN_ITEMCHANGED, [&](CListItemChangeEvent& e) {
        changes.emplace_back(e.GetIndex(), e.uNewState & LVIS_STATEIMAGEMASK);
        if ((e.uOldState ^ e.uNewState) & LVIS_STATEIMAGEMASK) {
            if (STATEIMAGEMASKTOINDEX(e.uNewState) == 2)
                rich.checked.insert(static_cast<int>(e.GetIndex()));
            else
                rich.checked.erase(static_cast<int>(e.GetIndex()));
        }
    });
    std::vector<long> checkedEvents;
    list->Bind(wxEVT_LIST_ITEM_CHECKED, [&](wxListEvent& e) { checkedEvents.push_back(e.GetIndex()); });
    LVHITTESTINFO ht;
    ht.pt = wxPoint((icon3.GetRight() + 1 + label3.x) / 2, RowMiddle(2));
    ASSERT_EQ(list->HitTest(ht), 2);
    ASSERT_EQ(ht.flags, LVHT_ONITEMSTATEICON);
    Click(ht.pt);
    EXPECT_TRUE(list->GetCheck(2));
    EXPECT_EQ(checkedEvents, std::vector<long>{2});
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front(), std::make_pair(2L, INDEXTOSTATEIMAGEMASK(2)));
    EXPECT_TRUE(list->SetCheck(3, false));
    EXPECT_FALSE(list->GetCheck(3));
    // Only the rows on screen were asked for their cells, however the owner answers.
    rich.asked.clear();
    list->GrabClient();
    ASSERT_FALSE(rich.asked.empty());
    EXPECT_GE(*rich.asked.begin(), list->GetTopIndex());
    EXPECT_LE(*rich.asked.rbegin(), list->GetTopIndex() + list->GetCountPerPage());
    list->SetImageList(nullptr, LVSIL_SMALL);
    list->SetRowSource(&source);
}

TEST_F(VirtualRows, ItemChangedEventsTellOldAndNewStates)
{
    struct Change {
        long item;
        UINT oldState, newState;
        bool operator==(const Change& o) const { return item == o.item && oldState == o.oldState && newState == o.newState; }
    };
    std::vector<Change> changes;
    list->Bind(wxEVT_LVN_ITEMCHANGED, [&](CListItemChangeEvent& e) {
        EXPECT_EQ(e.uChanged, LVIF_STATE);
        changes.push_back({e.GetIndex(), e.uOldState, e.uNewState});
        if (e.GetIndex() >= 0) {
            EXPECT_EQ(e.GetItem().GetData(), 0u); // the owner's item data; the counting one has none
        }
    });
    std::vector<long> deselected, focused;
    list->Bind(wxEVT_LIST_ITEM_DESELECTED, [&](wxListEvent& e) { deselected.push_back(e.GetIndex()); });
    list->Bind(wxEVT_LIST_ITEM_FOCUSED, [&](wxListEvent& e) { focused.push_back(e.GetIndex()); });

    Click(wxPoint(150, RowMiddle(1)));
    EXPECT_EQ(changes, (std::vector<Change>{{1, 0, LVIS_SELECTED | LVIS_FOCUSED}}));
    changes.clear();
    Click(wxPoint(150, RowMiddle(3)));
    EXPECT_EQ(changes, (std::vector<Change>{{1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_FOCUSED},
                                            {1, LVIS_FOCUSED, 0},
                                            {3, 0, LVIS_SELECTED | LVIS_FOCUSED}}));
    EXPECT_EQ(deselected, std::vector<long>{1});
    EXPECT_EQ(focused, (std::vector<long>{1, 3}));

    // Ranges and every row at once come as one event for all rows (−1).
    changes.clear();
    Key(WXK_DOWN, wxMOD_SHIFT);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front(), (Change{-1, 0, LVIS_SELECTED}));
    EXPECT_EQ(list->GetSelectedCount(), 2);
    changes.clear();
    list->SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(changes, (std::vector<Change>{{-1, 0, LVIS_SELECTED}}));
    EXPECT_EQ(list->GetSelectedCount(), kRows);
    changes.clear();
    list->SelectItem(7);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front(), (Change{-1, LVIS_SELECTED, 0}));
    EXPECT_EQ(list->GetSelectedCount(), 1);
    changes.clear();
    list->SetItemState(7, LVIS_SELECTED, LVIS_SELECTED); // no change, no event
    EXPECT_TRUE(changes.empty());
}

TEST_F(ReportList, RightClickSelectsAndAsksForTheContextMenu)
{
    Fill(6);
    std::vector<wxPoint> menus;
    frame->Bind(wxEVT_CONTEXT_MENU, [&](wxContextMenuEvent& e) { menus.push_back(e.GetPosition()); });
    std::vector<long> rightClicks;
    list->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [&](wxListEvent& e) { rightClicks.push_back(e.GetIndex()); });
    auto rightClick = [&](wxPoint client) {
        wxUIActionSimulator sim;
        sim.MouseMove(list->ClientToScreen(client));
        testenv::PumpEvents();
        sim.MouseClick(wxMOUSE_BTN_RIGHT);
        testenv::PumpEvents();
    };

    wxPoint onRow4(150, RowMiddle(4));
    rightClick(onRow4);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 4);
    EXPECT_EQ(list->GetSelectedCount(), 1);
    EXPECT_EQ(rightClicks, std::vector<long>{4});
    ASSERT_EQ(menus.size(), 1u); // ours only: the toolkit raises none besides
    EXPECT_EQ(menus[0], list->ClientToScreen(onRow4));

    // On a row of a selection, the selection stays for the menu to act on.
    list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    list->SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    rightClick(wxPoint(150, RowMiddle(3)));
    EXPECT_EQ(list->GetSelectedCount(), 3);
    EXPECT_EQ(menus.size(), 2u);

    // Below the rows: nothing selected, the menu asked for all the same.
    wxPoint below(150, RowMiddle(5) + 3 * list->GetRowHeight());
    rightClick(below);
    EXPECT_EQ(list->GetSelectedCount(), 0);
    ASSERT_EQ(menus.size(), 3u);
    EXPECT_EQ(menus[2], list->ClientToScreen(below));
    EXPECT_EQ(rightClicks.size(), 2u);

    // From the keyboard: no point.
    Click(wxPoint(150, RowMiddle(1)));
    Key(WXK_MENU);
    Key(WXK_F10, wxMOD_SHIFT);
    ASSERT_EQ(menus.size(), 5u);
    EXPECT_EQ(menus[3], wxDefaultPosition);
    EXPECT_EQ(menus[4], wxDefaultPosition);
}

TEST_F(ReportList, LabelTipsShowTheWholeTextOfACutCell)
{
    Fill(3);
    wxString longText = "Caldaia a condensazione modulante";
    list->SetItemText(1, 1, longText);
    list->SetColumnWidth(1, 120);
    wxPoint cut(150, RowMiddle(1)), whole(150, RowMiddle(2)), nowhere(150, RowMiddle(2) + 5 * list->GetRowHeight());
    // Without the style, no tips.
    EXPECT_EQ(list->GetLabelTip(cut), "");
    list->SetExtendedStyle(LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT);
    EXPECT_EQ(list->GetLabelTip(cut), longText);
    EXPECT_EQ(list->GetLabelTip(whole), "");
    EXPECT_EQ(list->GetLabelTip(nowhere), "");
    // A column wide enough shows it all: no tip.
    list->SetColumnWidth(1, list->GetTextExtent(longText).x + 20);
    EXPECT_EQ(list->GetLabelTip(cut), "");
    list->SetColumnWidth(1, 120);
    // The first column's label cut as well.
    list->SetItemText(0, 0, longText);
    EXPECT_EQ(list->GetLabelTip(wxPoint(50, RowMiddle(0))), longText);

    // The pointer over the cell makes it the list's tool tip, and away from it removes it.
    wxUIActionSimulator sim;
    sim.MouseMove(list->ClientToScreen(cut));
    testenv::PumpUntil([&] { return list->GetToolTipText() == longText; });
    EXPECT_EQ(list->GetToolTipText(), longText);
    sim.MouseMove(list->ClientToScreen(whole));
    testenv::PumpUntil([&] { return list->GetToolTipText().empty(); });
    EXPECT_EQ(list->GetToolTipText(), "");
}

} // namespace
