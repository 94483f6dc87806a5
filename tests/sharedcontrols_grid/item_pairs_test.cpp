// The pair bookkeeping of the item-pair controls, without a window.
#include "ItemPairs.h"

#include <gtest/gtest.h>

namespace {

std::pair<long, long> Read(const CItemPairs<int>& pairs, int key)
{
    // The start values differ from the (0, 0) of a missing key, so a Get that wrote nothing would
    // show.
    long a = -1, b = -1;
    pairs.Get(key, a, b);
    return {a, b};
}

TEST(ItemPairs, SetGetReplaceAndMissingKeys)
{
    CItemPairs<int> pairs;
    EXPECT_EQ(Read(pairs, 3), std::make_pair(0L, 0L));
    pairs.Set(3, 10, 11);
    pairs.Set(3, 20, 21);
    EXPECT_EQ(Read(pairs, 3), std::make_pair(20L, 21L));
    EXPECT_EQ(pairs.Size(), 1u);
}

TEST(ItemPairs, RemoveAndInsertIndexMoveTheLaterPairs)
{
    CItemPairs<int> pairs;
    for (int i = 0; i < 5; ++i)
        pairs.Set(i, 100 + i, i);
    pairs.Set(-1, 9, 9);
    // Keys above 2 move down by one: 3 becomes 2 and 4 becomes 3, which leaves 4 empty.
    pairs.RemoveIndex(2);
    EXPECT_EQ(Read(pairs, 1), std::make_pair(101L, 1L));
    EXPECT_EQ(Read(pairs, 2), std::make_pair(103L, 3L));
    EXPECT_EQ(Read(pairs, 3), std::make_pair(104L, 4L));
    EXPECT_FALSE(pairs.Has(4));
    EXPECT_FALSE(pairs.Has(-1)); // negative keys are dropped

    // Keys from 1 up move by one and key 1 is left without a pair, ready for the new item.
    pairs.InsertIndex(1);
    EXPECT_EQ(Read(pairs, 0), std::make_pair(100L, 0L));
    EXPECT_FALSE(pairs.Has(1));
    EXPECT_EQ(Read(pairs, 2), std::make_pair(101L, 1L));
    EXPECT_EQ(Read(pairs, 4), std::make_pair(104L, 4L));
}

} // namespace
