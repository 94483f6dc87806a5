// The report list in a real window: columns and their order, rows and states, geometry and
// hit testing, check boxes, keys, and painting of the visible rows only.
#include "ui/ListCtrl.h"

#include "Gui.h"
#include "InputLock.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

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

} // namespace
