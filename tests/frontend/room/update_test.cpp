// The room's update: its fades, the actions that wait for a fade-out (play, credits,
// commercials, manual), what the viewer's results do, the gameplay modes and the saved radio
// settings.
#include "frontend/room/room_fixture.h"
#include "pfile.h"
#include "support/base_tempdir.h"
#include "system/pdxwfilehooks.h"

#include <string>
#include <vector>

namespace
{
using roomtest::RoomTest;

// Adds the steps that the fade-out tests share: open a box, fire on one of its views, then run the
// fade to its action.
class RoomUpdate : public RoomTest
{
protected:
    // The box of the rack's top cartridge (4) open and at rest.
    void OpenBox()
    {
        CloseUp(ROOM_ITEM_RACK);
        Press(INPUT_DOWN);
        Settle();
        Press(INPUT_FIRE);
        SettleViewer();
        // A failed ASSERT inside a helper returns from the helper only, so the test body would
        // still go on after it.
        ASSERT_EQ(room->GetViewer().GetState(), GameBoxViewer::STATE_OPEN);
    }

    // In the open box, Right until the view is reached, then Fire.
    void FireOnView(i32 view)
    {
        // There are five views, so five presses are enough to come round to each one on offer.
        // When the view is already shown nothing is pressed, and when it is not on offer the
        // ASSERT below returns before Fire.
        for (int i = 0; i < 5 && room->GetViewer().GetView() != view; ++i)
        {
            Press(INPUT_RIGHT);
            SettleViewer();
        }
        ASSERT_EQ(room->GetViewer().GetView(), view);
        Press(INPUT_FIRE);
    }

    // Updates until the fade-out's action has run; the calls it made are the log.
    i32 RunFadeOut()
    {
        // Drops what the key presses before the fade logged, so that callers can compare the log
        // with the action's own calls.
        engine.calls.log.clear();
        // The bound of 60 frames is ample: at 10 a frame even a fade from 0 passes 245 in 25
        // frames. 3 is also returned when the bound runs out, so callers look at the log or the
        // state as well.
        for (int i = 0; i < 60 && (room->GetState() & ROOM_FADING_OUT) != 0; ++i)
        {
            const i32 next = room->Update();
            if (next != 3)
                return next;
        }
        return 3;
    }
};

TEST_F(RoomUpdate, TheRoomFadesInFromBlackAndOutTowardsItsAction)
{
    EXPECT_EQ(room->GetFadeLevel(), 255);
    u32 frames = 0;
    // The loop ends on the flag, not on the level; the bound of 100 only keeps a fade that never
    // ends from hanging the test.
    while ((room->GetState() & ROOM_FADING_IN) != 0 && frames < 100)
    {
        room->Update();
        ++frames;
    }
    // 95 % a frame, truncated: 53 frames to 9, the first level below 10.
    EXPECT_EQ(frames, 53u);
    EXPECT_EQ(room->GetFadeLevel(), 9);

    TakeCartridge();
    Press(INPUT_BACK);
    Settle();
    Overview(ROOM_ITEM_CONSOLE);
    i32 next = Press(INPUT_FIRE);
    // The press counts as the first frame of the fade: it already takes the level from 9 to 19, so
    // the loop adds the other 23.
    frames = 1;
    while (next == 3 && frames < 60)
    {
        next = room->Update();
        ++frames;
    }
    // Up 10 a frame from 9 to 239 in 23 frames; the 24th goes past 245 and plays.
    EXPECT_EQ(frames, 24u);
    EXPECT_EQ(next, 4);
    // 9 + 24 * 10 = 249. The fade-out starts from the 9 left by the fade-in, since that one stops
    // short of 0.
    EXPECT_EQ(room->GetFadeLevel(), 249);
    EXPECT_NE(room->GetState() & ROOM_FADING_IN, 0u);
}

TEST_F(RoomUpdate, ACartridgeThatCannotStartLeavesTheRoomWhereItIs)
{
    host.startable = false;
    TakeCartridge();
    Press(INPUT_FIRE);
    EXPECT_EQ(RunFadeOut(), 3);
    EXPECT_TRUE(engine.calls.Has("start 4"));
    // RunFadeOut cleared the log first, so sample 13 is the only one heard from the fade to the
    // refused start; sounds made while taking the cartridge are not in the list.
    EXPECT_EQ(engine.calls.Samples(), std::vector<i32>{13});
    EXPECT_FALSE(engine.calls.Has("play stream"));
    EXPECT_EQ(room->GetState() & ROOM_FADING_IN, ROOM_FADING_IN) << "the room comes back";
}

TEST_F(RoomUpdate, TakingACartridgeChoosesItAndTurnsToTheTelevision)
{
    OpenBox();
    // Cleared here so that the select and the single sample 12 below can only come from taking the
    // cartridge.
    engine.calls.log.clear();
    Press(INPUT_FIRE);
    for (int i = 0; i < 100 && !room->IsCartridgeChosen(); ++i)
        room->Update();
    ASSERT_TRUE(room->IsCartridgeChosen());
    EXPECT_TRUE(engine.calls.Has("select 4"));
    EXPECT_EQ(engine.calls.Count("sample 12"), 1u);
    EXPECT_EQ(room->GetChosenLabel(), host.GetCartridgeArt(4, ROOM_ART_FULL));
    EXPECT_EQ(room->GetState() & (ROOM_VIEWER_OPEN | ROOM_PICKED), 0u);
    EXPECT_EQ(room->GetFocus(), ROOM_ITEM_TV);
    // The target is already at the television when the cartridge counts as chosen, while the eye
    // still has to travel there. The mode selection is therefore checked only after Settle.
    EXPECT_EQ(room->GetEyeTarget().y, RoomCameraPoints::tvEye.y);
    Settle();
    EXPECT_NE(room->GetState() & ROOM_ITEM_MODE, 0u) << "gameplay-mode selection on arrival";
}

TEST_F(RoomUpdate, BackInTheBoxPutsTheCartridgeBack)
{
    OpenBox();
    Press(INPUT_BACK);
    for (int i = 0; i < 100 && (room->GetState() & ROOM_VIEWER_OPEN) != 0; ++i)
        room->Update();
    EXPECT_EQ(room->GetState() & ROOM_VIEWER_OPEN, 0u);
    EXPECT_FALSE(room->IsCartridgeChosen());
    EXPECT_NE(room->GetState() & ROOM_CLOSE_UP, 0u) << "still at the rack";
}

TEST_F(RoomUpdate, CommercialsPlayAfterTheFadeAndTheRoomReturnsToTheBox)
{
    // The calls are compared with the whole log, so their order and their absence count too. For a
    // missing clip the log must stay empty: no sound is stopped and the limiter is not touched.
    struct
    {
        const char* name;
        i32 view;
        const char* clip1;
        const char* clip2;
        std::vector<std::string> calls;
    } const cases[] = {
        {"first",
         GameBoxViewer::VIEW_COMMERCIAL_1,
         "c1.cm",
         nullptr,
         {"stop stream", "stop net", "limit off", "movie c1.cm", "limit on"}},
        {"first, missing", GameBoxViewer::VIEW_COMMERCIAL_1, nullptr, nullptr, {}},
        {"second",
         GameBoxViewer::VIEW_COMMERCIAL_2,
         nullptr,
         "c2.cm",
         {"stop stream", "stop all", "limit off", "movie c2.cm", "limit on",
          // Tuned one station up: its static, then the station's next entry.
          "sample 15", "stop net", "open net "}},
    };
    // These flags put the two commercial views on offer; without them FireOnView would never
    // arrive there.
    host.record.cartridges[4].commercial[0] = 1;
    host.record.cartridges[4].commercial[1] = 1;
    // An empty package offers neither cover nor box, so Right goes from the cartridge straight to
    // the first commercial, and once more to the second.
    host.packages[4] = {};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        host.clip1 = c.clip1;
        host.clip2 = c.clip2;
        // Each case gets a room of its own, so no fade, wait flag or radio setting carries over
        // from the case before.
        room = std::make_unique<MenuRoomScreen>(&host);
        room->SetInput(&input);
        room->Init(0);
        OpenBox();
        FireOnView(c.view);
        const u32 waiting = c.view == GameBoxViewer::VIEW_COMMERCIAL_1 ? ROOM_WAIT_COMMERCIAL_1
                                                                       : ROOM_WAIT_COMMERCIAL_2;
        // ROOM_VIEWER_OPEN is in the mask but not in the expected value: the flag must be off
        // while the fade runs. The check after the fade wants it back, together with ROOM_PICKED,
        // which is how the player returns to the same box.
        EXPECT_EQ(room->GetState() & (ROOM_FADING_OUT | waiting | ROOM_VIEWER_OPEN),
                  ROOM_FADING_OUT | waiting);
        EXPECT_EQ(RunFadeOut(), 3);
        EXPECT_EQ(engine.calls.log, c.calls);
        EXPECT_EQ(room->GetState() & (ROOM_VIEWER_OPEN | ROOM_PICKED),
                  ROOM_VIEWER_OPEN | ROOM_PICKED);
    }
}

TEST_F(RoomUpdate, TheCreditsPlayAndTheRadioComesBack)
{
    // The radio has to be on beforehand, or there would be no station to open again after the
    // film.
    room->GetRadio().PowerOn();
    Overview(ROOM_ITEM_CREDITS);
    Press(INPUT_FIRE);
    EXPECT_EQ(RunFadeOut(), 3);
    const std::vector<std::string> expected = {"stop stream", "stop net",
                                               "limit off",   "movie .\\qx\\vis\\credits.cm",
                                               "limit on",    "open net "};
    // Only the start of the log is compared, so later calls are allowed. The ASSERT_LT keeps a
    // short log from being read past its end.
    for (size_t i = 0; i < expected.size(); ++i)
    {
        ASSERT_LT(i, engine.calls.log.size());
        EXPECT_EQ(engine.calls.log[i], expected[i]);
    }
    // A stream whose close failed is not opened again.
    Settle();
    Overview(ROOM_ITEM_CREDITS);
    // The film must still play in this case; only the reopening is dropped. RunFadeOut clears the
    // log, so the "open net " of the first run cannot be mistaken for one of this run.
    engine.sound.stopNetResult = RTNET_CLOSE_FAILED;
    Press(INPUT_FIRE);
    RunFadeOut();
    EXPECT_TRUE(engine.calls.Has("movie .\\qx\\vis\\credits.cm"));
    EXPECT_FALSE(engine.calls.Has("open net "));
}

TEST_F(RoomUpdate, TheManualOpensAfterTheFadeAndClosesBackToTheBox)
{
    // The fourth field is the manual and the fifth the box, so this cartridge offers the cover
    // view without a box view.
    host.packages[4] = {0, 0, 0, true, false};
    OpenBox();
    FireOnView(GameBoxViewer::VIEW_COVER);
    EXPECT_NE(room->GetState() & ROOM_WAIT_MANUAL, 0u);
    EXPECT_NE(room->GetViewer().GetState() & GameBoxViewer::STATE_MOVING_IN, 0u);
    EXPECT_EQ(RunFadeOut(), 3);
    EXPECT_TRUE(engine.calls.Has("manual open"));
    EXPECT_NE(room->GetState() & ROOM_MANUAL_SHOWN, 0u);

    // While it is shown the update does nothing and drawing runs the browser.
    viewport = std::make_unique<PRTViewport>(640, 480, 32, 24, 0, 60, false);
    const PVec3 eye = room->GetEye();
    // Left and Fire together would turn the room or start an action if they got through; the
    // unchanged eye shows that they do not.
    Press(INPUT_LEFT | INPUT_FIRE);
    EXPECT_EQ(room->GetEye().x, eye.x);
    engine.calls.log.clear();
    room->Render(viewport.get());
    EXPECT_TRUE(engine.calls.Has("manual update"));
    EXPECT_EQ(viewport->GetCurrentList()->GetOpCount(), 0u) << "nothing else is drawn";

    // The browser's end is noticed by Render, not by Update, because drawing is what runs the
    // browser. That one call drops ROOM_MANUAL_SHOWN, brings the box back and starts the fade-in.
    host.manualOpen = false;
    room->Render(viewport.get());
    EXPECT_EQ(room->GetState() & ROOM_MANUAL_SHOWN, 0u);
    EXPECT_EQ(room->GetState() & (ROOM_VIEWER_OPEN | ROOM_PICKED | ROOM_FADING_IN),
              ROOM_VIEWER_OPEN | ROOM_PICKED | ROOM_FADING_IN);
    EXPECT_NE(room->GetViewer().GetState() & GameBoxViewer::STATE_MOVING_BACK, 0u);
}

// The modes come from qx/data/vis.ini, a path relative to the working directory, so this fixture
// writes that file into a temporary directory and moves there.
class RoomModes : public RoomTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(run.Write("qx/data/vis.ini", "[CLASSIC]\nname=CLASSIC\n"));
        PFile::SetOpenCloseHooks(FileOpenHook, nullptr);
        cwd = std::make_unique<qxtest::ScopedCurrentDir>(run.path());
    }
    void TearDown() override
    {
        // The room goes first, while the hooks and the directory it was built with are still in
        // place. The working directory is left before the temporary one is deleted, because
        // Windows does not remove a current directory.
        room.reset();
        cwd.reset();
        PFile::SetOpenCloseHooks(nullptr, nullptr);
    }

    // A room whose host can make these modes, at the television with a cartridge taken.
    void AtTheTelevision(std::vector<u32> modes)
    {
        host.modes = std::move(modes);
        // The room is built anew because the mode list is made from the host's modes and the
        // settings file, which both have to be in place before Init.
        room = std::make_unique<MenuRoomScreen>(&host);
        room->SetInput(&input);
        room->Init(0);
        TakeCartridge();
        ASSERT_NE(room->GetState() & ROOM_ITEM_MODE, 0u);
    }

    // Declared before cwd, so it is destroyed after it and the directory outlives its use as the
    // current one.
    qxtest::TempDir run;
    std::unique_ptr<qxtest::ScopedCurrentDir> cwd;
};

TEST_F(RoomModes, OnlyUnlockedModesAreOfferedAndEachKeepsItsOwnUnlockFlag)
{
    // WHIRL (3) and FISHEYE (7) can be made; only FISHEYE is unlocked.
    host.record.modeUnlocked[7] = 1;
    AtTheTelevision({0, 3, 7});
    ASSERT_EQ(room->GetModeCount(), 3u);
    EXPECT_EQ(room->GetCurrentMode(), host.ModeToken(0));
    // With WHIRL locked only two modes can be reached, so a step in either direction leads from
    // CLASSIC to FISHEYE and the next one back.
    Press(INPUT_LEFT);
    EXPECT_EQ(room->GetCurrentMode(), host.ModeToken(7));
    EXPECT_EQ(engine.calls.Samples(), std::vector<i32>{0});
    Press(INPUT_LEFT);
    EXPECT_EQ(room->GetCurrentMode(), host.ModeToken(0)) << "wraps past the locked WHIRL";
    Press(INPUT_RIGHT);
    EXPECT_EQ(room->GetCurrentMode(), host.ModeToken(7));
    // Fire plays on the chosen mode.
    Press(INPUT_FIRE);
    // Fire only starts the fade-out; the host is asked to start the game when the fade ends, which
    // is when Update stops answering 3.
    for (int i = 0; i < 60 && room->Update() == 3; ++i)
    {
    }
    EXPECT_EQ(host.startedMode, host.ModeToken(7));
}

TEST_F(RoomModes, WithOnlyClassicUnlockedTheModeStaysAndNoSamplePlays)
{
    AtTheTelevision({0, 1, 2});
    // The flag starts at 0 here, so the 1 found at the end must have been written by the steps
    // themselves.
    EXPECT_EQ(host.record.modeUnlocked[0], 0u);
    for (u32 action : {INPUT_LEFT, INPUT_RIGHT})
    {
        Press(action);
        EXPECT_EQ(room->GetCurrentMode(), host.ModeToken(0));
        EXPECT_TRUE(engine.calls.Samples().empty());
    }
    EXPECT_EQ(host.record.modeUnlocked[0], 1u) << "CLASSIC is always unlocked by a step";
}

TEST_F(RoomModes, WithoutTheSettingsFileThereAreNoModes)
{
    // Goes back to the former directory before the room is built, so the relative path no longer
    // leads to the settings file although the host could make mode 0.
    cwd.reset();
    AtTheTelevision({0});
    EXPECT_EQ(room->GetModeCount(), 0u);
    // The room is in mode selection even with an empty list, so a step has to cope with zero modes
    // and leave the current mode null.
    Press(INPUT_LEFT);
    EXPECT_EQ(room->GetCurrentMode(), nullptr);
}

TEST_F(RoomUpdate, RadioSettingsGoToTheRecordOnlyWhenTheyChanged)
{
    // The radio starts off, at game 100, music 70 and effects 52.
    host.record.saved = 1;
    host.record.radioOn = 0;
    host.record.gameVolume = 100;
    host.record.musicVolume = 70;
    host.record.effectsVolume = 52;
    room->CaptureRadioSettings();
    // The record equals the radio's settings, so saved keeps its 1. After music goes from 70 to 40
    // below, the new value is copied and saved drops to 0.
    EXPECT_EQ(host.record.saved, 1u);
    room->GetRadio().SetSettings(0, 100, 40, 52);
    room->CaptureRadioSettings();
    EXPECT_EQ(host.record.musicVolume, 40u);
    EXPECT_EQ(host.record.saved, 0u);

    host.record.musicVolume = 11;
    host.record.radioOn = 1;
    host.record.cartridges[ScoreOrderTable[0]].bestScore = 1234;
    // The opposite direction: the record's values go to the radio, here music 11 and the power
    // switched on. The quad count checks that the same call brings the score panel up to date.
    room->ApplySavedSettings();
    EXPECT_EQ(room->GetRadio().Volume(Radio::KNOB_MUSIC), 11);
    EXPECT_TRUE(room->GetRadio().IsOn());
    EXPECT_EQ(room->GetScorePanel().GetQuadCount(), 24u + 4u);
}
} // namespace
