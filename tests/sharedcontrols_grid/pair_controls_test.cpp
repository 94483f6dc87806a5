// The item-pair list, tree and combo on a real window: pairs never set, set twice, deleted in
// the middle and all at once, a tree item's children, and an article combo filled and
// refilled as the document pages fill it.
#include "ComboBoxExExt.h"
#include "ListCtrlEx.h"
#include "TreeCtrlEx.h"

#include "Gui.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Pair = std::pair<long, long>;

template <class Control, class Key>
Pair Read(const Control& control, const Key& key)
{
    // A control without a pair for the key must write (0, 0); the -1 values would reveal that it
    // left the outputs alone.
    long a = -1, b = -1;
    control.GetItemDataEx(key, a, b);
    return {a, b};
}

// Controls are created as children of the frame and are deleted with it, so the tests never delete
// them.
class PairControls : public testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "pairs", wxDefaultPosition, wxSize(400, 300));
        frame->Show();
    }
    void TearDown() override
    {
        frame->Destroy();
        testenv::PumpEvents();
    }
    wxFrame* frame = nullptr;
};

TEST_F(PairControls, ListKeepsPairsByIndexAndDeleteMovesTheLaterOnesDown)
{
    auto* list = new CListCtrlEx(frame, 1001);
    list->InsertColumn(0, "Nome", LVCFMT_LEFT, 100);
    for (int i = 0; i < 5; ++i)
        list->InsertItem(i, wxString::Format("riga %d", i));
    EXPECT_EQ(Read(*list, 0), Pair(0, 0));

    for (int i = 0; i < 5; ++i)
        list->SetItemDataEx(i, 100 + i, 200 + i);
    list->SetItemDataEx(0, 1, 2);
    EXPECT_EQ(Read(*list, 0), Pair(1, 2));

    // Row and pair go together: riga 3 moves from row 3 to row 2 and takes (103, 203) with it, and
    // row 4 no longer has a pair.
    list->DeleteItemEx(2);
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemText(2, 0), "riga 3");
    EXPECT_EQ(Read(*list, 2), Pair(103, 203));
    EXPECT_EQ(Read(*list, 3), Pair(104, 204));
    EXPECT_EQ(Read(*list, 4), Pair(0, 0));

    // A row without a pair is not deleted.
    list->InsertItem(4, "senza coppia");
    list->DeleteItemEx(4);
    // Still five rows: DeleteItemEx acts only on a row that has a pair, and the new row 4 was
    // never given one.
    EXPECT_EQ(list->GetItemCount(), 5);

    list->DeleteAllItemsEx();
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(Read(*list, 0), Pair(0, 0));
}

TEST_F(PairControls, TreeForgetsTheChildrenOfADeletedItem)
{
    auto* tree = new CTreeCtrlEx(frame, 1002);
    wxTreeItemId root = tree->AddRoot("radice");
    wxTreeItemId group = tree->AppendItem(root, "gruppo");
    wxTreeItemId child = tree->AppendItem(group, "figlio");
    wxTreeItemId other = tree->AppendItem(root, "altro");
    EXPECT_EQ(Read(*tree, child), Pair(0, 0));

    // The root is deliberately left without a pair, for the refused deletion below.
    tree->SetItemDataEx(group, 1, 1);
    tree->SetItemDataEx(child, 2, 2);
    tree->SetItemDataEx(child, 3, 4);
    tree->SetItemDataEx(other, 5, 6);
    EXPECT_EQ(Read(*tree, child), Pair(3, 4));

    // Without a pair nothing is deleted.
    tree->DeleteItemEx(root);
    EXPECT_EQ(tree->GetCount(), 4u);

    tree->DeleteItemEx(group);
    EXPECT_EQ(tree->GetCount(), 2u); // the root and "altro"
    // The child's id may come back for a new item: its old pair must be gone.
    EXPECT_EQ(Read(*tree, child), Pair(0, 0));
    EXPECT_EQ(Read(*tree, other), Pair(5, 6));

    tree->DeleteAllItemsEx();
    EXPECT_EQ(tree->GetCount(), 0u);
    // The item is gone by now; its id serves only as a key to look up.
    EXPECT_EQ(Read(*tree, other), Pair(0, 0));
}

TEST_F(PairControls, ComboItemsAppendedInOneBatchCarryImageIndentAndPairs)
{
    auto* combo = new CComboBoxExExt(frame, 1005);
    COMBOBOXEXITEM first;
    first.mask = CBEIF_TEXT;
    first.pszText = "prima";
    // This item has no pair, so the batch must start its pairs at index 1 and not at 0.
    combo->InsertItem(first);
    // More items than the list's first allocation, the last one without a pair.
    std::vector<wxString> texts;
    std::vector<CExpItemInfo> pairs;
    for (int i = 0; i < 5000; ++i) {
        texts.push_back(wxString::Format("voce %d", i));
        // One pair fewer than texts: pairs are matched from the front and the last item stays
        // without one.
        if (i < 4999)
            pairs.emplace_back(1000 + i, i);
    }
    // The result is the index of the first item appended, here 1 after "prima". The last two
    // arguments are the image and the indent.
    EXPECT_EQ(combo->AppendItemsEx(texts, pairs, 2, 1), 1);
    ASSERT_EQ(combo->GetCount(), 5001u);
    EXPECT_EQ(combo->GetString(4000), "voce 3999");
    EXPECT_EQ(Read(*combo, 0), Pair(0, 0));
    EXPECT_EQ(Read(*combo, 1), Pair(1000, 0));
    // Batch entry i sits at index i + 1, so index 4999 is entry 4998 with the pair (1000 + 4998,
    // 4998).
    EXPECT_EQ(Read(*combo, 4999), Pair(5998, 4998));
    EXPECT_EQ(Read(*combo, 5000), Pair(0, 0));
    COMBOBOXEXITEM item;
    // The mask names the fields that GetItem is to fill in.
    item.mask = CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT;
    item.iItem = 2500;
    ASSERT_TRUE(combo->GetItem(item));
    EXPECT_EQ(item.iImage, 2);
    EXPECT_EQ(item.iSelectedImage, 2);
    EXPECT_EQ(item.iIndent, 1);
    // The pairs go on following their items.
    combo->DeleteItemEx(1);
    // Entry 1 was at index 2 and moved down when index 1 was deleted.
    EXPECT_EQ(Read(*combo, 1), Pair(1001, 1));
    // An empty batch has no first index to give back.
    EXPECT_EQ(combo->AppendItemsEx({}, {}, 0), -1);
}

TEST_F(PairControls, ComboPairsFollowTheirItemsAcrossDeletesAndInserts)
{
    auto* combo = new CComboBoxExExt(frame, 1003);
    for (int i = 0; i < 5; ++i) {
        COMBOBOXEXITEM item;
        item.mask = CBEIF_TEXT;
        item.pszText = wxString::Format("voce %d", i);
        combo->InsertItem(item);
        combo->SetItemDataEx(i, 100 + i, i);
    }
    // A second pair for the same index replaces the first; the next line restores the pair the
    // later checks expect.
    combo->SetItemDataEx(1, 7, 7);
    combo->SetItemDataEx(1, 101, 1);

    combo->DeleteItemEx(2);
    ASSERT_EQ(combo->GetCount(), 4u);
    EXPECT_EQ(combo->GetString(2), "voce 3");
    EXPECT_EQ(Read(*combo, 2), Pair(103, 3));
    EXPECT_EQ(Read(*combo, 3), Pair(104, 4));
    EXPECT_EQ(Read(*combo, 4), Pair(0, 0));

    COMBOBOXEXITEM item;
    item.mask = CBEIF_TEXT | CBEIF_INDENT;
    item.iItem = 1;
    item.pszText = "nuova";
    item.iIndent = 1;
    // Inserting at 1 moves the pairs from index 1 up by one, and the new item starts without a
    // pair instead of taking over (101, 1).
    EXPECT_EQ(combo->InsertItem(item), 1);
    EXPECT_EQ(Read(*combo, 1), Pair(0, 0));
    EXPECT_EQ(Read(*combo, 2), Pair(101, 1));
    EXPECT_EQ(Read(*combo, 4), Pair(104, 4));

    // An item without a pair is not deleted.
    combo->DeleteItemEx(1);
    EXPECT_EQ(combo->GetCount(), 5u);

    combo->ResetContentEx();
    EXPECT_EQ(combo->GetCount(), 0u);
    EXPECT_EQ(Read(*combo, 0), Pair(0, 0));
}

// Articles and variants as the article combos hold them: the article with its indent and
// (id, 0), its variants one level deeper with (id, variant).
struct Article {
    long id;
    wxString name;
    // Each variant is its id and its name; the id becomes the second value of the pair.
    std::vector<std::pair<long, wxString>> variants;
};

// Inserts the article and then its variants directly after it, and returns the index of the last
// entry. With at = -1 the article goes to the end. An article put at 2 with two variants fills 2,
// 3 and 4 and returns 4.
int InsertArticle(CComboBoxExExt& combo, int at, const Article& art, int indent)
{
    COMBOBOXEXITEM item;
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT;
    item.iItem = at;
    item.pszText = art.name;
    item.iImage = item.iSelectedImage = 2;
    item.iIndent = indent;
    // The returned index is used from here on, since at may be -1 and then says nothing about the
    // real position.
    int index = combo.InsertItem(item);
    combo.SetItemDataEx(index, art.id, 0);
    for (const auto& [variant, name] : art.variants) {
        item.iItem = ++index;
        item.pszText = art.name + " --> " + name;
        item.iImage = item.iSelectedImage = 3;
        item.iIndent = indent + 1;
        combo.InsertItem(item);
        combo.SetItemDataEx(index, art.id, variant);
    }
    return index;
}

// One new article in its alphabetical place.
void FillNewArt(CComboBoxExExt& combo, const Article& art, int indent)
{
    // Stays -1 if no entry sorts after the new name, and InsertArticle then appends.
    int at = -1;
    for (unsigned i = 0; i < combo.GetCount(); ++i)
        if (combo.GetString(i).CmpNoCase(art.name) > 0) {
            at = static_cast<int>(i);
            break;
        }
    InsertArticle(combo, at, art, indent);
}

// An edited article replaces its entries: it and its variants go, from the last to the first.
void ReplaceArt(CComboBoxExExt& combo, const Article& art, int indent)
{
    for (unsigned i = 0; i < combo.GetCount(); ++i) {
        long a, b;
        combo.GetItemDataEx(static_cast<int>(i), a, b);
        if (a != art.id)
            continue;
        unsigned last = i;
        COMBOBOXEXITEM item;
        item.mask = CBEIF_INDENT;
        // The variants are the entries that follow with an indent one deeper. The loop ends at the
        // first entry with another indent, or when GetItem fails past the end.
        for (item.iItem = static_cast<int>(i) + 1; combo.GetItem(item) && item.iIndent == indent + 1; ++item.iItem)
            last = static_cast<unsigned>(item.iItem);
        // Going downwards keeps the indices still to be deleted valid. The test compares k before
        // it is decremented, so i = 0 works with an unsigned k: for last = 2 it deletes 2, 1, 0
        // and stops.
        for (unsigned k = last + 1; k-- > i;)
            combo.DeleteItemEx(static_cast<int>(k));
        // The entries have moved and the article is handled, so the scan must not go on.
        break;
    }
    // Inserting anew, rather than in the old place, lets a renamed article move; an id that was
    // not found is simply added.
    FillNewArt(combo, art, indent);
}

TEST_F(PairControls, ArticleComboFilledAndRefilledKeepsEveryItemsOwnKeys)
{
    auto* combo = new CComboBoxExExt(frame, 1004);
    std::vector<Article> articles{
        {1, "Bruciatore", {{11, "gasolio"}, {12, "metano"}}},
        {2, "Caldaia", {{21, "24 kW"}}},
        {3, "Valvola", {}},
    };
    for (const Article& art : articles)
        InsertArticle(*combo, -1, art, 0);

    FillNewArt(*combo, {4, "Anodo", {{41, "magnesio"}}}, 0);
    // Caldaia and its variant are at 5 and 6 by now. They go, and Termostato with two variants
    // takes 5 to 7, before Valvola.
    ReplaceArt(*combo, {2, "Termostato", {{21, "24 kW"}, {22, "32 kW"}}}, 0);

    std::vector<wxString> texts;
    for (unsigned i = 0; i < combo->GetCount(); ++i)
        texts.push_back(combo->GetString(i));
    EXPECT_EQ(texts, (std::vector<wxString>{"Anodo", "Anodo --> magnesio", "Bruciatore", "Bruciatore --> gasolio",
                                            "Bruciatore --> metano", "Termostato", "Termostato --> 24 kW",
                                            "Termostato --> 32 kW", "Valvola"}));
    // In the order of the texts: an article has 0 as second value, a variant its own id.
    std::vector<Pair> expected{{4, 0}, {4, 41}, {1, 0}, {1, 11}, {1, 12}, {2, 0}, {2, 21}, {2, 22}, {3, 0}};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Read(*combo, static_cast<int>(i)), expected[i]) << texts[i];
    COMBOBOXEXITEM item;
    item.mask = CBEIF_INDENT | CBEIF_IMAGE;
    item.iItem = 7;
    ASSERT_TRUE(combo->GetItem(item));
    EXPECT_EQ(item.iIndent, 1);
    EXPECT_EQ(item.iImage, 3);
}

} // namespace
