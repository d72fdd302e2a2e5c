// Overlay animations: curve timing and values, start values, chains, lists, removal and the
// recorded sprite quads. Steps of 0.125 s keep the elapsed times exact.
#include "prtclist.h"
#include "prtoverlaymgr.h"
#include "prtviewport.h"
#include "support/runtime_fakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

class OverlayAnim : public ::testing::Test
{
protected:
    void SetUp() override { mgr.Init(20, 20); }

    // An overlay "o" at rest and one animation "go" of the given lines.
    void Declare(const std::string& lines, const char* rest = "size 10 10\nscale 1 1\n")
    {
        mgr.Parse(
            ("overlay o\n{\n" + std::string(rest) + "}\noverlayanim o go\n{\n" + lines + "}\n")
                .c_str());
        ASSERT_NE(mgr.Find("o"), nullptr);
    }
    const PRTOverlay& O() const { return *mgr.Find("o"); }
    // Steps until the overlay stops animating; the number of steps, or -1 after `limit`.
    int StepsToFinish(int limit = 100)
    {
        for (int n = 1; n <= limit; ++n)
        {
            mgr.Update(0.125f);
            if (!mgr.IsAnimating(O().id))
                return n;
        }
        return -1;
    }

    PRTOverlayMgr mgr;
};

TEST_F(OverlayAnim, LinearReachesItsTargetOnTheStepWhereElapsedReachesTheDuration)
{
    Declare("positionblend linear 0.5 0 0\npositionstart 0 100\npositionfinal 80 200\n");
    ASSERT_EQ(mgr.StartAnim("o", "go"), 0);
    mgr.Update(0.125f); // t = 0
    mgr.Update(0.125f); // t = 0.25
    EXPECT_EQ(O().position[0], 20.0f);
    EXPECT_EQ(O().position[1], 125.0f);
    mgr.Update(0.125f);
    mgr.Update(0.125f); // t = 0.75
    EXPECT_TRUE(mgr.IsAnimating(0));
    mgr.Update(0.125f); // elapsed 0.5: done
    EXPECT_FALSE(mgr.IsAnimating(0));
    EXPECT_TRUE(mgr.IsInRenderList(0)) << "without stoprender it stays drawn";
    EXPECT_EQ(O().position[0], 80.0f);
    EXPECT_EQ(O().quad.x0, 80);
    EXPECT_EQ(O().quad.y1, 210);
}

TEST_F(OverlayAnim, FinishingStepsOfCurvesAndDelays)
{
    const struct
    {
        const char* what;
        std::string lines;
        int steps;
    } cases[] = {
        {"linear 0.5", "scaleblend linear 0.5 0 0\nscalefinal 2 2\n", 5},
        {"delay past the duration", "scaleblend linear 0.5 0 0\nscalefinal 2 2\ndelay 1\n", 9},
        {"delay alone", "delay 0.25\n", 3},
        {"no curve", "", 1},
        // Duration 0 is over at once instead of dividing by zero.
        {"duration 0", "positionblend linear 0 0 0\npositionfinal 7 9\n", 1},
        {"hermite 0.25", "colorblend hermite 0.25 0 0\ncolorfinal 9 9 9 9\n", 3},
        // Rate 4 at 1/8 s halves the distance: 10 x 2^-n < 0.1 from n = 7.
        {"difference", "positionblend difference 4 0 0\npositionfinal 10 0\n", 7},
        {"difference at rate 0", "positionblend difference 0 0 0\npositionfinal 10 0\n", -1},
        {"difference within reach", "positionblend difference 0 0 0\npositionfinal 0.05 0\n", 1},
        // The alpha arrives but the other components are still far from the target.
        {"blendalpha difference",
         "colorblend difference 0 0 0\nblendalpha\ncolorstart 0 0 0 5\ncolorfinal 50 50 50 5\n",
         -1},
    };
    for (const auto& c : cases)
    {
        PRTOverlayMgr fresh;
        fresh.Init(4, 4);
        fresh.Parse(
            ("overlay o\n{\nscale 1 1\n}\noverlayanim o go\n{\n" + c.lines + "}\n").c_str());
        ASSERT_EQ(fresh.StartAnim("o", "go"), 0) << c.what;
        int steps = -1;
        for (int n = 1; n <= 50 && steps < 0; ++n)
        {
            fresh.Update(0.125f);
            if (!fresh.IsAnimating(0))
                steps = n;
        }
        EXPECT_EQ(steps, c.steps) << c.what;
        for (f32 v : fresh.Find("o")->position)
            EXPECT_FALSE(std::isnan(v)) << c.what;
    }
}

TEST_F(OverlayAnim, CurveValuesHermiteAndMaskedColour)
{
    // t = 0.25 with tangents 1 and 0: h = 0.140625 + 0.15625 = 0.296875.
    Declare("scaleblend hermite 1 1 0\nscalestart 0 0\nscalefinal 64 32\n"
            "colorblend linear 1 0 0\nblendalpha\ncolorstart 10 20 30 0\ncolorfinal 90 90 90 "
            "200\n",
            "size 10 10\ncolor 1 2 3 4\n");
    mgr.StartAnim("o", "go");
    mgr.Update(0.125f);
    mgr.Update(0.125f);
    mgr.Update(0.125f); // t = 0.25
    EXPECT_FLOAT_EQ(O().scale[0], 64 * 0.296875f);
    EXPECT_FLOAT_EQ(O().scale[1], 32 * 0.296875f);
    EXPECT_EQ(O().colour[0], 10.0f) << "colorstart sets every component";
    EXPECT_EQ(O().colour[2], 30.0f) << "blendalpha moves only the alpha";
    EXPECT_EQ(O().colour[3], 50.0f);
    EXPECT_EQ(O().quad.colour[3], 50);
}

// blendalpha holds the colour's first three components while a curve runs; at its end the
// linear curve sets all four to the target, the Hermite curve only the alpha.
TEST_F(OverlayAnim, MaskedColourAtTheEndOfItsCurve)
{
    const struct
    {
        const char* curve;
        f32 red, blue; // the first and third components once the curve is over
    } cases[] = {{"linear", 90.0f, 90.0f}, {"hermite", 10.0f, 30.0f}};
    for (const auto& c : cases)
    {
        PRTOverlayMgr fresh;
        fresh.Init(4, 4);
        fresh.Parse((std::string("overlay o\n{\ncolor 10 20 30 0\n}\noverlayanim o go\n{\n") +
                     "colorblend " + c.curve + " 0.25 0 0\nblendalpha\n" +
                     "colorfinal 90 90 90 200\n}\n")
                        .c_str());
        ASSERT_EQ(fresh.StartAnim("o", "go"), 0) << c.curve;
        fresh.Update(0.125f);
        EXPECT_EQ(fresh.Find("o")->colour[0], 10.0f) << c.curve << " while running";
        fresh.Update(0.125f);
        fresh.Update(0.125f); // t = 1: over
        EXPECT_FALSE(fresh.IsAnimating(0)) << c.curve;
        EXPECT_EQ(fresh.Find("o")->colour[0], c.red) << c.curve;
        EXPECT_EQ(fresh.Find("o")->colour[2], c.blue) << c.curve;
        EXPECT_EQ(fresh.Find("o")->colour[3], 200.0f) << c.curve;
    }
}

TEST_F(OverlayAnim, ColourFadesPastTheByteRangeAreHeldAtItsEnds)
{
    // Tangent 6 overshoots: h(0.5) = 0.125 x 6 + 0.5 = 1.25, 250 x 1.25 = 312.5.
    Declare("colorblend hermite 1 6 0\ncolorstart 0 0 0 0\ncolorfinal 250 250 250 250\n");
    mgr.StartAnim("o", "go");
    for (int i = 0; i < 5; ++i)
        mgr.Update(0.125f); // the fifth step at t = 0.5
    EXPECT_FLOAT_EQ(O().colour[0], 312.5f);
    const u8 colour[4] = {255, 255, 255, 255};
    EXPECT_EQ(std::memcmp(O().quad.colour, colour, 4), 0);
}

TEST_F(OverlayAnim, StartValuesAndTargetsCarryOverBetweenAnimations)
{
    mgr.Parse("overlay o\n{\nposition 5 6\nscale 1 1\n}\n"
              "overlayanim o in\n{\npositionblend linear 0.125 0 0\npositionfinal 50 60\n}\n"
              "overlayanim o move\n{\npositionblend linear 0.125 0 0\n}\n"
              "overlayanim o fade\n{\ncolorblend linear 0.125 0 0\ncolorfinal 9 9 9 9\n}\n");
    mgr.StartAnim("o", "in");
    EXPECT_EQ(O().position[0], 5.0f) << "no positionstart: the value stays";
    mgr.Update(0.125f);
    mgr.Update(0.125f);
    EXPECT_EQ(O().position[0], 50.0f);
    mgr.Find("o")->position[0] = 30.0f;
    mgr.StartAnim("o", "move"); // no final: the target of "in" stays
    mgr.Update(0.125f);
    mgr.Update(0.125f);
    EXPECT_EQ(O().position[0], 50.0f);
    mgr.Find("o")->position[0] = 30.0f;
    mgr.StartAnim("o", "fade"); // another channel: the position stays where it is
    mgr.Update(0.125f);
    mgr.Update(0.125f);
    EXPECT_EQ(O().position[0], 30.0f);
    EXPECT_EQ(O().colour[0], 9.0f);
}

TEST_F(OverlayAnim, StartingAgainRestartsTheTimeInTheSameSlots)
{
    mgr.Parse("overlay first\n{\nscale 1 1\n}\noverlayanim first go\n{\ndelay 10\n}\n");
    Declare("scaleblend linear 1 0 0\nscalefinal 2 2\n");
    mgr.StartAnim("first", "go");
    mgr.StartAnim("o", "go");
    mgr.Update(0.125f);
    mgr.Update(0.125f);
    EXPECT_EQ(O().elapsed, 0.25f);
    const u16 animating = O().animatingSlot, render = O().renderSlot;
    EXPECT_EQ(animating, 1);
    mgr.StartAnim("o", "go");
    EXPECT_EQ(O().elapsed, 0.0f);
    EXPECT_EQ(O().animatingSlot, animating);
    EXPECT_EQ(O().renderSlot, render);
}

TEST_F(OverlayAnim, FullListsLeaveLaterOverlaysOut)
{
    PRTOverlayMgr small;
    small.Init(4, 1);
    small.Parse("overlay a\n{\n}\noverlayanim a go\n{\ndelay 1\n}\n"
                "overlay b\n{\n}\noverlayanim b go\n{\ndelay 1\n}\n");
    EXPECT_EQ(small.StartAnim("a", "go"), 0);
    EXPECT_EQ(small.StartAnim("b", "go"), 1) << "started, though no list has room";
    EXPECT_TRUE(small.IsAnimating(0));
    EXPECT_FALSE(small.IsAnimating(1));
    EXPECT_FALSE(small.IsRendered("b"));
    EXPECT_FALSE(small.IsAnimating(7));
}

TEST_F(OverlayAnim, LogosChainedByAtfinalPlayInTurnAndLeaveTheRenderList)
{
    mgr.Parse("overlay l1\n{\nscale 1 1\n}\noverlay l2\n{\nscale 1 1\n}\n"
              "overlayanim l1 in\n{\ndelay 0.25\natfinal l1 out\n}\n"
              "overlayanim l1 out\n{\ndelay 0.25\nstoprender\natfinal l2 in\n}\n"
              "overlayanim l2 in\n{\ndelay 0.25\nstoprender\n}\n");
    mgr.StartAnim("l1", "in");
    EXPECT_FALSE(mgr.IsRendered("l2"));
    int steps = 0;
    while ((mgr.IsRendered("l1") || mgr.IsRendered("l2")) && steps < 100)
    {
        mgr.Update(0.125f);
        ++steps;
        if (steps == 3)
        {
            EXPECT_TRUE(mgr.IsRendered("l1"));
            EXPECT_FALSE(mgr.IsRendered("l2"));
        }
    }
    // Each delay takes three steps; an atfinal start counts the step it was made in.
    EXPECT_EQ(steps, 8);
}

TEST_F(OverlayAnim, AtstartAndAtfinalCyclesStopInsteadOfStartingForever)
{
    mgr.Parse("overlay a\n{\n}\noverlay b\n{\n}\n"
              "overlayanim a go\n{\natstart b go\n}\n"
              "overlayanim b go\n{\natstart a go\n}\n"
              "overlay c\n{\n}\noverlay d\n{\n}\n"
              "overlayanim c go\n{\natfinal d go\n}\n"
              "overlayanim d go\n{\natfinal c go\n}\n"
              "overlayanim c loop\n{\ndelay 0.125\natfinal c loop\n}\n");
    EXPECT_EQ(mgr.StartAnim("a", "go"), 0);
    EXPECT_TRUE(mgr.IsAnimating(0));
    EXPECT_TRUE(mgr.IsAnimating(1));
    mgr.Update(0.125f);
    // c and d hand over to each other once a pass, never within one.
    mgr.StartAnim("c", "go");
    for (int i = 0; i < 6; ++i)
    {
        mgr.Update(0.125f);
        EXPECT_NE(mgr.IsAnimating(mgr.Find("c")->id), mgr.IsAnimating(mgr.Find("d")->id)) << i;
    }
    // A self-restarting animation goes on from pass to pass.
    mgr.StartAnim("c", "loop");
    for (int i = 0; i < 6; ++i)
        mgr.Update(0.125f);
    EXPECT_TRUE(mgr.IsAnimating(mgr.Find("c")->id));
}

TEST_F(OverlayAnim, RemovedOverlaysLeaveNoTraceInListsOrTables)
{
    rttest::FakeTextureManager textures;
    mgr.Parse("overlay keep\n{\nscale 1 1\n}\noverlayanim keep go\n{\ndelay 1\n}\n");
    Declare("delay 1\n");
    mgr.StartAnim("keep", "go");
    mgr.StartAnim("o", "go");
    mgr.Find("o")->texture = static_cast<PRTTexture*>(textures.Create())->handle;
    mgr.Update(0.125f);
    mgr.Remove("O");
    EXPECT_EQ(textures.Live(), 0u) << "its texture is released";
    EXPECT_EQ(mgr.Find("o"), nullptr);
    EXPECT_FALSE(mgr.IsRendered("o"));
    EXPECT_FALSE(mgr.IsAnimating(1));
    EXPECT_EQ(mgr.StartAnim("o", "go"), -1);
    mgr.Update(0.125f);
    PRTViewport viewport(640, 480, 32, 24, 0, 60, false);
    mgr.Render(&viewport);
    EXPECT_EQ(viewport.GetCurrentList()->GetOpCount(), 2u) << "only the kept overlay";

    // Declared again: its new animation plays, not the freed one.
    mgr.Parse("overlay o\n{\n}\noverlayanim o go\n{\nscaleblend linear 0.125 0 0\nscalefinal 3 "
              "3\n}\n");
    EXPECT_EQ(mgr.StartAnim("o", "go"), 1);
    mgr.Update(0.125f);
    mgr.Update(0.125f);
    EXPECT_EQ(O().scale[0], 3.0f);
    mgr.Remove("nothing");
}

TEST_F(OverlayAnim, AnimationKeysOfAnotherOverlayAreNotPlayed)
{
    // "ab" + "c" and "a" + "bc" give the same table key: the first declaration keeps it.
    mgr.Parse("overlay ab\n{\n}\noverlay a\n{\n}\noverlayanim ab c\n{\ndelay 1\n}\n"
              "overlayanim a bc\n{\n}\n");
    EXPECT_EQ(mgr.StartAnim("a", "bc"), -1);
    EXPECT_EQ(mgr.StartAnim("ab", "c"), 0);
    mgr.Remove("a");
    EXPECT_EQ(mgr.StartAnim("ab", "c"), 0) << "removing a leaves ab's key";
}

TEST_F(OverlayAnim, RenderRecordsEachDrawnOverlayAsOneTexturedQuad)
{
    mgr.Parse("overlay p\n{\nsize 100 50\ncenter 50 25\nposition 320 240\nscale 2 1\nuv 0 0 "
              "128 64\ncolor 10 20 30 40\n}\noverlayanim p go\n{\n}\n"
              "overlay q\n{\nscale 1 1\n}\noverlayanim q go\n{\n}\n");
    mgr.Find("p")->texture = 7;
    mgr.StartAnim("q", "go");
    mgr.StartAnim("p", "go");
    mgr.Update(0.125f);
    const PRTSpriteQuad& quad = mgr.Find("p")->quad;
    EXPECT_EQ(quad.x0, 220);
    EXPECT_EQ(quad.y0, 215);
    EXPECT_EQ(quad.x1, 420);
    EXPECT_EQ(quad.y1, 265);
    EXPECT_EQ(quad.u1, 128);
    EXPECT_EQ(quad.v1, 64);
    EXPECT_EQ(quad.colour[1], 20);

    PRTViewport viewport(640, 480, 32, 24, 0, 60, false);
    mgr.Render(&viewport);
    rttest::FakeExecutor executor{RTCL_OP_TEXTURE, RTCL_OP_SPRITELIST};
    executor.Run(viewport.GetCurrentList()->GetFirstOp());
    const auto& calls = executor.Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].words[2], 0u) << "q took render slot 0";
    EXPECT_EQ(calls[2].words[2], 7u);
    EXPECT_EQ(calls[2].words[3], 1u);
    EXPECT_EQ(calls[3].words[2], reinterpret_cast<RTCLWord>(&quad));
    EXPECT_EQ(calls[3].words[3], u32{RTVERTEX_SPRITE_RU});
    EXPECT_EQ(calls[3].words[4], 1u);
    EXPECT_EQ(calls[3].words[5], 0u);

    mgr.SetEnabled(false);
    viewport.GetCurrentList()->Clear();
    mgr.Render(&viewport);
    EXPECT_EQ(viewport.GetCurrentList()->GetOpCount(), 0u);
}

} // namespace
