#include "frontendapp.h"

#include "audioqueue.h"
#include "awardrules.h"
#include "cartridgetable.h"
#include "emulatoraudio.h"
#include "inputactions.h"
#include "pfile.h"
#include "progressrecord.h"
#include "progressstore.h"
#include "prtmessagebox.h"
#include "prtwidget.h"
#include "scene.h"
#include "system/pdxwfilehooks.h"

#include "../fixtures/frontend_fakes.h"
#include "support/base_tempdir.h"
#include "support/runtime_fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using fetest::FakeInput;

constexpr i32 kCartridge = 2;

// A rule that gives patch 1 at its first run; the slot then stays filled.
void GrantPatch()
{
    AwardPatch(1, 1);
}

// The application after start-up, driven pass by pass with the input as the test sets it. The
// data folder is empty: no overlays, fonts or pictures load.
class Dialogues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PFile::SetOpenCloseHooks(FileOpenHook, nullptr);
        m_core.input = &m_input;
        ResetProgressRecord(g_progressRecord);
        m_core.makeFonts = true;
        g_audioFrameQueue = new AudioFrameQueue;
        ASSERT_TRUE(m_app->CreateDisplay());
        ASSERT_TRUE(m_app->Init());
        PatchTitleTable[1] = "\"Test Patch\""; // the data folder names no patches
    }
    void TearDown() override
    {
        m_app.reset();
        delete g_audioFrameQueue.exchange(nullptr);
        FillAwardCheckerTable();
        ResetCartridgeTable();
        ResetProgressRecord(g_progressRecord);
        PFile::SetOpenCloseHooks(nullptr, nullptr);
    }

    void Pass()
    {
        m_device.viewport.GetCurrentList()->Rewind();
        m_app->Update();
        ++m_core.frames;
        m_input.NextPoll();
    }
    void Press(u32 bits)
    {
        m_input.Press(0, bits);
        Pass();
        m_input.held[0] &= ~bits;
    }
    // Passes until the room is entered.
    void EnterRoom()
    {
        for (int i = 0; i < 2000 && !m_app->IsRoomEntered(); ++i)
            Pass();
        ASSERT_TRUE(m_app->IsRoomEntered());
        ASSERT_EQ(m_app->GetState(), FRONTEND_ROOM);
    }
    void Play()
    {
        m_rom = fetest::TestRom("playfield");
        m_app->Emulator().SetRom(kCartridge, m_rom.data(), static_cast<u32>(m_rom.size()), nullptr,
                                 0);
        ASSERT_TRUE(m_app->StartCartridge(kCartridge, nullptr));
        Pass();
    }
    u32 Flags() const { return m_app->GetFlags(); }

    qxtest::TempDir m_dir;
    qxtest::ScopedCurrentDir m_cwd{m_dir.path()};
    fetest::FakeEngineCore m_core;
    fetest::FakeRenderDevice m_device;
    rttest::FakeTextureManager m_textures;
    FakeInput m_input;
    std::unique_ptr<FrontEndApp> m_app{CreateFrontEndApp()};
    std::vector<u8> m_rom;
};

TEST_F(Dialogues, StartUpRunsTheLoaderThenTheIntroIntoTheRoom)
{
    EXPECT_EQ(m_app->GetState(), FRONTEND_LOADER);
    EXPECT_TRUE(m_core.limiterOn);
    for (int i = 0; i < 4; ++i)
        Pass();
    EXPECT_EQ(m_app->GetState(), FRONTEND_LOADER);
    Pass();
    EXPECT_EQ(m_app->GetState(), FRONTEND_INTRO);
    EnterRoom();
}

TEST_F(Dialogues, NothingAnswersBeforeTheRoomIsEntered)
{
    for (u32 bits : {INPUT_QUIT, INPUT_HELP, INPUT_YES, INPUT_BACK})
    {
        Press(bits);
        EXPECT_EQ(Flags(), 0u);
        EXPECT_EQ(m_app->GetOverlayFlags() & OVERLAY_HELP_SHOWN, 0u);
    }
    EXPECT_NE(m_app->GetState(), FRONTEND_QUIT);
}

TEST_F(Dialogues, QuitAsksFirstAndYesEndsTheProgram)
{
    EnterRoom();
    Press(INPUT_QUIT);
    EXPECT_EQ(Flags(), FLAG_QUIT_QUESTION);
    EXPECT_TRUE(m_app->IsInputBlocked());
    Press(INPUT_NO);
    EXPECT_EQ(Flags(), 0u);
    EXPECT_FALSE(m_app->IsInputBlocked());

    // Not while help is shown.
    Press(INPUT_HELP);
    EXPECT_NE(m_app->GetOverlayFlags() & OVERLAY_HELP_SHOWN, 0u);
    Press(INPUT_QUIT);
    EXPECT_EQ(Flags(), 0u);
    // Back closes the help, and the room, which asks in the same pass, is told to ignore that
    // press: the answer is given once.
    Press(INPUT_BACK);
    EXPECT_EQ(m_app->GetOverlayFlags() & OVERLAY_HELP_SHOWN, 0u);
    EXPECT_FALSE(m_app->IsInputBlocked()) << "the room has had its answer";

    Press(INPUT_QUIT);
    Press(INPUT_YES);
    EXPECT_EQ(m_app->GetState(), FRONTEND_QUIT);
    EXPECT_FALSE(m_app->Update());
    EXPECT_FALSE(m_core.limiterOn);
}

TEST_F(Dialogues, UnsavedProgressIsOfferedForSavingBeforeTheQuitQuestion)
{
    EnterRoom();
    g_progressRecord.saved = 0;
    Press(INPUT_QUIT);
    EXPECT_EQ(Flags(), FLAG_QUIT_QUESTION | FLAG_QUIT_AFTER_SAVE);
    ASSERT_TRUE(m_app->GetProgressStore()->IsPromptOpen());
    EXPECT_TRUE(m_app->IsInputBlocked());
    Press(INPUT_HELP); // nothing while the prompt is open
    EXPECT_EQ(m_app->GetOverlayFlags() & OVERLAY_HELP_SHOWN, 0u);
    Press(INPUT_NO); // do not save
    for (int i = 0; i < 5 && (Flags() & FLAG_QUIT_AFTER_SAVE); ++i)
        Pass();
    EXPECT_FALSE(m_app->GetProgressStore()->IsPromptOpen());
    EXPECT_EQ(Flags(), FLAG_QUIT_QUESTION); // the question is in now
    Press(INPUT_YES);
    EXPECT_EQ(m_app->GetState(), FRONTEND_QUIT);
}

TEST_F(Dialogues, SaveGameInTheRoomWritesTheRecordOnYes)
{
    ASSERT_TRUE(m_dir.MakeDir("qx/data"));
    EnterRoom();
    g_progressRecord.saved = 0;
    g_progressRecord.cartridges[3].bestScore = 4321;
    Press(INPUT_SAVE_GAME);
    ASSERT_TRUE(m_app->GetProgressStore()->IsPromptOpen());
    Press(INPUT_YES);
    for (int i = 0; i < 6 && m_app->GetProgressStore()->IsPromptOpen(); ++i)
        Pass();
    EXPECT_FALSE(m_app->GetProgressStore()->IsPromptOpen());
    EXPECT_EQ(g_progressRecord.saved, 1u);
    const std::string file = m_dir.Read("qx/data/info.sga");
    ASSERT_EQ(file.size(), PROGRESS_RECORD_SIZE);
    ProgressRecord written;
    std::memcpy(&written, file.data(), sizeof written);
    EXPECT_EQ(written.cartridges[3].bestScore, 4321);

    // Neither prompt while a game plays.
    Play();
    Press(INPUT_LOAD_GAME);
    Press(INPUT_SAVE_GAME);
    EXPECT_FALSE(m_app->GetProgressStore()->IsPromptOpen());
}

TEST_F(Dialogues, BackPausesTheGameWithAQuestionThatNoResumesAndYesLeaves)
{
    EnterRoom();
    Play();
    Press(INPUT_QUIT); // no quit question while playing
    EXPECT_EQ(Flags() & FLAG_QUIT_QUESTION, 0u);
    Press(INPUT_BACK);
    EXPECT_EQ(Flags(), FLAG_GAME_QUESTION | FLAG_GAME_QUESTION_PAUSE);
    EXPECT_TRUE(m_app->Emulator().IsPaused());
    const i32 queued = g_audioFrameQueue.load()->Count();
    Pass();
    EXPECT_EQ(g_audioFrameQueue.load()->Count(), queued); // paused: nothing pumped
    Press(INPUT_NO);
    EXPECT_EQ(Flags(), 0u);
    EXPECT_FALSE(m_app->Emulator().IsPaused());

    Press(INPUT_BACK);
    Press(INPUT_YES);
    EXPECT_EQ(Flags(), FLAG_GAME_QUESTION_PAUSE | FLAG_LEAVE_GAME);
    EXPECT_EQ(m_app->GetState(), FRONTEND_PLAYING); // the pass after Yes leaves
    ASSERT_NE(m_app->GetGameplayMode(), nullptr);
    Pass();
    EXPECT_EQ(m_app->GetState(), FRONTEND_ROOM);
    EXPECT_EQ(m_app->GetGameplayMode(), nullptr);
    EXPECT_EQ(m_textures.Live(), 0u); // the mode gave its game texture back
}

TEST_F(Dialogues, AnAwardPausesTheGameBehindAMessageUntilYes)
{
    AwardCheckerTable[kCartridge] = GrantPatch;
    EnterRoom();
    Play();
    Press(INPUT_GAME_RESET); // arms the check; it runs once the delay has passed
    for (int i = 0; i < 20 && !(Flags() & FLAG_UNLOCK_MESSAGE); ++i)
        Pass();
    ASSERT_EQ(Flags(), FLAG_UNLOCK_MESSAGE);
    ASSERT_NE(m_app->GetMessageBox(), nullptr);
    EXPECT_STREQ(m_app->GetMessageBox()->GetFullText().CStr(),
                 "You Have Unlocked The \"Test Patch\" Press \"Y\" to resume.");
    EXPECT_TRUE(m_app->Emulator().IsPaused());
    for (int i = 0; i < 3; ++i)
        Pass(); // the box draws without a loaded font

    // Game Select takes the message away but the game stays paused until Yes.
    Press(INPUT_GAME_SELECT);
    EXPECT_EQ(m_app->GetMessageBox(), nullptr);
    EXPECT_EQ(Flags(), FLAG_UNLOCK_MESSAGE);
    EXPECT_TRUE(m_app->Emulator().IsPaused());
    Press(INPUT_YES);
    EXPECT_EQ(Flags(), 0u);
    EXPECT_FALSE(m_app->Emulator().IsPaused());
}

TEST_F(Dialogues, BackDuringAnAwardMessageKeepsTheAwardPauseUntilYes)
{
    AwardCheckerTable[kCartridge] = GrantPatch;
    EnterRoom();
    Play();
    Press(INPUT_GAME_RESET);
    for (int i = 0; i < 20 && !(Flags() & FLAG_UNLOCK_MESSAGE); ++i)
        Pass();
    ASSERT_NE(Flags() & FLAG_UNLOCK_MESSAGE, 0u);
    Press(INPUT_BACK);
    EXPECT_EQ(m_app->GetMessageBox(), nullptr);
    EXPECT_EQ(Flags(), FLAG_UNLOCK_MESSAGE | FLAG_GAME_QUESTION | FLAG_GAME_QUESTION_PAUSE);
    // No answers the question only: as after Game Select, the award's pause waits for Yes.
    Press(INPUT_NO);
    EXPECT_EQ(Flags(), FLAG_UNLOCK_MESSAGE);
    const i32 queued = g_audioFrameQueue.load()->Count();
    Pass();
    EXPECT_EQ(g_audioFrameQueue.load()->Count(), queued);
    Press(INPUT_YES);
    EXPECT_EQ(Flags(), 0u);
    EXPECT_NE(g_audioFrameQueue.load()->Count(), queued); // the game runs again
}

TEST_F(Dialogues, HelpAndBackLeaveTheRoomsManualToTheRoom)
{
    EnterRoom();
    ScreenBase* room = m_app->GetRoomScreen();
    ASSERT_NE(room, nullptr);
    const u32 roomFlags = room->GetFlags();

    // Help does not open over the manual browser.
    room->SetFlags(roomFlags | ROOM_MANUAL_SHOWN);
    Press(INPUT_HELP);
    EXPECT_EQ(m_app->GetOverlayFlags() & OVERLAY_HELP_SHOWN, 0u);

    // Back while the manual is shown is the manual's, even with help in: help stays and the
    // room is not told to ignore the press.
    room->SetFlags(roomFlags);
    Press(INPUT_HELP);
    ASSERT_NE(m_app->GetOverlayFlags() & OVERLAY_HELP_SHOWN, 0u);
    room->SetFlags(roomFlags | ROOM_MANUAL_SHOWN);
    Press(INPUT_BACK);
    EXPECT_NE(m_app->GetOverlayFlags() & OVERLAY_HELP_SHOWN, 0u);
    EXPECT_EQ(Flags() & FLAG_SWALLOW_INPUT, 0u);

    // With the manual gone Back closes the help again.
    room->SetFlags(roomFlags);
    Press(INPUT_BACK);
    EXPECT_EQ(m_app->GetOverlayFlags() & OVERLAY_HELP_SHOWN, 0u);
}

TEST_F(Dialogues, TheGameAndItsSoundRunInPlayingPassesOnly)
{
    EnterRoom();
    const i32 queued = g_audioFrameQueue.load()->Count();
    Pass();
    EXPECT_EQ(g_audioFrameQueue.load()->Count(), queued);
    Play();
    EXPECT_EQ(g_audioFrameQueue.load()->Count(), 11); // reset to ten at the start, one pushed
    // The picture is recorded: the frame upload and the opaque sprite of the picture quad.
    const std::vector<u32> ops = m_device.Opcodes();
    EXPECT_NE(std::find(ops.begin(), ops.end(), RTCL_OP_TEXTURE_UPDATE), ops.end());
    EXPECT_NE(std::find(ops.begin(), ops.end(), RTCL_OP_SPRITELIST), ops.end());
}

} // namespace
