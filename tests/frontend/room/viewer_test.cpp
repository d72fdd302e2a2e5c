// The game-box viewer: the flight out of the rack, which views a cartridge offers, stepping
// between them, putting the cartridge back, taking it, and the moves the input makes.
#include "gameboxviewer.h"

#include "frontend/room/room_fakes.h"
#include "frontend/room/room_records.h"
#include "inputactions.h"
#include "prtviewport.h"
#include "roomlight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using roomtest::Calls;
using roomtest::FakeHost;
using roomtest::FakeInput;

constexpr f32 REST[3] = {-768.0f, -240.0f, 268.0f};
constexpr f32 SLOT[3] = {-700.0f, -60.0f, 320.0f};
constexpr f32 DIRECTION[3] = {0.2f, -1.0f, 0.5f};

f32 Distance(const f32* a, const f32* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

class Viewer : public ::testing::Test
{
protected:
    Viewer() : host(calls)
    {
        viewer.SetHost(&host);
        viewer.SetInput(&input);
        viewer.SetModels(REST[0], REST[1], REST[2], nullptr, nullptr, nullptr, &light);
        // Cartridge 4 has a package with its manual and box; 5 has a bare one.
        host.packages[4] = {21, 22, 23, true, true};
        host.packages[5] = {};
    }

    // Opens the box of a cartridge and lets it fly to the anchor.
    void OpenAndArrive(i32 cartridge)
    {
        viewer.Open(SLOT[0], SLOT[1], SLOT[2], 0, cartridge, 0.2f, 1.0f, DIRECTION);
        for (int i = 0; i < 200 && viewer.GetState() != GameBoxViewer::STATE_OPEN; ++i)
            EXPECT_EQ(viewer.Animate(true), GameBoxViewer::RESULT_NONE);
        ASSERT_EQ(viewer.GetState(), GameBoxViewer::STATE_OPEN);
    }

    // One frame with these actions newly pressed.
    i32 Press(u32 actions)
    {
        input.Press(actions);
        const i32 result = viewer.Animate(true);
        input.Release();
        return result;
    }

    // Frames until a result arrives or the viewer rests.
    i32 Run(int frames = 300)
    {
        for (int i = 0; i < frames; ++i)
        {
            const i32 result = viewer.Animate(true);
            if (result != GameBoxViewer::RESULT_NONE)
                return result;
            if (viewer.GetState() == GameBoxViewer::STATE_OPEN)
                return GameBoxViewer::RESULT_NONE;
        }
        return -1;
    }

    Calls calls;
    FakeHost host;
    FakeInput input;
    RoomLight light;
    GameBoxViewer viewer;
};

TEST_F(Viewer, TheCartridgeFliesToTheAnchorAndItsViewsFollowItsPackageAndProgress)
{
    host.record.cartridges[4].commercial[1] = 1;
    host.record.cartridges[4].patch[2] = 17;
    viewer.Open(SLOT[0], SLOT[1], SLOT[2], 0, 4, 0.2f, 1.0f, DIRECTION);
    EXPECT_TRUE(calls.Has("package 4"));
    EXPECT_FLOAT_EQ(light.ambient[3], 0.2f);
    EXPECT_FLOAT_EQ(light.diffuse[0], 1.0f);
    EXPECT_NEAR(light.DirectionY(), -1.0f / std::sqrt(1.29f), 1e-6f);
    // A fifth of the way a frame.
    viewer.Animate(true);
    EXPECT_NEAR(viewer.GetPosition()[0], SLOT[0] + (REST[0] - SLOT[0]) * 0.2f, 1e-3f);
    EXPECT_NEAR(viewer.GetRotation()[0], -0.09f, 1e-6f);
    EXPECT_FALSE(viewer.IsAvailable(GameBoxViewer::VIEW_BOX)) << "known only on arrival";
    for (int i = 0; i < 200 && viewer.GetState() != GameBoxViewer::STATE_OPEN; ++i)
        viewer.Animate(true);
    EXPECT_LT(Distance(viewer.GetPosition(), REST), 0.1f);
    EXPECT_EQ(viewer.GetLoadedCartridge(), 4);
    const bool expected[5] = {true, true, true, false, true};
    for (i32 view = 0; view < 5; ++view)
        EXPECT_EQ(viewer.IsAvailable(view), expected[view]) << view;
}

TEST_F(Viewer, StepsSkipViewsThatAreNotAvailable)
{
    struct
    {
        const char* name;
        i32 cartridge;
        u8 commercial[2];
        std::vector<std::pair<i32, i32>> steps; // direction, view reached
    } const cases[] = {
        {"all but the second commercial", 4, {1, 0}, {{+1, 1}, {+1, 2}, {+1, 3}, {+1, 0}, {-1, 3}}},
        {"cartridge alone", 5, {0, 0}, {{+1, 0}, {-1, 0}}},
    };
    host.packages[6] = {0, 31, 32, false, true};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        host.record.cartridges[c.cartridge].commercial[0] = c.commercial[0];
        host.record.cartridges[c.cartridge].commercial[1] = c.commercial[1];
        OpenAndArrive(c.cartridge);
        for (const auto& [direction, view] : c.steps)
        {
            Press(direction > 0 ? INPUT_RIGHT : INPUT_LEFT);
            EXPECT_EQ(viewer.GetView(), view);
            EXPECT_EQ(Run(), GameBoxViewer::RESULT_NONE);
            EXPECT_EQ(viewer.GetPreviousView(), GameBoxViewer::VIEW_NONE);
        }
    }
    // Box and cartridge only: Right from 0 goes to the box and Right from the box wraps.
    OpenAndArrive(6);
    Press(INPUT_RIGHT);
    EXPECT_EQ(viewer.GetView(), GameBoxViewer::VIEW_BOX);
    // The new object enters from the left of the anchor, the old one leaves to the right; a
    // quarter of the way a frame.
    EXPECT_NEAR(viewer.GetLeavingPosition()[0], REST[0] + 300.0f * 0.25f, 0.1f);
    EXPECT_NEAR(viewer.GetPosition()[0], REST[0] - 300.0f * 0.75f, 0.1f);
    Run();
    Press(INPUT_RIGHT);
    EXPECT_EQ(viewer.GetView(), GameBoxViewer::VIEW_CARTRIDGE);
}

TEST_F(Viewer, BackFromTheBoxRisesIntoTheRackSlot)
{
    host.packages[6] = {0, 31, 32, false, true};
    OpenAndArrive(6);
    Press(INPUT_RIGHT);
    Run();
    ASSERT_EQ(viewer.GetView(), GameBoxViewer::VIEW_BOX);
    Press(INPUT_BACK);
    EXPECT_EQ(viewer.GetView(), GameBoxViewer::VIEW_CARTRIDGE);
    EXPECT_NE(viewer.GetState() & GameBoxViewer::STATE_CLOSING, 0u);
    // Put 100 below its slot first, eased once towards it.
    EXPECT_NEAR(viewer.GetPosition()[2], SLOT[2] - 100.0f + 100.0f * 0.8f, 1e-3f);
    EXPECT_EQ(Run(), GameBoxViewer::RESULT_CLOSED);
    EXPECT_LT(Distance(viewer.GetPosition(), SLOT), 0.1f);
}

TEST_F(Viewer, FireTakesTheCartridgeOrAsksForWhatTheViewShows)
{
    OpenAndArrive(4);
    Press(INPUT_FIRE);
    EXPECT_EQ(viewer.GetView(), GameBoxViewer::VIEW_NONE);
    EXPECT_EQ(Run(), GameBoxViewer::RESULT_TAKEN);
    const f32 side[3] = {REST[0] + 300.0f, REST[1], REST[2]};
    EXPECT_LT(Distance(viewer.GetLeavingPosition(), side), 0.1f);
    EXPECT_EQ(viewer.GetState(), GameBoxViewer::STATE_OPEN);

    host.record.cartridges[4].commercial[0] = 1;
    host.record.cartridges[4].commercial[1] = 1;
    struct
    {
        i32 steps;
        i32 result;
    } const cases[] = {{1, GameBoxViewer::RESULT_MANUAL},
                       {3, GameBoxViewer::RESULT_COMMERCIAL_1},
                       {4, GameBoxViewer::RESULT_COMMERCIAL_2}};
    for (const auto& c : cases)
    {
        OpenAndArrive(4);
        for (i32 i = 0; i < c.steps; ++i)
        {
            Press(INPUT_RIGHT);
            Run();
        }
        EXPECT_EQ(Press(INPUT_FIRE), c.result) << c.steps;
    }
}

TEST_F(Viewer, TheInputTurnsTheCartridgeAndMovesTheBoxWithinLimits)
{
    OpenAndArrive(4);
    input.pointerHeld = 1;
    input.axisX = 1.0f;
    input.axisY = -1.0f;
    for (int i = 0; i < 20; ++i)
        viewer.Animate(true);
    EXPECT_FLOAT_EQ(viewer.GetRotation()[2], 1.0f) << "at most a radian about z";
    EXPECT_FLOAT_EQ(viewer.GetRotation()[0], 1.0f) << "and about x";
    input.pointerHeld = 0;

    for (int i = 0; i < 2; ++i)
    {
        Press(INPUT_RIGHT);
        Run();
    }
    ASSERT_EQ(viewer.GetView(), GameBoxViewer::VIEW_BOX);
    // The box rests within 0.1 of the anchor; Down moves it 5 a frame to at most 100 past.
    const f32 y0 = viewer.GetPosition()[1];
    input.held = INPUT_DOWN;
    viewer.Animate(true);
    EXPECT_NEAR(viewer.GetPosition()[1], y0 + 5.0f, 1e-3f);
    for (int i = 0; i < 40; ++i)
        viewer.Animate(true);
    EXPECT_LE(viewer.GetPosition()[1], REST[1] + 100.0f);
    EXPECT_GT(viewer.GetPosition()[1], REST[1] + 94.8f);
    input.held = INPUT_UP;
    for (int i = 0; i < 60; ++i)
        viewer.Animate(true);
    EXPECT_GE(viewer.GetPosition()[1], REST[1] - 30.0f);
    EXPECT_LT(viewer.GetPosition()[1], REST[1] - 24.8f);
    input.held = 0;

    input.pointerHeld = 1;
    for (int i = 0; i < 20; ++i)
        viewer.Animate(true);
    EXPECT_GT(viewer.GetRotation()[0], 1.5f) << "only the cartridge view is clamped";
}

TEST_F(Viewer, ACartridgeWithoutItsOwnPackageShowsNoOtherCartridgesBoxOrManual)
{
    host.record.cartridges[4].commercial[0] = 1;
    OpenAndArrive(4);
    // Cartridge 7 has no package file: the cache keeps cartridge 4's.
    OpenAndArrive(7);
    EXPECT_EQ(host.GetPackageCartridge(), 4);
    EXPECT_TRUE(viewer.IsAvailable(GameBoxViewer::VIEW_CARTRIDGE));
    for (i32 view : {1, 2, 3, 4})
        EXPECT_FALSE(viewer.IsAvailable(view)) << view;
    OpenAndArrive(4);
    EXPECT_TRUE(viewer.IsAvailable(GameBoxViewer::VIEW_BOX)) << "its own again";
    EXPECT_TRUE(viewer.IsAvailable(GameBoxViewer::VIEW_COMMERCIAL_1));
}

TEST_F(Viewer, MissingModelsAreLeftOutOfTheDrawing)
{
    host.record.cartridges[4].commercial[0] = 1;
    OpenAndArrive(4);
    PRTViewport viewport(640, 480, 32, 24, 0, 60, false);
    for (i32 steps = 0; steps < 5; ++steps)
    {
        viewer.Render(&viewport);
        Press(INPUT_RIGHT);
        viewer.Render(&viewport);
        Run();
    }
    // The cover is the viewer's own quad; nothing draws through a model that is not there.
    const PRTCList& list = *viewport.GetCurrentList();
    EXPECT_FALSE(roomtest::OpsOf(list, RTCL_OP_QUAD).empty());
    EXPECT_TRUE(roomtest::OpsOf(list, RTCL_OP_SHADERTABLE).empty());
}
} // namespace
