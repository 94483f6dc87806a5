// The pool of prepared statements kept by their text.
#include "db/StatementPool.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

TEST(StatementPool, TakesWhatWasKeptByItsTextOnce)
{
    db::StatementPool<int> pool;
    EXPECT_FALSE(pool.Take("SELECT 1"));
    EXPECT_FALSE(pool.Keep("SELECT 1", 10));
    EXPECT_FALSE(pool.Keep("SELECT 1", 11)); // a second statement of the same text
    EXPECT_FALSE(pool.Keep("SELECT 2", 20));
    EXPECT_FALSE(pool.Take("select 1")); // texts compare exactly
    std::vector<int> taken;
    for (int n = 0; n < 2; ++n)
        if (auto v = pool.Take("SELECT 1"))
            taken.push_back(*v);
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(taken, (std::vector<int>{10, 11}));
    EXPECT_FALSE(pool.Take("SELECT 1"));
    EXPECT_EQ(pool.Take("SELECT 2").value_or(0), 20);
    EXPECT_EQ(pool.Size(), 0u);
}

// A full pool gives back the least recently kept statement, whatever was taken meanwhile.
TEST(StatementPool, AFullPoolGivesBackTheOldest)
{
    db::StatementPool<int> pool;
    const int capacity = static_cast<int>(db::StatementPool<int>::kCapacity);
    for (int n = 0; n < capacity; ++n)
        ASSERT_FALSE(pool.Keep("SELECT " + std::to_string(n), n));
    ASSERT_EQ(pool.Take("SELECT 0").value_or(-1), 0);
    EXPECT_FALSE(pool.Keep("SELECT 0", 0)); // kept again: now the newest
    EXPECT_EQ(pool.Keep("SELECT new", -1).value_or(-2), 1);
    EXPECT_FALSE(pool.Take("SELECT 1"));
    EXPECT_EQ(pool.Take("SELECT 0").value_or(-1), 0);
    std::vector<int> released;
    pool.Clear([&](int v) { released.push_back(v); });
    EXPECT_EQ(released.size(), static_cast<std::size_t>(capacity - 1));
    EXPECT_EQ(pool.Size(), 0u);
}

} // namespace
