// A menu room over the fakes, with the few moves the tests drive it through: polls of input,
// settling the camera, and the ways to an item's close-up.
#pragma once

#include "frontend/room/room_fakes.h"
#include "inputactions.h"
#include "prtviewport.h"
#include "scene.h"

#include <gtest/gtest.h>

#include <memory>

namespace roomtest
{

inline constexpr u32 ROOM_MOVING = ROOM_FADING_IN | ROOM_LOOK_PAN | ROOM_TRANSIT | ROOM_FOCUS_MOVE |
                                   ROOM_FADING_OUT | ROOM_RACK_TURNING | ROOM_SLIDING;

class RoomTest : public ::testing::Test
{
protected:
    RoomTest() : host(engine.calls)
    {
        room = std::make_unique<MenuRoomScreen>(&host);
        room->SetInput(&input);
    }

    void SetUp() override { room->Init(0); }

    // One update with these actions newly pressed; the calls it made start the log.
    i32 Press(u32 actions)
    {
        engine.calls.log.clear();
        input.Press(actions);
        const i32 next = room->Update();
        input.Release();
        return next;
    }

    // Updates (recorded into the viewport when one is given) until nothing moves.
    void Settle(u32 maxFrames = 600)
    {
        input.Release();
        for (u32 i = 0; i < maxFrames && (room->GetState() & ROOM_MOVING) != 0; ++i)
        {
            room->Update();
            if (viewport)
                room->Render(viewport.get());
        }
        ASSERT_EQ(room->GetState() & ROOM_MOVING, 0u) << "the room came to rest";
    }

    // The overview at rest with this item focused.
    void Overview(i32 focus)
    {
        Settle();
        while (room->GetFocus() != focus)
        {
            Press(INPUT_RIGHT);
            Settle();
        }
    }

    // The item's close-up at rest, entered from the overview.
    void CloseUp(i32 focus)
    {
        Overview(focus);
        Press(INPUT_FIRE);
        Settle();
        ASSERT_NE(room->GetState() & ROOM_CLOSE_UP, 0u);
    }

    // Updates until the viewer reaches rest in its open state.
    void SettleViewer(u32 maxFrames = 400)
    {
        input.Release();
        for (u32 i = 0; i < maxFrames; ++i)
        {
            const u32 state = room->GetViewer().GetState();
            if (state == GameBoxViewer::STATE_OPEN || (room->GetState() & ROOM_VIEWER_OPEN) == 0)
                return;
            room->Update();
        }
        FAIL() << "the viewer came to rest";
    }

    // Picks the facing shelf's top cartridge, opens its box, takes it and lets the camera
    // reach the television.
    void TakeCartridge()
    {
        CloseUp(ROOM_ITEM_RACK);
        Press(INPUT_DOWN);
        Settle();
        Press(INPUT_FIRE);
        ASSERT_NE(room->GetState() & ROOM_VIEWER_OPEN, 0u);
        SettleViewer();
        Press(INPUT_FIRE);
        for (u32 i = 0; i < 200 && !room->IsCartridgeChosen(); ++i)
            room->Update();
        ASSERT_TRUE(room->IsCartridgeChosen());
        Settle();
    }

    EngineFakes engine;
    FakeHost host;
    FakeInput input;
    std::unique_ptr<PRTViewport> viewport;
    std::unique_ptr<MenuRoomScreen> room;
};

} // namespace roomtest
