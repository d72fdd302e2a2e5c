// A patch earned in play and kept: the real game plays a sample cartridge under scripted
// joystick keys until its award rule grants the patch, shows the unlock message, puts the patch
// on the corkboard, saves the progress, and a second start of the game loads it again.
#include "RiotRam.h"
#include "corkboard.h"
#include "frontendapp.h"
#include "progressrecord.h"
#include "prtmessagebox.h"
#include "scene.h"

#include "../fixtures/scripted_room.h"
#include "support/base_tempdir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using fetest::ScriptedApp;

// Rocket Rhubarb: awards are checked from the start; 35000 points give patch 35 (level 1).
constexpr i32 kCartridge = 44;
constexpr u32 kPatch = 35;
// The cartridge program's own RAM bytes: the player's and the falling target's columns.
constexpr int kPlayerX = 112;
constexpr int kTargetX = 113;
// Both runs get this limit. PLAY and SAVE give up sooner by their own counts, 3000 and 600 passes,
// and the second run after 300; LEAVE has no count of its own.
constexpr int kPassLimit = 4000;

// Null when the current room screen is of another type. Callers use the result unchecked, so call
// it only while the room screen exists.
MenuRoomScreen* Room(ScriptedApp& app)
{
    return dynamic_cast<MenuRoomScreen*>(app.GetRoomScreen());
}

class AwardRun : public ::testing::Test
{
protected:
    void SetUp() override { fetest::CopySampleData(m_dir.path()); }

    void TearDown() override
    {
        // Both settings are global and would outlive this test; gtest calls TearDown even after a
        // failed ASSERT.
        PDXWSetApplicationMaker(nullptr);
        fetest::g_fastForward = false;
    }

    // Must stay declared before m_cwd, which is built from its path; destruction runs in reverse,
    // so m_cwd goes first.
    qxtest::TempDir m_dir;
    qxtest::ScopedCurrentDir m_cwd{m_dir.path()};
};

TEST_F(AwardRun, APatchEarnedInPlayIsShownSavedAndLoadedAfterARestart)
{
    enum Phase
    {
        START,
        PLAY,
        RESUME,
        LEAVE,
        SAVE,
        SAVED,
    };
    Phase phase = START;
    int phasePass = 0;
    int playedPasses = 0;
    bool messageSeen = false;
    std::string message;
    bool earnedOnBoard = false;
    const std::string saveFile = m_dir / "qx/data/info.sga";

    fetest::RunInRoom(
        [&](ScriptedApp& app, fetest::Keys& keys)
        {
            // Counted before the switch, so the first pass of a phase sees 1.
            ++phasePass;
            // The switch has already been entered, so the new phase first runs in the following
            // pass.
            auto next = [&](Phase p)
            {
                phase = p;
                phasePass = 0;
            };
            switch (phase)
            {
            case START:
                // The baseline: without it, a patch on the board at the end would not prove that
                // play earned it.
                EXPECT_FALSE(Room(app)->GetCorkboard().IsEarned(kPatch));
                app.SelectCartridge(kCartridge);
                EXPECT_TRUE(app.StartCartridge(kCartridge, nullptr));
                next(PLAY);
                break;
            case PLAY:
                if (app.GetFlags() & FLAG_UNLOCK_MESSAGE)
                {
                    // The steering keys may still be down from the previous pass.
                    keys.ReleaseAll();
                    playedPasses = phasePass;
                    messageSeen = app.GetMessageBox() != nullptr && app.Emulator().IsPaused();
                    if (app.GetMessageBox())
                        message = app.GetMessageBox()->GetFullText().CStr();
                    EXPECT_EQ(g_progressRecord.cartridges[kCartridge].patch[0], kPatch);
                    // Earning the patch only changes the record in memory; the mark is expected
                    // non-zero after F8 in SAVE.
                    EXPECT_EQ(g_progressRecord.saved, 0u);
                    next(RESUME);
                    break;
                }
                if (phasePass > 3000)
                {
                    ADD_FAILURE() << "no award after 3000 passes";
                    return true;
                }
                {
                    // Steer under the target and fire when below it.
                    const int player = RiotRam[kPlayerX];
                    const int target = RiotRam[kTargetX];
                    // With the target at 80, right is held below 79 and left above 81, so the
                    // player rests anywhere from 79 to 81. Fire is held from 78 to 82, one column
                    // wider on each side, so shots begin while still closing in.
                    keys.Hold(SDL_SCANCODE_RIGHT, player < target - 1);
                    keys.Hold(SDL_SCANCODE_LEFT, player > target + 1);
                    keys.Hold(SDL_SCANCODE_SPACE, player >= target - 2 && player <= target + 2);
                }
                break;
            case RESUME:
                if (phasePass == 2)
                    keys.Tap(SDL_SCANCODE_Y);
                // Two passes after the Y, leaving the game time to take the key.
                if (phasePass == 4)
                {
                    EXPECT_EQ(app.GetFlags() & FLAG_UNLOCK_MESSAGE, 0u);
                    EXPECT_FALSE(app.Emulator().IsPaused());
                    next(LEAVE);
                }
                break;
            case LEAVE:
                // The in-game question: Escape, then Yes.
                if (phasePass == 1)
                    keys.Tap(SDL_SCANCODE_ESCAPE);
                if (phasePass == 4 && (app.GetFlags() & FLAG_GAME_QUESTION))
                    keys.Tap(SDL_SCANCODE_Y);
                if (phasePass > 8 && app.GetState() == FRONTEND_ROOM)
                {
                    // Read only once the state is back to the room, as this is the board the
                    // player would see.
                    earnedOnBoard = Room(app)->GetCorkboard().IsEarned(kPatch);
                    next(SAVE);
                }
                break;
            case SAVE:
                if (phasePass == 2)
                    keys.Tap(SDL_SCANCODE_F8);
                if (phasePass > 4 && std::filesystem::exists(saveFile))
                    next(SAVED);
                // Finding the file has just reset phasePass to 0, so a late success cannot also
                // count as a failure.
                if (phasePass > 600)
                {
                    ADD_FAILURE() << "nothing saved";
                    return true;
                }
                break;
            case SAVED:
                EXPECT_NE(g_progressRecord.saved, 0u);
                return true;
            }
            return false;
        },
        kPassLimit);
    // A run that gave up early leaves phase at the step where it stopped.
    EXPECT_EQ(phase, SAVED);
    EXPECT_TRUE(messageSeen) << "the unlock message paused the game";
    EXPECT_EQ(message, "You Have Unlocked The \"Rhubarb Rocketeer\" Press \"Y\" to resume.");
    EXPECT_TRUE(earnedOnBoard) << "the corkboard shows the patch back in the room";
    EXPECT_GT(playedPasses, 0);
    RecordProperty("passes_to_award", playedPasses);
    // The file is the record as it lies in memory.
    std::ifstream in(saveFile, std::ios::binary);
    const std::vector<char> saved{std::istreambuf_iterator<char>(in), {}};
    // An unreadable file gives an empty vector, and this ASSERT ends the test before saved[at] is
    // indexed.
    ASSERT_EQ(saved.size(), sizeof(ProgressRecord));
    // Skips the 44 entries before this cartridge's, then goes to its first patch slot.
    const std::size_t at = offsetof(ProgressRecord, cartridges) +
                           kCartridge * sizeof(CartridgeProgress) +
                           offsetof(CartridgeProgress, patch);
    EXPECT_EQ(static_cast<u8>(saved[at]), kPatch);

    // The second start begins with an empty record and loads the saved one at the room.
    ResetProgressRecord(g_progressRecord);
    bool loaded = false;
    int roomPasses = 0;
    fetest::RunInRoom(
        [&](ScriptedApp& app, fetest::Keys&)
        {
            // The record is tested first, so the room is asked only once the patch has been
            // loaded.
            loaded = g_progressRecord.cartridges[kCartridge].patch[0] == kPatch &&
                     Room(app)->GetCorkboard().IsEarned(kPatch);
            // Ends in the pass that finds the patch, or at the 301st without it.
            return loaded || ++roomPasses > 300;
        },
        kPassLimit);
    EXPECT_TRUE(loaded) << "the patch is on the corkboard after the restart";
}

} // namespace
