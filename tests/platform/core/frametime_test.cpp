// The frame limiter and the frame-time ring, on an injected millisecond clock.
#include "system/pdxwenginecore.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Drives the core's frame timing with a clock set by hand. FakeClock hands out g_now and then adds
// g_step, and FakeSleep records the wait and adds it to g_now. A test sets g_now, calls EndFrame
// and checks the limiter's reference time, the averaged frame time or the counters. g_step must be
// above zero wherever the limiter may spin, since a loop that polls a still clock would not end.
u32 g_now = 0;
u32 g_step = 0; // milliseconds that each clock reading takes
std::vector<u32> g_sleeps;

u32 FakeClock()
{
    u32 t = g_now;
    g_now += g_step;
    return t;
}

void FakeSleep(u32 ms)
{
    g_sleeps.push_back(ms);
    g_now += ms;
}

class FrameTimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = g_engineFactory;
        // Nothing to create: only the timing of the core is under test.
        g_engineFactory.createModelManager = []
        { return static_cast<PRTResourceManager*>(nullptr); };
        g_engineFactory.createTextureManager = g_engineFactory.createModelManager;
        g_engineFactory.createSoundSystem = [] { return static_cast<PRTSoundSystem*>(nullptr); };
        g_engineFactory.createMoviePlayer = [] { return static_cast<PRTMoviePlayer*>(nullptr); };
        g_now = 0;
        g_step = 0;
        g_sleeps.clear();
        // Init takes a clock reading, so the clock has to be in place before it.
        core.SetClock(FakeClock, FakeSleep);
    }
    void TearDown() override { g_engineFactory = saved; }

    void InitAt(u32 now)
    {
        g_now = now;
        // On failure ASSERT leaves just this helper; the calling test goes on.
        ASSERT_TRUE(core.Init());
    }

    PDXWEngineFactory saved{};
    PDXWEngineCore core;
};

TEST_F(FrameTimeTest, LimiterSleepsOnceWhenMoreThan11MsRemainThenSpinsToThePeriod)
{
    struct Case
    {
        u32 start; // clock at the reference pass
        u32 passMs;
        std::vector<u32> sleeps;
        u32 minGap; // from one reference time to the next
        // Two milliseconds of slack, as each clock reading itself takes one.
        u32 maxGap;
    } cases[] = {
        {1000, 3, {5}, 17, 19},
        {1000, 5, {5}, 17, 19}, // 12 ms remain
        {1000, 6, {}, 17, 19},  // 11 ms remain: not more than 11
        {1000, 8, {}, 17, 19},
        {1000, 30, {}, 30, 32},        // a long pass does not wait, the reference still moves
        {0xFFFFFFF0u, 3, {5}, 17, 19}, // the wait crosses the clock's wrap
    };
    for (const Case& c : cases)
    {
        PDXWEngineCore fresh;
        fresh.SetClock(FakeClock, FakeSleep);
        fresh.SetFrameLimit(true, 1.0f / 60.0f);
        ASSERT_EQ(fresh.GetLimiterPeriod(), 17u);
        g_step = 1;
        g_now = c.start;
        fresh.EndFrame(); // sets the reference
        u32 reference = fresh.GetLimiterReference();
        // The pass that sets the reference may have slept too; that is not part of the row.
        g_sleeps.clear();
        // With passMs 3, 17 - 3 = 14 ms remain, which is over 11, so one 5 ms sleep comes before
        // the spin. With passMs 6, 11 ms remain and the core spins all the way.
        g_now = reference + c.passMs;
        fresh.EndFrame();
        EXPECT_EQ(g_sleeps, c.sleeps) << c.passMs;
        // Unsigned subtraction keeps the gap right when the clock wraps between the two
        // references.
        u32 gap = fresh.GetLimiterReference() - reference;
        EXPECT_GE(gap, c.minGap) << c.passMs;
        EXPECT_LE(gap, c.maxGap) << c.passMs;
        EXPECT_EQ(fresh.GetFrameCount(), 2u);
    }
}

TEST_F(FrameTimeTest, LimiterOffNeitherWaitsNorMovesTheReference)
{
    core.SetFrameLimit(true, 1.0f / 60.0f);
    g_now = 500;
    core.EndFrame();
    u32 reference = core.GetLimiterReference();
    core.SetFrameLimit(false, 1.0f / 60.0f);
    // 16 ms of the period would remain here, so a limiter still on would sleep.
    g_now = reference + 1;
    g_step = 1;
    core.EndFrame();
    EXPECT_TRUE(g_sleeps.empty());
    EXPECT_EQ(core.GetLimiterReference(), reference);
    EXPECT_EQ(g_now, reference + 2) << "one clock reading, for the frame time";
    EXPECT_EQ(core.GetFrameCount(), 2u);
}

TEST_F(FrameTimeTest, FramePeriodIsTheCeilingOfTheMilliseconds)
{
    struct Case
    {
        bool enable;
        f32 seconds;
        u32 period;
    } cases[] = {
        {true, 1.0f / 60.0f, 17}, {true, 1.0f / 30.0f, 34}, {true, 0.02f, 20},
        {true, 0.0f, 0},          {true, -1.0f, 0},         {false, 1.0f / 60.0f, 17},
    };
    for (const Case& c : cases)
    {
        // The last row shows that the period is worked out even with the limiter off.
        core.SetFrameLimit(c.enable, c.seconds);
        EXPECT_EQ(core.IsLimiterOn(), c.enable);
        EXPECT_EQ(core.GetLimiterPeriod(), c.period) << c.seconds;
    }
}

TEST_F(FrameTimeTest, FirstFrameMeasuresFromInitNotFromZero)
{
    InitAt(5000);
    g_now = 5016;
    core.EndFrame();
    // The mean is over 16 slots from the start, 15 of them still zero, so one 16 ms frame reads as
    // 1 ms.
    EXPECT_NEAR(core.GetFrameTime(), 0.016f / 16.0f, 1e-6f);
    EXPECT_EQ(core.GetFrameCount(), 1u);
    EXPECT_EQ(core.GetElapsedMs(), 5016u);
}

TEST_F(FrameTimeTest, DeltaIsTheMagnitudeOfTheSignedDifference)
{
    struct Case
    {
        u32 init;
        u32 end;
        f32 seconds;
    } cases[] = {
        {1000, 1010, 0.010f},
        {0xFFFFFFF0u, 0x10u, 0.032f}, // across the wrap
        {1000, 990, 0.010f},          // a reading below the previous one
    };
    for (const Case& c : cases)
    {
        PDXWEngineCore fresh;
        fresh.SetClock(FakeClock, FakeSleep);
        g_now = c.init;
        ASSERT_TRUE(fresh.Init());
        g_now = c.end;
        fresh.EndFrame();
        // Multiplying by 16 gets back the single frame's time. In the last row 990 - 1000 is -10
        // as a signed value, which counts as 10 ms.
        EXPECT_NEAR(fresh.GetFrameTime() * 16.0f, c.seconds, 1e-6f) << c.init << " " << c.end;
    }
}

TEST_F(FrameTimeTest, AverageIsTheMeanOfTheLast16Frames)
{
    InitAt(0);
    for (int i = 0; i < 16; ++i)
    {
        g_now += 10;
        core.EndFrame();
    }
    EXPECT_NEAR(core.GetFrameTime(), 0.010f, 1e-6f);
    g_now += 30; // replaces the oldest entry
    core.EndFrame();
    // (150 + 30) / 16 = 11.25 ms: the 17th frame overwrites one of the 10 ms entries.
    EXPECT_NEAR(core.GetFrameTime(), (15 * 0.010f + 0.030f) / 16.0f, 1e-6f);
    EXPECT_EQ(core.GetFrameCount(), 17u);
}

} // namespace
