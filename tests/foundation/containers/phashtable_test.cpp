/*
 * Checks PHashTable with string and integer keys: bucket choice, insert and replace, removal, and
 * iteration. Keys that fall into the same bucket are chained with the newest first, and First and
 * Next walk the buckets in rising order. An empty string key can be stored but is never matched,
 * so lookups and removals skip it.
 */
#include "phashtable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// Large enough that a lookup copying only part of the value shows up: the first and last words are
// both checked.
struct Record
{
    u32 words[23];
};

u32 Bucket(const char* key)
{
    return PHashStringKey(PString(key), PHashTable<PString, u32>::BUCKET_COUNT);
}

TEST(PHashTable, StringHashTable)
{
    struct Case
    {
        const char* key;
        u32 bucket;
    };
    // (n + 5 * last + 7 * middle + 3 * first) mod 107, characters signed.
    const Case cases[] = {
        {"ab", (2 + 5 * 'b' + 7 * 'b' + 3 * 'a') % 107},
        {"ba", (2 + 5 * 'a' + 7 * 'a' + 3 * 'b') % 107},
        {"x", (1 + 15 * 'x') % 107},
        {"abc", (3 + 5 * 'c' + 7 * 'b' + 3 * 'a') % 107},
        {"\x80", static_cast<u32>(1 - 15 * 128) % 107}, // not (1 + 15 * 128) % 107
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Bucket(c.key), c.bucket);
    }
    EXPECT_NE(Bucket("ab"), Bucket("ba"));
    // An empty key has no text to read.
    EXPECT_EQ(PHashStringKey(PString(), 107), 0u);
}

TEST(PHashTable, InsertFindReplaceRemove)
{
    PHashTable<PString, Record> table;
    Record r{};
    r.words[0] = 1;
    r.words[22] = 22;
    EXPECT_TRUE(table.Insert(PString("rom.bin"), r, false));
    Record other{};
    other.words[0] = 2;
    EXPECT_FALSE(table.Insert(PString("rom.bin"), other, false));
    Record out{};
    ASSERT_TRUE(table.Find(PString("rom.bin"), out));
    EXPECT_EQ(out.words[0], 1u);
    EXPECT_EQ(out.words[22], 22u);

    EXPECT_TRUE(table.Insert(PString("rom.bin"), other, true));
    ASSERT_TRUE(table.Find(PString("rom.bin"), out));
    EXPECT_EQ(out.words[0], 2u);
    EXPECT_EQ(table.Count(), 1u);

    EXPECT_FALSE(table.Find(PString("rom.vis"), out));
    EXPECT_FALSE(table.Remove(PString("rom.vis")));
    EXPECT_TRUE(table.Remove(PString("rom.bin")));
    EXPECT_FALSE(table.Find(PString("rom.bin"), out));
    EXPECT_EQ(table.Count(), 0u);
}

// The second insert succeeds without replacing because an empty key does not match the one already
// there. Remove cannot reach such entries either; Clear does.
TEST(PHashTable, EmptyKeyNeverMatches)
{
    PHashTable<PString, int> table;
    EXPECT_TRUE(table.Insert(PString(), 1, false));
    EXPECT_TRUE(table.Insert(PString(""), 2, false));
    int out = 0;
    EXPECT_FALSE(table.Find(PString(), out));
    EXPECT_FALSE(table.Remove(PString()));
    EXPECT_EQ(table.Count(), 2u);
    table.Clear();
    EXPECT_EQ(table.Count(), 0u);
}

TEST(PHashTable, IterationIsBucketOrderNewestFirst)
{
    // Keys that share a bucket: same length and same first, middle and last characters.
    PHashTable<PString, int> table;
    const char* same[] = {"aXbYa", "aZbWa", "aQbRa"};
    ASSERT_EQ(Bucket(same[0]), Bucket(same[1]));
    ASSERT_EQ(Bucket(same[0]), Bucket(same[2]));
    for (int i = 0; i < 3; i++)
        table.Insert(PString(same[i]), i, false);
    PString key;
    int value = -1;
    std::vector<int> order;
    for (bool more = table.First(key, value); more; more = table.Next(key, value))
        order.push_back(value);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));

    PHashTable<u32, int> numbers;
    // 300 % 107 is 86 and 112 % 107 is 5, so 112 and 5 share a chain.
    for (u32 k : {300u, 5u, 107u + 5u, 0u})
        numbers.Insert(k, static_cast<int>(k), false);
    u32 nk = 0;
    order.clear();
    for (bool more = numbers.First(nk, value); more; more = numbers.Next(nk, value))
        order.push_back(value);
    // Buckets 0, 5 (112 newer than 5), 86.
    EXPECT_EQ(order, (std::vector<int>{0, 112, 5, 300}));

    PHashTable<u32, int> empty;
    EXPECT_FALSE(empty.First(nk, value));
}

TEST(PHashTable, IntegerKeys)
{
    PHashTable<u32, u32> table;
    // 1000 keys over 107 buckets force chains of several nodes. The largest key, 999 * 7919, fits
    // in 32 bits, so all keys are distinct.
    for (u32 i = 0; i < 1000; i++)
        ASSERT_TRUE(table.Insert(i * 7919u, i, false));
    EXPECT_EQ(table.Count(), 1000u);
    u32 out = 0;
    for (u32 i = 0; i < 1000; i += 37)
    {
        ASSERT_TRUE(table.Find(i * 7919u, out));
        EXPECT_EQ(out, i);
    }
    EXPECT_FALSE(table.Find(1, out));
    // Removes the keys with even i: 0 is gone afterwards, while 7919, from i = 1, remains.
    for (u32 i = 0; i < 1000; i += 2)
        ASSERT_TRUE(table.Remove(i * 7919u));
    EXPECT_EQ(table.Count(), 500u);
    EXPECT_FALSE(table.Find(0, out));
    EXPECT_TRUE(table.Find(7919u, out));

    PHashTable<i32, int> negative;
    EXPECT_TRUE(negative.Insert(-1, 9, false));
    int v = 0;
    EXPECT_TRUE(negative.Find(-1, v));
    EXPECT_EQ(v, 9);
}

TEST(PHashTable, ManyStringKeysGrowTheNodePool)
{
    PHashTable<PString, u32> table;
    for (u32 i = 0; i < 5000; i++)
    {
        PString key;
        key.Format("/qx/data/file%u.rtt", i);
        ASSERT_TRUE(table.Insert(key, i, false));
    }
    std::set<u32> seen;
    PString key;
    u32 value = 0;
    for (bool more = table.First(key, value); more; more = table.Next(key, value))
        seen.insert(value);
    // Values are unique, so 5000 set entries mean that iteration missed no node.
    EXPECT_EQ(seen.size(), 5000u);
    table.Clear();
    EXPECT_EQ(table.Count(), 0u);
    // A cleared table must accept new entries.
    EXPECT_TRUE(table.Insert(PString("again"), 1, false));
}
} // namespace
