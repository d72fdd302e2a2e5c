#include "prand.h"

#include <gtest/gtest.h>

namespace
{
// The sequence from seed 1 (also the unseeded state) and from another seed, worked out from
// state = state x 214013 + 2531011 (mod 2^32), value = bits 16 to 30.
TEST(EngineRand, SequenceFromItsSeed)
{
    PSeedRand(1);
    EXPECT_EQ(PRand(), 41u);
    EXPECT_EQ(PRand(), 18467u);
    EXPECT_EQ(PRand(), 6334u);
    PSeedRand(4325);
    EXPECT_EQ(PRand(), 14162u);
    EXPECT_EQ(PRand(), 29553u);
}

TEST(EngineRand, StaysWithinFifteenBits)
{
    PSeedRand(0xFFFFFFFFu);
    u32 highest = 0;
    for (int i = 0; i < 100000; ++i)
    {
        const u32 r = PRand();
        ASSERT_LE(r, PRAND_MAX);
        highest = r > highest ? r : highest;
    }
    EXPECT_GT(highest, 32000u);
}
} // namespace
