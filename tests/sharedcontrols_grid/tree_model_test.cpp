// The tree of the tree grid against a row store, without a window: after every change the
// rows are the pre-order of the shown nodes, each row's data is its node and each node knows
// its row.
#include "SuperGridTree.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using CTreeItem = CSuperGridTree::CTreeItem;

CItemInfo* Info(const wxString& text, const std::vector<wxString>& subItems = {})
{
    auto* info = new CItemInfo;
    info->SetItemText(text);
    for (const wxString& s : subItems)
        info->AddSubItemText(s);
    return info;
}

class TreeModel : public testing::Test {
protected:
    CListRows rows;
    CSuperGridTree tree{rows};

    // The nodes that must have rows: roots, and nodes whose ancestors are all expanded.
    void Shown(CTreeItem* node, std::vector<CTreeItem*>& out)
    {
        out.push_back(node);
        if (tree.IsCollapsed(node))
            return;
        auto pos = tree.GetHeadPosition(node);
        while (pos != nullptr)
            Shown(tree.GetNextChild(node, pos), out);
    }

    void ExpectRowsMatchTree()
    {
        std::vector<CTreeItem*> shown;
        auto pos = tree.GetRootHeadPosition();
        while (pos != nullptr)
            Shown(tree.GetNextRoot(pos), shown);
        ASSERT_EQ(rows.GetItemCount(), static_cast<int>(shown.size()));
        for (int i = 0; i < rows.GetItemCount(); ++i) {
            CTreeItem* node = shown[static_cast<size_t>(i)];
            EXPECT_EQ(tree.GetTreeItem(i), node) << "row " << i;
            EXPECT_EQ(node->m_nIndex, i) << "row " << i;
            EXPECT_EQ(tree.NodeToIndex(node), i) << "row " << i;
            EXPECT_EQ(rows.GetItemText(i, 0), node->m_lpNodeInfo->GetItemText()) << "row " << i;
            EXPECT_EQ(rows.GetItemIndent(i), node->m_nIndent) << "row " << i;
        }
    }

    std::vector<std::string> RowTexts()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < rows.GetItemCount(); ++i)
            texts.push_back(rows.GetItemText(i, 0).ToStdString());
        return texts;
    }

    // A: a1 (with x under it), a2, a3; B; C: c1. Built collapsed, as a caller builds it.
    struct Nodes {
        CTreeItem *A, *a1, *x, *a2, *a3, *B, *C, *c1;
    };
    Nodes Build()
    {
        Nodes n{};
        n.A = tree.InsertRootItem(Info("A", {"1", "uno"}));
        n.a1 = tree.InsertItem(n.A, Info("a1", {"2"}));
        n.x = tree.InsertItem(n.a1, Info("x"));
        n.a2 = tree.InsertItem(n.A, Info("a2"));
        n.a3 = tree.InsertItem(n.A, Info("a3"));
        n.B = tree.InsertRootItem(Info("B"));
        n.C = tree.InsertRootItem(Info("C"));
        n.c1 = tree.InsertItem(n.C, Info("c1"));
        return n;
    }
};

TEST_F(TreeModel, BuildingWithoutRowsCollapsesTheParentAndExpandingShowsTheChildren)
{
    Nodes n = Build();
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(tree.IsCollapsed(n.A));
    EXPECT_EQ(tree.NodeToIndex(n.a1), -1);
    ExpectRowsMatchTree();

    EXPECT_EQ(tree.Expand(n.A, 0), 3); // the last row inserted
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"A", "a1", "a2", "a3", "B", "C"}));
    EXPECT_EQ(tree.NodeToIndex(n.B), 4);
    EXPECT_EQ(tree.NodeToIndex(n.x), -1); // a1 is still collapsed
    EXPECT_EQ(rows.GetItemText(0, 1), "1");
    EXPECT_EQ(rows.GetItemText(0, 2), "uno");
    EXPECT_EQ(rows.GetItemText(1, 1), "2");
    ExpectRowsMatchTree();

    // Expanding an expanded node inserts nothing and gives back the row it was given.
    EXPECT_EQ(tree.Expand(n.A, 0), 0);
    EXPECT_EQ(rows.GetItemCount(), 6);
    ExpectRowsMatchTree();
}

TEST_F(TreeModel, InsertWithRowsCollapseAndExpandKeepRowsInPreOrder)
{
    Nodes n = Build();
    tree.Expand(n.A, 0);
    tree.Expand(n.a1, 1);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"A", "a1", "x", "a2", "a3", "B", "C"}));
    ExpectRowsMatchTree();

    auto* checked = Info("a4", {"q"});
    checked->SetCheck(TRUE);
    CTreeItem* a4 = tree.InsertItem(n.A, checked, TRUE);
    EXPECT_EQ(tree.NodeToIndex(a4), 5);
    EXPECT_TRUE(rows.GetCheck(5));
    EXPECT_EQ(rows.GetItemText(5, 1), "q");
    ExpectRowsMatchTree();

    // A child inserted with rows under a collapsed parent gets none.
    tree.InsertItem(n.C, Info("c2"), TRUE);
    EXPECT_EQ(rows.GetItemCount(), 8);
    ExpectRowsMatchTree();

    // Collapsing A takes the rows of its whole subtree and marks a1 collapsed too.
    tree.Collapse(n.A);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(tree.IsCollapsed(n.a1));
    ExpectRowsMatchTree();

    tree.Expand(n.A, 0);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"A", "a1", "a2", "a3", "a4", "B", "C"}));
    ExpectRowsMatchTree();

    int last = -1;
    tree.ExpandAll(n.C, last);
    EXPECT_EQ(last, 8);
    EXPECT_EQ(RowTexts().back(), "c2");
    ExpectRowsMatchTree();
}

TEST_F(TreeModel, ChildrenFlagNodeFieldsAndCounting)
{
    Nodes n = Build();
    EXPECT_FALSE(tree.ItemHasChildren(n.B));
    tree.SetChildrenFlag(n.B, 0); // any value but −1 reports children
    EXPECT_TRUE(tree.ItemHasChildren(n.B));
    tree.SetChildrenFlag(n.B, -1);
    EXPECT_FALSE(tree.ItemHasChildren(n.B));

    EXPECT_EQ(tree.GetCount(), 8);
    EXPECT_EQ(tree.GetRootCount(), 3);
    EXPECT_EQ(tree.NumChildren(n.A), 3);
    EXPECT_EQ(tree.GetIndent(n.x), 3);
    EXPECT_EQ(tree.GetRootItem(2), n.C);
    EXPECT_EQ(tree.GetRootItem(3), nullptr);
    EXPECT_EQ(tree.GetRootIndex(n.a1), -1);
    EXPECT_TRUE(tree.IsChildOf(n.A, n.x));
    EXPECT_TRUE(tree.IsChildOf(n.A, n.A));
    EXPECT_FALSE(tree.IsChildOf(n.a2, n.x));
    EXPECT_EQ(tree.GetTreeItem(3), nullptr);

    std::vector<CTreeItem*> backwards;
    auto pos = tree.GetRootTailPosition();
    while (pos != nullptr)
        backwards.push_back(tree.GetPrevRoot(pos));
    EXPECT_EQ(backwards, (std::vector<CTreeItem*>{n.C, n.B, n.A}));
}

TEST_F(TreeModel, SelectNodeOpensThePathAndSelectsTheRow)
{
    Nodes n = Build();
    int row = tree.SelectNode(n.x);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"A", "a1", "x", "a2", "a3", "B", "C"}));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(tree.GetSelectedItem(), 2);
    EXPECT_EQ(rows.GetSelectedCount(), 1);
    EXPECT_TRUE(rows.GetItemState(2, LVIS_FOCUSED));
    ExpectRowsMatchTree();

    // A root: its row, and the answer 0 whatever that row is.
    EXPECT_EQ(tree.SelectNode(n.C), 0);
    EXPECT_EQ(tree.GetSelectedItem(), 6);
    EXPECT_EQ(rows.GetSelectedCount(), 1);

    // A child of a collapsed root.
    row = tree.SelectNode(n.c1);
    EXPECT_EQ(row, 7);
    EXPECT_EQ(tree.GetSelectedItem(), 7);
    ExpectRowsMatchTree();
}

TEST_F(TreeModel, DeleteItemExTakesTheRowsAndMovesTheSelection)
{
    Nodes n = Build();
    tree.Expand(n.A, 0);
    tree.Expand(n.a1, 1);
    tree.Expand(n.C, 6);
    // A, a1, x, a2, a3, B, C, c1

    // Deleting a1 takes x's row too; the row now at 1 is selected.
    tree.DeleteItemEx(n.a1, 1);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"A", "a2", "a3", "B", "C", "c1"}));
    EXPECT_EQ(tree.GetSelectedItem(), 1);
    EXPECT_EQ(tree.GetCount(), 6);
    ExpectRowsMatchTree();

    // Deleting the last row selects the new last row.
    tree.DeleteItemEx(n.c1, 5);
    EXPECT_EQ(tree.GetSelectedItem(), 4);
    EXPECT_EQ(rows.GetSelectedCount(), 1);
    ExpectRowsMatchTree();

    // Deleting the selected row 0 (a root with shown children) leaves nothing selected.
    tree.SelectNode(n.A);
    tree.DeleteItemEx(n.A, 0);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(tree.GetSelectedItem(), -1);
    EXPECT_EQ(tree.GetRootCount(), 2);
    ExpectRowsMatchTree();

    tree.DeleteAll();
    EXPECT_EQ(rows.GetItemCount(), 0);
    EXPECT_EQ(tree.GetCount(), 0);
}

TEST_F(TreeModel, SortIsCaseSensitiveAndMovesNoRowUntilTheyAreRebuilt)
{
    CTreeItem* root = tree.InsertRootItem(Info("root"));
    for (const char* t : {"beta", "Beta", "alfa", "Alfa"})
        tree.InsertItem(root, Info(t));
    CTreeItem* alfa = *std::next(root->m_listChild.begin(), 2);
    for (const char* t : {"z", "Z"})
        tree.InsertItem(alfa, Info(t));
    tree.Expand(root, 0);
    std::vector<std::string> before = RowTexts();

    tree.Sort(root, TRUE);
    EXPECT_EQ(RowTexts(), before);
    tree.Collapse(root);
    tree.Expand(root, 0);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"root", "Alfa", "Beta", "alfa", "beta"}));
    EXPECT_EQ(alfa->m_listChild.front()->m_lpNodeInfo->GetItemText(), "Z");
    ExpectRowsMatchTree();
}

TEST_F(TreeModel, GetNextAndGetPrevWalkTheSubtreeInPreOrder)
{
    Nodes n = Build();
    tree.Expand(n.A, 0);
    // Shown nodes only: a1 is collapsed, so x is skipped.
    std::vector<CTreeItem*> walk{n.A};
    for (CTreeItem* node = n.A;;) {
        CTreeItem* next = tree.GetNext(n.A, node, TRUE, TRUE);
        if (next == node)
            break;
        walk.push_back(node = next);
    }
    EXPECT_EQ(walk, (std::vector<CTreeItem*>{n.A, n.a1, n.a2, n.a3}));
    // With hidden nodes.
    EXPECT_EQ(tree.GetNext(n.A, n.a1, TRUE, FALSE), n.x);
    EXPECT_EQ(tree.GetNext(n.A, n.x, TRUE, FALSE), n.a2);
    // Nothing follows the last node of the subtree, and nothing outside it is reached.
    EXPECT_EQ(tree.GetNext(n.A, n.a3, TRUE, TRUE), n.a3);
    EXPECT_EQ(tree.GetNext(n.A, n.B, TRUE, TRUE), n.B);

    EXPECT_EQ(tree.GetPrev(n.A, n.a2, TRUE, FALSE), n.x);
    EXPECT_EQ(tree.GetPrev(n.A, n.a2, TRUE, TRUE), n.a1);
    EXPECT_EQ(tree.GetPrev(n.A, n.A, TRUE, TRUE), n.A);
    EXPECT_EQ(tree.GetPrev(n.A, n.C, TRUE, FALSE), n.a3); // not found: the last node visited
}

// A grid that copies the row data of the nodes it copies.
class CopyingTree : public CSuperGridTree {
public:
    using CSuperGridTree::CSuperGridTree;
    CItemInfo* CopyData(CItemInfo* src) override
    {
        auto* info = new CItemInfo;
        info->CopyObjects(src);
        return info;
    }
};

TEST_F(TreeModel, DoDragDropCopiesTheSubtreeAsEmptyRowsByDefault)
{
    Nodes n = Build();
    tree.Expand(n.C, 3);
    EXPECT_FALSE(tree.DoDragDrop(nullptr, n.A));
    EXPECT_TRUE(tree.DoDragDrop(n.C, n.A)); // C is expanded: the copy gets a row
    EXPECT_EQ(tree.GetCount(), 8 + 5);
    CTreeItem* copy = n.C->m_listChild.back();
    EXPECT_EQ(copy->m_lpNodeInfo->GetItemText(), "");
    EXPECT_EQ(tree.NumChildren(copy), 3);
    EXPECT_EQ(tree.NumChildren(copy->m_listChild.front()), 1);
    EXPECT_EQ(tree.NumChildren(n.A), 3); // the source stays
    ExpectRowsMatchTree();

    // Into a collapsed target: no rows.
    int rowsBefore = rows.GetItemCount();
    EXPECT_TRUE(tree.DoDragDrop(n.a1, n.B));
    EXPECT_EQ(rows.GetItemCount(), rowsBefore);
    ExpectRowsMatchTree();

    // Into the source's own subtree would copy without end: refused.
    EXPECT_FALSE(tree.DoDragDrop(n.x, n.A));
    EXPECT_FALSE(tree.DoDragDrop(n.A, n.A));

    CListRows otherRows;
    CopyingTree copying(otherRows);
    CTreeItem* src = copying.InsertRootItem(Info("src", {"s1"}));
    copying.InsertItem(src, Info("kid"));
    CTreeItem* dst = copying.InsertRootItem(Info("dst"));
    EXPECT_TRUE(copying.DoDragDrop(dst, src));
    EXPECT_EQ(dst->m_listChild.back()->m_lpNodeInfo->GetItemText(), "src");
    EXPECT_EQ(dst->m_listChild.back()->m_listChild.front()->m_lpNodeInfo->GetItemText(), "kid");
    EXPECT_EQ(otherRows.GetItemText(2, 1), "s1");
}

TEST(ItemInfo, SubItemsColoursControlsAndCopies)
{
    CItemInfo info;
    EXPECT_EQ(info.GetImage(), -1);
    EXPECT_EQ(info.GetItemClr(), static_cast<COLORREF>(-1));
    info.AddSubItemText("a");
    info.AddSubItemText("b", RGB(1, 2, 3), RGB(4, 5, 6));
    info.SetSubItemText(3, "d");
    EXPECT_EQ(info.GetItemCount(), 4);
    EXPECT_EQ(info.GetSubItem(2), "");
    EXPECT_THROW(info.GetSubItem(4), std::invalid_argument);
    EXPECT_THROW(info.GetSubItem(-1), std::invalid_argument);
    EXPECT_EQ(info.GetBkColor(1), RGB(1, 2, 3));
    EXPECT_EQ(info.GetForeColor(1), RGB(4, 5, 6));
    EXPECT_EQ(info.GetBkColor(0), static_cast<COLORREF>(-1));

    CItemInfo::CONTROLTYPE type;
    EXPECT_FALSE(info.GetControlType(2, type));
    EXPECT_EQ(type, CItemInfo::edit);
    CStringList choices{"uno", "due"};
    info.SetControlType(CItemInfo::combobox, 2);
    info.SetListData(2, choices);
    choices.push_back("tre"); // the info keeps its own copy

    info.SetItemText("riga", RGB(9, 9, 9));
    info.SetCheck(1);
    info.SetImage(5);
    info.m_nItemKind = 2;
    info.m_nItemKey = 77;
    CItemInfo copy;
    copy.CopyObjects(&info);
    EXPECT_EQ(copy.GetItemText(), "riga");
    EXPECT_EQ(copy.GetItemClr(), RGB(9, 9, 9));
    EXPECT_EQ(copy.GetSubItem(1), "b");
    EXPECT_EQ(copy.GetCheck(), 1);
    EXPECT_EQ(copy.GetImage(), 5);
    EXPECT_EQ(copy.m_nItemKind, 2);
    EXPECT_EQ(copy.m_nItemKey, 0);
    EXPECT_EQ(copy.GetBkColor(1), RGB(1, 2, 3));
    EXPECT_TRUE(copy.GetControlType(2, type));
    EXPECT_EQ(type, CItemInfo::combobox);
    CStringList* list = nullptr;
    ASSERT_TRUE(copy.GetListData(2, list));
    EXPECT_EQ(*list, (CStringList{"uno", "due"}));
}

} // namespace
