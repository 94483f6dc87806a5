// The accounts view's item tree: the shown rows in pre-order, their walk both ways, depths and
// the counts kept through deletions.
#include "accounting/ContiTree.h"

#include <gtest/gtest.h>

namespace {

using Item = CContiTree::CItem;

// placeholder; A (B (C (D)), E); F
struct Chart {
    CContiTree tree;
    Item* header = tree.Append(nullptr, 0, false);
    Item* a = tree.Append(nullptr, 1, true, "A");
    Item* b = tree.Append(a, 2, true, "B");
    Item* c = tree.Append(b, 3, true, "C");
    Item* d = tree.Append(c, 4, true, "D");
    Item* e = tree.Append(a, 5, true, "E");
    Item* f = tree.Append(nullptr, 6, true, "F");
};

std::vector<long> Shown(const CContiTree& tree)
{
    std::vector<long> ids;
    for (Item* item = tree.GetFirstRoot(); item; item = tree.GetNextVisible(item))
        ids.push_back(item->GetData());
    return ids;
}

TEST(ContiTree, ShownRowsFollowTheExpandedItems)
{
    Chart chart;
    CContiTree& tree = chart.tree;
    EXPECT_EQ(tree.GetCount(), 7);
    EXPECT_EQ(Shown(tree), (std::vector<long>{0, 1, 6}));
    tree.SetExpanded(chart.a, true);
    tree.SetExpanded(chart.b, true);
    EXPECT_EQ(Shown(tree), (std::vector<long>{0, 1, 2, 3, 5, 6}));
    EXPECT_EQ(tree.GetVisibleCount(), 6);
    EXPECT_EQ(tree.GetVisibleRow(chart.c), 3);
    EXPECT_EQ(tree.GetVisibleRow(chart.d), -1); // C is collapsed
    EXPECT_EQ(tree.GetVisibleItem(4), chart.e);
    EXPECT_EQ(tree.GetVisibleItem(6), nullptr);
    EXPECT_EQ(tree.GetLastVisible(), chart.f);

    // Backwards from F: E, then C (the deepest shown row of B), B, A, the placeholder.
    std::vector<long> back;
    for (Item* item = tree.GetLastVisible(); item; item = tree.GetPrevVisible(item))
        back.push_back(item->GetData());
    EXPECT_EQ(back, (std::vector<long>{6, 5, 3, 2, 1, 0}));

    EXPECT_EQ(CContiTree::GetDepth(chart.d), 3);
    EXPECT_EQ(CContiTree::GetDepth(chart.f), 0);
    EXPECT_EQ(CContiTree::GetLastChild(chart.a), chart.e);
    EXPECT_EQ(CContiTree::GetLastChild(chart.d), nullptr);
    // A leaf never counts as expanded.
    tree.SetExpanded(chart.d, true);
    EXPECT_FALSE(chart.d->IsExpanded());
}

TEST(ContiTree, TextsOnlyForItemsMadeWithThem)
{
    Chart chart;
    EXPECT_FALSE(chart.tree.SetText(chart.header, 1, "x"));
    EXPECT_TRUE(chart.tree.SetText(chart.b, 5, "1,00"));
    EXPECT_FALSE(chart.tree.SetText(chart.b, 6, "x"));
    EXPECT_FALSE(chart.tree.SetText(chart.b, -1, "x"));
    EXPECT_EQ(chart.b->GetText(0), "B");
    EXPECT_EQ(chart.b->GetText(5), "1,00");
}

TEST(ContiTree, DeletingTakesTheSubTreeAndRefillKeepsThePlaceholder)
{
    Chart chart;
    CContiTree& tree = chart.tree;
    tree.Delete(chart.b);
    EXPECT_EQ(tree.GetCount(), 4);
    EXPECT_EQ(CContiTree::GetLastChild(chart.a), chart.e);
    tree.DeleteAfterFirst();
    EXPECT_EQ(tree.GetCount(), 1);
    EXPECT_EQ(tree.GetFirstRoot(), chart.header);
    EXPECT_EQ(tree.GetNextVisible(chart.header), nullptr);
}

} // namespace
