/*
 * Checks the shared Mersenne Twister generator, the random helpers on top of it, and a set of
 * small numeric functions. The generator's state belongs to the whole process, so a test that
 * needs a known sequence seeds it or loads a state first, and the first-use check runs in a
 * process of its own. The numeric tests keep no state and compare results with fixed values or
 * with the standard library.
 */
#include <gtest/gtest.h>

#include "pnumeric.h"
#include "prandom.h"
#include "support/frest_mt_reference.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// The process-wide generator's first uses: a bare Next seeds with 4357, the engine's random
// calls with 4325 (only the first of them).
int FirstUseFaults()
{
    // Counts mismatches instead of using EXPECT, because the result leaves the process as its exit
    // code.
    int faults = 0;
    // Has to come before any Seed call, or the implicit first seeding could not be observed.
    const u32 unseeded = MT19937::Next();
    MT19937::Seed(4357);
    faults += MT19937::Next() != unseeded;

    // The generator was seeded just above, yet the first RandomInt still restarts it with 4325: r1
    // and r2 must equal the first two draws after Seed(4325).
    const u32 r1 = RandomInt();
    const u32 r2 = RandomInt();
    MT19937::Seed(4325);
    faults += MT19937::Next() != r1;
    faults += MT19937::Next() != r2;

    // Later calls go on from wherever the generator stands instead of seeding again.
    const u32 r3 = RandomInt();
    // r3 is the third draw of the 4325 sequence, so two values are skipped before comparing.
    MT19937::Seed(4325);
    MT19937::Next();
    MT19937::Next();
    faults += MT19937::Next() != r3;
    return faults;
}

// First uses are first only in a process where no other test has used the generator: the
// checks run in a fresh run of this program (the "threadsafe" style starts one).
TEST(MT19937Random, FirstUseSeeds)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 0 means no mismatch; _Exit ends the child at once, without running static
    // destructors.
    EXPECT_EXIT(std::_Exit(FirstUseFaults()), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(MT19937Random, MatchesPublishedSequence)
{
    // Loads the reference state for seed 5489, the default of std::mt19937, whose 10000th output
    // the C++ standard fixes as 4123659995. The loop starts at 2 because the first value is
    // already drawn.
    u32 state[624];
    frest::ReferenceMtState(5489, state);
    MT19937::SetState(state);
    EXPECT_EQ(MT19937::Next(), 3499211612u);
    u32 v = 0;
    for (int i = 2; i <= 10000; ++i)
        v = MT19937::Next();
    EXPECT_EQ(v, 4123659995u);
}

TEST(MT19937Random, SeedIsRepeatable)
{
    MT19937::Seed(4325);
    u32 first[8];
    for (u32& v : first)
        v = MT19937::Next();
    MT19937::Seed(4325);
    for (u32 v : first)
        EXPECT_EQ(MT19937::Next(), v);
}

TEST(MT19937Random, FloatStaysBelowScale)
{
    float highest = 0.0f;
    for (int i = 0; i < 200000; ++i)
    {
        const float f = RandomFloat(1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        // Tracking the maximum shows that the values fill the range and do not merely stay inside
        // it.
        highest = std::max(highest, f);
    }
    EXPECT_GT(highest, 0.99f);
}

TEST(NumericHelpers, SmallHelpers)
{
    EXPECT_EQ(BcdToInt(0x47), 47);
    // Digits are not checked: 0x9A gives 9 * 10 + 10 = 100.
    EXPECT_EQ(BcdToInt(0x9A), 100);
    EXPECT_EQ(BcdToInt(0x00), 0);

    const struct
    {
        u32 v;
        int bit;
    } bits[] = {{0, -1}, {1, 0}, {2, 1}, {3, 1}, {0x80000000u, 31}, {0x00F00000u, 23}};
    for (const auto& c : bits)
        EXPECT_EQ(HighestBit(c.v), c.bit) << c.v;

    // The weight comes first, and a weight of 1 selects the second argument.
    EXPECT_FLOAT_EQ(Lerp(0.5f, 10.0f, 0.0f), 5.0f);
    EXPECT_FLOAT_EQ(Lerp(0.0f, 10.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Lerp(1.0f, 10.0f, 0.0f), 10.0f);
    EXPECT_EQ(PowerOfTwo(5), 32u);
    // The exponent wraps at 32, so 33 acts as 1 and gives 2.
    EXPECT_EQ(PowerOfTwo(33), 2u);
    for (u32 v : {1u, 2u, 256u, 0x80000000u})
        EXPECT_TRUE(IsPowerOfTwo(v)) << v;
    for (u32 v : {0u, 3u, 6u, 0xFFFFFFFFu})
        EXPECT_FALSE(IsPowerOfTwo(v)) << v;
}

TEST(NumericHelpers, HermiteBlendRunsFromZeroToOneWithItsTangents)
{
    EXPECT_FLOAT_EQ(HermiteBlend(0.0f, 3.0f, -2.0f), 0.0f);
    EXPECT_FLOAT_EQ(HermiteBlend(1.0f, 3.0f, -2.0f), 1.0f);
    const float h = 1e-3f;
    // The second and third arguments are the slopes at 0 and at 1, measured here as difference
    // quotients over a step of h.
    EXPECT_NEAR((HermiteBlend(h, 3.0f, -2.0f) - HermiteBlend(0.0f, 3.0f, -2.0f)) / h, 3.0f, 0.01f);
    EXPECT_NEAR((HermiteBlend(1.0f, 3.0f, -2.0f) - HermiteBlend(1.0f - h, 3.0f, -2.0f)) / h, -2.0f,
                0.01f);
}

TEST(NumericHelpers, Crc32IsTheStandardOneWithoutFinalInversion)
{
    const char* text = "123456789";
    EXPECT_EQ(~Crc32(9, 1, reinterpret_cast<const u8*>(text)), 0xCBF43926u);
    // The first two arguments multiply to the byte count, so 3 x 3 and 9 x 1 cover the same nine
    // bytes; zero bytes leave the initial value 0xFFFFFFFF.
    EXPECT_EQ(Crc32(3, 3, reinterpret_cast<const u8*>(text)),
              Crc32(9, 1, reinterpret_cast<const u8*>(text)));
    EXPECT_EQ(Crc32(0, 5, reinterpret_cast<const u8*>(text)), 0xFFFFFFFFu);
}

TEST(NumericHelpers, FastApproximationsFollowTheLibrary)
{
    for (float x = -10.0f; x <= 10.0f; x += 0.01f)
    {
        ASSERT_NEAR(FastSin(x), std::sin(x), 1e-4f) << x;
        ASSERT_NEAR(FastCos(x), std::cos(x), 1e-4f) << x;
        ASSERT_NEAR(FastCosLow(x), std::cos(x), 2e-3f) << x;
    }
    for (float x = -0.7f; x <= 0.7f; x += 0.01f)
        ASSERT_NEAR(FastTanLow(x), std::tan(x), 2e-2f) << x;
    for (float x = -1.0f; x <= 1.0f; x += 0.01f)
    {
        ASSERT_NEAR(FastAtanLow(x), std::atan(x), 5e-3f) << x;
        ASSERT_NEAR(FastAtan(x), std::atan(x), 1e-4f) << x;
    }
    // The tolerance shrinks with the result, which makes it a relative error of 1e-5.
    for (float x : {0.01f, 0.5f, 2.0f, 100.0f, 12345.0f})
        EXPECT_NEAR(FastInvSqrt(x), 1.0f / std::sqrt(x), 1e-5f / std::sqrt(x)) << x;
}
} // namespace
