// The grid modes WHIRL, TILT and BUNGEE: their vis.ini settings and limits, how they move
// and what they record.
#include "pconfigfile.h"
#include "prand.h"
#include "prtclops.h"
#include "visgrid.h"

#include "../fixtures/frontend_fakes.h"
#include "mode_steps.h"
#include "support/runtime_fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr f32 kDegree = 3.1415925f / 180.0f;

// The modes' frame steps, run without drawing, at a chosen mode clock.
template <typename Mode> struct Moving : Mode
{
    using Mode::Animate;
    // Writes the clock directly, so a test can jump to any moment without an engine core to count
    // frames. The base depends on the template parameter, which is why the member needs this->.
    void SetSeconds(f32 seconds) { this->m_seconds = seconds; }
};

template <typename Mode> void LoadIni(Mode& mode, const char* text)
{
    PConfigFile ini;
    ini.Parse(text, "//", "=\r\n");
    mode.LoadIniSection(ini);
}

TEST(GridSettings, WhirlReadsTenthsAndLimitsThemEvenWithoutTheKeys)
{
    struct Case
    {
        const char* ini;
        f32 minSpeed, maxSpeed;
        i32 maxTime;
    };
    // Speeds are written in tenths and held to 0 to 1: 5 reads as 0.5, while 50 would be 5.0 and
    // ends at 1. A nan ends at the lower limit. maxTime is a whole number of at least 1, so 2.9
    // becomes 2, and -99999999999 gives 1 although it does not fit an i32. The last case shows
    // that keys stand alone: the missing minSpeed keeps 0.01 even above a maximum of 0.
    const Case cases[] = {
        // Without a section, the built-in speeds.
        {"", 0.01f, 0.05f, 60},
        {"[WHIRL]\nname=Spin\n", 0.01f, 0.05f, 60},
        {"[WHIRL]\nminSpeed=0\nmaxSpeed=5\nmaxTime=10\n", 0.0f, 0.5f, 10},
        {"[WHIRL]\nminSpeed=-2\nmaxSpeed=50\nmaxTime=0\n", 0.0f, 1.0f, 1},
        {"[WHIRL]\nminSpeed=nan\nmaxSpeed=inf\nmaxTime=-99999999999\n", 0.0f, 1.0f, 1},
        {"[WHIRL]\nmaxSpeed=-inf\nmaxTime=2.9\n", 0.01f, 0.0f, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ini);
        WhirlVisualization mode;
        LoadIni(mode, c.ini);
        EXPECT_FLOAT_EQ(mode.GetMinSpeed(), c.minSpeed);
        EXPECT_FLOAT_EQ(mode.GetMaxSpeed(), c.maxSpeed);
        EXPECT_EQ(mode.GetMaxTime(), c.maxTime);
    }
}

TEST(GridSettings, TiltReadsDegreesAndSpreadWithinTheirLimits)
{
    struct Case
    {
        const char* ini;
        f32 xRange, yRange, speed;
    };
    const f32 half = 3.1415925f / 2.0f;
    // The file gives ranges in degrees and the mode keeps radians, limited to a quarter turn, so
    // 720 ends at half pi. The built-in 0.8 is already in radians. The speed is in tenths again: 2
    // gives 0.2, and 40 would be 4.0 and ends at 1.
    const Case cases[] = {
        {"", 0.8f, 0.8f, 0.01f},
        {"[TILT]\n", 0.8f, 0.8f, 0.01f},
        {"[TILT]\nxRange=30\nyRange=45\nspeed=2\n", 30 * kDegree, 45 * kDegree, 0.2f},
        {"[TILT]\nxRange=720\nyRange=-10\nspeed=40\n", half, 0.0f, 1.0f},
        {"[TILT]\nxRange=nan\nyRange=1e300\nspeed=nan\n", 0.0f, half, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ini);
        TiltVisualization mode;
        LoadIni(mode, c.ini);
        EXPECT_FLOAT_EQ(mode.GetXRange(), c.xRange);
        EXPECT_FLOAT_EQ(mode.GetYRange(), c.yRange);
        EXPECT_FLOAT_EQ(mode.GetSpeed(), c.speed);
        // The random speeds are drawn from the spread that was read.
        for (f32 speed : {mode.GetXSpeed(), mode.GetYSpeed()})
        {
            // A drawn speed is 0.1 plus at most the spread: speed=2 allows 0.1 to 0.3. With a
            // spread of 0 the picture still rocks at 0.1. The small allowance above covers float
            // rounding.
            EXPECT_GE(speed, 0.1f);
            EXPECT_LE(speed, 0.1f + c.speed + 1e-6f);
        }
    }
}

TEST(GridSettings, BungeeLimitsHeightsAndFrequenciesAndSurvivesAnyMaxTime)
{
    struct Case
    {
        const char* ini;
        f32 minHeight, maxHeight, minFrequency, maxFrequency;
    };
    // Here the numbers are taken as written, without the tenths of the other two modes. Heights
    // are held to 0 to 1000 and frequencies to 0 to 10, with nan at the lower limit.
    const Case cases[] = {
        {"", 80, 300, 0.1f, 1.0f},
        {"[BUNGEE]\n", 80, 300, 0.1f, 1.0f},
        {"[BUNGEE]\nminHeight=20\nmaxHeight=50\nminFrequency=0.5\nmaxFrequency=2\n", 20, 50, 0.5f,
         2.0f},
        {"[BUNGEE]\nminHeight=-5\nmaxHeight=5000\nminFrequency=-1\nmaxFrequency=99\n", 0, 1000, 0,
         10},
        {"[BUNGEE]\nminHeight=nan\nmaxHeight=inf\nminFrequency=nan\nmaxFrequency=-inf\n", 0, 1000,
         0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ini);
        BungeeVisualization mode;
        LoadIni(mode, c.ini);
        EXPECT_EQ(mode.GetMinHeight(), c.minHeight);
        EXPECT_EQ(mode.GetMaxHeight(), c.maxHeight);
        EXPECT_FLOAT_EQ(mode.GetMinFrequency(), c.minFrequency);
        EXPECT_FLOAT_EQ(mode.GetMaxFrequency(), c.maxFrequency);
    }

    // No ramp time bounces at the top frequency from the start; every distance stays finite.
    for (const char* settings : {"maxTime=0", "maxTime=-3", "maxTime=nan", "maxTime=inf",
                                 "maxTime=-inf", "maxTime=1e-30", "maxTime=1e-45\nmaxFrequency=0"})
    {
        SCOPED_TRACE(settings);
        BungeeVisualization mode;
        // The tiny times are the hard ones. Dividing by 1e-45 overflows a float to infinity, and
        // infinity times a top frequency of 0 is nan, which is why those two settings are tried
        // together.
        LoadIni(mode, ("[BUNGEE]\n" + std::string(settings) + "\n").c_str());
        for (f32 t : {0.0f, 0.5f, 7.25f, 100.0f})
        {
            const f32 d = mode.Distance(t);
            ASSERT_TRUE(std::isfinite(d)) << t;
            EXPECT_GE(d, 90.0f - 0.01f);
            EXPECT_LE(d, 530.0f + 0.01f);
        }
    }
    // With no ramp the built-in top frequency of 1 applies at once. The sine is then about -0.707,
    // and 220 x 0.293 + 90 comes to roughly 154.4.
    BungeeVisualization zero;
    LoadIni(zero, "[BUNGEE]\nmaxTime=0\n");
    // At 1 Hz, a quarter second is a quarter turn: sin(5/4 pi) below the middle.
    EXPECT_NEAR(zero.Distance(0.25f), 220.0f * (1.0f - std::sqrt(0.5f)) + 90.0f, 0.01f);
}

TEST(GridMotion, WhirlRampsItsTurnFromMinSpeedToMaxSpeedOverMaxTime)
{
    Moving<WhirlVisualization> mode;
    LoadIni(mode, "[WHIRL]\nminSpeed=0\nmaxSpeed=5\nmaxTime=10\n");
    struct Case
    {
        f32 seconds, turn;
    };
    // The turn is added per Animate call and grows with the clock: at 5 of 10 seconds it is half
    // of 0.5, and from 10 on it stays at 0.5. The angle therefore runs 0, 0.25, 0.75, 1.25.
    for (const Case& c : {Case{0, 0}, Case{5, 0.25f}, Case{10, 0.5f}, Case{30, 0.5f}})
    {
        SCOPED_TRACE(c.seconds);
        mode.SetSeconds(c.seconds);
        PMatrix view, world;
        // Read before the step, because Animate builds the world matrix first and moves the angle
        // on afterwards.
        const f32 before = mode.GetAngle();
        mode.Animate(view, world);
        EXPECT_NEAR(mode.GetAngle() - before, c.turn, 1e-5f);
        // The world turns by the angle before the step.
        EXPECT_NEAR(world.m[0], std::cos(before), 1e-5f);
        EXPECT_NEAR(world.m[1], std::sin(before), 1e-5f);
    }
    // Without a section it still turns, at the built-in speeds.
    Moving<WhirlVisualization> plain;
    PMatrix view, world;
    plain.Animate(view, world);
    EXPECT_FLOAT_EQ(plain.GetAngle(), WhirlVisualization::DEFAULT_MIN_SPEED);
    // Far past the ramp of 60 seconds, so the second step adds the full 0.05 to the first 0.01.
    plain.SetSeconds(1000);
    plain.Animate(view, world);
    EXPECT_FLOAT_EQ(plain.GetAngle(),
                    WhirlVisualization::DEFAULT_MIN_SPEED + WhirlVisualization::DEFAULT_MAX_SPEED);
}

TEST(GridMotion, BungeeSwingsBetweenNinetyAndFiveHundredThirtyFasterAsTimeGoesOn)
{
    Moving<BungeeVisualization> mode;
    // Half way between 90 and 530, as the sine starts at zero; from there the distance first
    // shrinks, hence falling starts as true.
    EXPECT_FLOAT_EQ(mode.Distance(0.0f), 310.0f);
    f32 nearest = 1e9f, farthest = 0.0f;
    int turns = 0;
    f32 previous = mode.Distance(0.0f);
    bool falling = true;
    std::vector<f32> turnTimes;
    // Four minutes sampled at 60 steps a second, long enough for the ramp to finish and fine
    // enough to come within 0.05 of both ends.
    for (int frame = 1; frame < 60 * 240; ++frame)
    {
        const f32 t = static_cast<f32>(frame) / 60.0f;
        const f32 d = mode.Distance(t);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
        // A turn is a step against the current direction: a larger distance while falling, or one
        // that is not larger while rising.
        if ((d > previous) == falling)
        {
            falling = !falling;
            ++turns;
            turnTimes.push_back(t);
        }
        previous = d;
    }
    EXPECT_NEAR(nearest, 90.0f, 0.05f);
    EXPECT_NEAR(farthest, 530.0f, 0.05f);
    // Also guards the indexing below, which needs at least two recorded turns.
    ASSERT_GT(turns, 20);
    // The swings come closer together.
    EXPECT_LT(turnTimes[turns - 1] - turnTimes[turns - 2], turnTimes[1] - turnTimes[0]);

    mode.SetSeconds(0.0f);
    PMatrix view, world;
    mode.Animate(view, world);
    PMatrix expected;
    // The eye sits at Distance(0) on the z axis. Up is -y, which suits a quad whose bottom picture
    // rows lie at y = 50, as the Grid test shows.
    expected.LookAt(PVec3{0, 0, 310}, PVec3{0, 0, 0}, PVec3{0, -1, 0});
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(view.m[i], expected.m[i], 1e-4f) << i;
    const PMatrix identity;
    // Only the camera moves in this mode; the world matrix stays the identity.
    EXPECT_EQ(std::vector<f32>(world.m, world.m + 16),
              std::vector<f32>(identity.m, identity.m + 16));
}

TEST(GridMotion, TiltRocksWithinItsRangesAndTurnsBackAtThem)
{
    // Seeded before the mode is built, since loading the settings draws the random speeds and the
    // run has to repeat exactly.
    PSeedRand(5);
    Moving<TiltVisualization> mode;
    LoadIni(mode, "[TILT]\nxRange=20\nyRange=10\nspeed=5\n");
    const f32 xRange = 20 * kDegree, yRange = 10 * kDegree;
    f32 highestX = 0, lowestY = 0;
    int xTurns = 0;
    f32 xSpeed = mode.GetXSpeed();
    for (int frame = 0; frame < 20000; ++frame)
    {
        PMatrix view, world;
        // Taken before Animate, which builds the world from the angles as they stand and only then
        // steps them.
        const f32 x = mode.GetXAngle(), y = mode.GetYAngle();
        mode.Animate(view, world);
        // Rotation about x by the x angle, then about y by the y angle.
        PMatrix rx, ry, both;
        rx.SetRotationX(x);
        ry.SetRotationY(y);
        both.Multiply(rx, ry);
        for (int i = 0; i < 16; ++i)
            ASSERT_NEAR(world.m[i], both.m[i], 1e-5f);
        // No tolerance here: a step past the range has to be cut back to the limit itself, as an
        // overshoot would show at once.
        ASSERT_LE(std::abs(mode.GetXAngle()), xRange);
        ASSERT_LE(std::abs(mode.GetYAngle()), yRange);
        const f32 magnitude = std::abs(mode.GetXSpeed());
        ASSERT_GE(magnitude, 0.1f);
        // speed=5 is a spread of 0.5, so 0.1 + 0.5 is the fastest rocking; the sign only gives the
        // direction.
        ASSERT_LE(magnitude, 0.6f + 1e-6f);
        xTurns += (mode.GetXSpeed() > 0) != (xSpeed > 0);
        xSpeed = mode.GetXSpeed();
        highestX = std::max(highestX, mode.GetXAngle());
        lowestY = std::min(lowestY, mode.GetYAngle());
    }
    EXPECT_GT(xTurns, 4);
    // Together with the bound in the loop, this shows that the angle reaches its limit and does
    // not turn back short of it.
    EXPECT_FLOAT_EQ(highestX, xRange);
    EXPECT_FLOAT_EQ(lowestY, -yRange);
}

class Grid : public ::testing::Test
{
protected:
    // Starting and drawing a mode needs these fakes. The tests above do neither and run without
    // them.
    fetest::FakeEngineCore m_core;
    fetest::FakeRenderDevice m_device;
    rttest::FakeTextureManager m_textures;
};

TEST_F(Grid, TheQuadShowsTheWindowAndIsAddedOverTheFadedPicture)
{
    WhirlVisualization mode;
    mode.Start(160, 210, 8, 0, 160, 210);
    struct Corner
    {
        f32 x, y, u, v;
    };
    // Texture coordinates lie one texel inside the window given to Start: 8 + 1 and 160 - 1
    // across, 0 + 1 and 210 - 1 down, each divided by the texture's 256.
    const Corner corners[] = {{50, 50, 9 / 256.0f, 209 / 256.0f},
                              {-50, 50, 159 / 256.0f, 209 / 256.0f},
                              {50, -50, 9 / 256.0f, 1 / 256.0f},
                              {-50, -50, 159 / 256.0f, 1 / 256.0f}};
    for (int i = 0; i < 4; ++i)
    {
        const visdraw::QuadVertex& v = mode.GetQuad()[i];
        EXPECT_EQ((std::vector<f32>{v.x, v.y, v.z, v.nz, v.u, v.v}),
                  (std::vector<f32>{corners[i].x, corners[i].y, 0, 1, corners[i].u, corners[i].v}))
            << i;
        EXPECT_EQ(std::vector<u8>(v.colour, v.colour + 4), std::vector<u8>(4, 0x80));
    }

    PRTCList* list = m_device.viewport.GetCurrentList();
    // Without a viewport nothing is recorded. The null quad is no obstacle in the next call,
    // because this mode draws vertices of its own.
    mode.Render(nullptr, list, nullptr);
    EXPECT_TRUE(fetest::Steps(*list).empty());
    mode.Render(nullptr, list, &m_device.viewport);
    std::vector<std::string> expected = {"view", "world", "depth off", "lighting off",
                                         "texturing off"};
    // The fade has to come before the quad, or it would dim the new picture along with the old
    // one.
    for (const std::string& step : fetest::FadeSteps())
        expected.push_back(step);
    // The blend is set again after the quad and depth comes back on, so these states do not reach
    // later drawing.
    expected.insert(expected.end(), {"texture", "blend 2 2", "quad", "blend 2 1", "depth on"});
    EXPECT_EQ(fetest::Steps(*list), expected);
    RTCLWord* quad = m_device.Find(RTCL_OP_QUAD);
    // The command holds the address of the mode's own vertices, not a copy, so they must stay in
    // place until the list has run.
    EXPECT_EQ(RTCLPtr<const visdraw::QuadVertex>(quad, 2), mode.GetQuad());
    mode.Release();
}
} // namespace
