// The game from start-up to a cartridge playing in the window and back, through the engine's
// real start-up and main loop, SDL events, the Direct3D layer and the sound library.
#include "FrameSource.h"
#include "Machine.h"
#include "cartridgetable.h"
#include "frontendapp.h"
#include "inputactions.h"
#include "prtenginecore.h"
#include "prtrenderdevice.h"
#include "prtsoundsystem.h"
#include "system/pdxviewport.h"
#include "system/pdxwenginecore.h"

#include <d3d8/d3d8gl.h>

#include "../fixtures/frontend_data.h"
#include "../fixtures/frontend_fakes.h"
#include "../fixtures/scripted_app.h"
#include "../fixtures/scripted_room.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

using fetest::CloseWindow;
using fetest::FiveBits;
using fetest::g_fastForward;
using fetest::Key;
using fetest::ReadWindow;
using fetest::ScriptedApp;
using fetest::TestClock;
using fetest::TestSleep;

class Playthrough : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The generated sample data, in a folder of the test's own.
        fetest::CopySampleData(m_dir.path());
        if (HasFatalFailure())
            return;
        // The room's radio would play its stations; without playlists the only sound is the
        // game's.
        for (int station = 1; station <= 7; ++station)
            std::filesystem::remove(m_dir / ("qx/station" + std::to_string(station) + ".pls"));
        // The sound cartridge: a test program that plays a steady tone, in place of a row's
        // package (the collection's programs sound only when something is hit).
        ASSERT_TRUE(LoadCartridgeTable("./qx/data/cartridges.txt"));
        const std::string package = std::string(".") + CartridgeTable[kSoundCartridge].packagePath;
        ResetCartridgeTable();
        ASSERT_TRUE(fetest::WriteBytes(
            m_dir / package, frest::BuildPackage({{"rom.bin", fetest::TestRom("sound")}}, 0)));
    }

    void TearDown() override
    {
        PDXWSetApplicationMaker(nullptr);
        g_fastForward = false;
    }

    static constexpr i32 kPictureCartridge = 4;
    static constexpr i32 kSoundCartridge = 5;

    qxtest::TempDir m_dir;
    qxtest::ScopedCurrentDir m_cwd{m_dir.path()};
    fetest::PassAudio m_audio;
};

// Every texel of the display window, at the centre of its screen cells, shows its frame
// byte's palette colour.
void ExpectPictureMatchesTheFrame(FrontEndApp& app)
{
    const std::vector<u8> rgba = ReadWindow();
    ASSERT_FALSE(rgba.empty());
    FrameSource* frames = app.Emulator().GetConsole()->frameSource;
    const u8* frame = frames->CurrentFrame();
    const u32* palette = frames->Palette();
    const u32 width = frames->Width();
    const i32* w = app.Emulator().GetDisplayWindow();
    const PRTSpriteQuad& q = app.GetPictureQuad();
    EXPECT_EQ(std::vector<int>({q.x0, q.y0, q.x1, q.y1}), std::vector<int>({16, 16, 624, 450}));
    const double sx = (q.x1 - q.x0) / double(w[2] - w[0]);
    const double sy = (q.y1 - q.y0) / double(w[3] - w[1]);
    int wrong = 0, checked = 0;
    std::vector<u32> colours;
    for (i32 v = w[1]; v < w[3]; v += 3)
    {
        for (i32 u = w[0]; u < w[2]; u += 5)
        {
            const int x = static_cast<int>(q.x0 + (u - w[0] + 0.5) * sx);
            const int y = static_cast<int>(q.y0 + (v - w[1] + 0.5) * sy);
            const u32 c = palette[frame[v * width + u]];
            const u8* p = &rgba[(static_cast<size_t>(y) * 640 + x) * 4];
            const int expected[3] = {FiveBits(c >> 16 & 0xFF), FiveBits(c >> 8 & 0xFF),
                                     FiveBits(c & 0xFF)};
            ++checked;
            if (std::abs(p[0] - expected[0]) > 8 || std::abs(p[1] - expected[1]) > 8 ||
                std::abs(p[2] - expected[2]) > 8)
            {
                if (++wrong < 5)
                    ADD_FAILURE() << "texel " << u << "," << v << " at " << x << "," << y << ": "
                                  << int(p[0]) << " " << int(p[1]) << " " << int(p[2]) << " for "
                                  << std::hex << c;
            }
            if (std::find(colours.begin(), colours.end(), c) == colours.end())
                colours.push_back(c);
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << checked;
    EXPECT_GE(colours.size(), 4u) << "the picture has its bands";
    // Outside the screen rectangle only the clear colour.
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{630, 470}, std::pair{320, 460}})
    {
        const u8* p = &rgba[(static_cast<size_t>(y) * 640 + x) * 4];
        EXPECT_EQ(p[0] + p[1] + p[2], 0) << x << "," << y;
    }
}

TEST_F(Playthrough, FromTheLoaderToAGameInTheWindowAndBack)
{
    enum Phase
    {
        BOOT,
        PICTURE,
        PICTURE_LEAVE,
        SOUND,
        SOUND_LEAVE,
        AFTER,
        QUIT,
        STUCK,
    };
    Phase phase = BOOT;
    int phasePass = 0;
    std::vector<i32> states;
    std::size_t playingFrom = 0, leftAt = 0;
    bool pictureChecked = false;
    bool clipSkipped = false;
    auto next = [&](Phase p)
    {
        phase = p;
        phasePass = 0;
    };
    auto start = [&](ScriptedApp& app, i32 cartridge)
    {
        // What the room does when a cartridge starts.
        app.SelectCartridge(cartridge);
        EXPECT_TRUE(app.StartCartridge(cartridge, nullptr));
        g_soundSystem->PlayStream();
    };
    // The in-game question: Escape, then Y; the pass after the answer is back in the room.
    auto leave = [&](ScriptedApp& app, Phase then)
    {
        switch (phasePass)
        {
        case 1:
            Key(SDL_SCANCODE_ESCAPE, true);
            break;
        case 2:
            Key(SDL_SCANCODE_ESCAPE, false);
            break;
        case 4:
            EXPECT_NE(app.GetFlags() & FLAG_GAME_QUESTION, 0u);
            EXPECT_TRUE(app.Emulator().IsPaused());
            EXPECT_EQ(app.GetState(), FRONTEND_PLAYING);
            Key(SDL_SCANCODE_Y, true);
            break;
        case 5:
            Key(SDL_SCANCODE_Y, false);
            break;
        case 8:
            EXPECT_EQ(app.GetState(), FRONTEND_ROOM);
            EXPECT_EQ(app.GetGameplayMode(), nullptr); // released on the way out
            next(then);
            break;
        default:
            break;
        }
    };

    const std::function<bool(ScriptedApp&)> script = [&](ScriptedApp& app)
    {
        if (app.passes == 1)
            dynamic_cast<PDXWEngineCore*>(g_engineCore)->SetClock(TestClock, TestSleep);
        if (states.empty() || states.back() != app.GetState())
            states.push_back(app.GetState());
        ++phasePass;
        if (app.passes > 3000 && phase != STUCK)
        {
            ADD_FAILURE() << "stuck in phase " << phase << ", state " << app.GetState();
            CloseWindow();
            next(STUCK);
        }
        switch (phase)
        {
        case BOOT:
            // The intro's clip is skipped with Escape, which its player takes from the queue.
            if (fetest::ShowsIntroClip(app) && !clipSkipped)
            {
                Key(SDL_SCANCODE_ESCAPE, true);
                Key(SDL_SCANCODE_ESCAPE, false);
                clipSkipped = true;
            }
            if (app.GetState() == FRONTEND_ROOM && app.IsRoomEntered())
            {
                start(app, kPictureCartridge);
                next(PICTURE);
            }
            break;
        case PICTURE:
            if (phasePass == 30)
            {
                ExpectPictureMatchesTheFrame(app);
                pictureChecked = true;
                next(PICTURE_LEAVE);
            }
            break;
        case PICTURE_LEAVE:
            leave(app, SOUND);
            if (phase == SOUND)
            {
                playingFrom = m_audio.Size();
                start(app, kSoundCartridge);
            }
            break;
        case SOUND:
            if (phasePass == 150)
                next(SOUND_LEAVE);
            break;
        case SOUND_LEAVE:
            leave(app, AFTER);
            if (phase == AFTER)
                leftAt = m_audio.Size();
            break;
        case AFTER:
            if (phasePass == 60)
                Key(SDL_SCANCODE_Q, true);
            if (phasePass == 61)
            {
                Key(SDL_SCANCODE_Q, false);
                next(QUIT);
            }
            break;
        case QUIT:
            if (phasePass == 3)
            {
                EXPECT_NE(app.GetFlags() & FLAG_QUIT_QUESTION, 0u);
                Key(SDL_SCANCODE_Y, true);
            }
            if (phasePass == 4)
                Key(SDL_SCANCODE_Y, false);
            break;
        case STUCK:
            break;
        }
        return true;
    };

    // Yes to the quit question ends the main loop in the pass that takes it.
    EXPECT_EQ(fetest::RunScripted(script), S_OK);
    EXPECT_EQ(phase, QUIT);
    EXPECT_TRUE(pictureChecked);
    EXPECT_EQ(states,
              std::vector<i32>({FRONTEND_LOADER, FRONTEND_INTRO, FRONTEND_ROOM, FRONTEND_PLAYING,
                                FRONTEND_ROOM, FRONTEND_PLAYING, FRONTEND_ROOM}));

    // The sound: stereo 16-bit frames, 1/60 s of them pulled at every pass.
    ASSERT_GT(m_audio.Size(), leftAt);
    const auto samples = [&](std::size_t from, std::size_t to)
    { return m_audio.Between(from, to); };
    const std::size_t slack = 31000 * 2 / 4; // a quarter of a second of output
    const std::vector<i16> playing = samples(playingFrom + slack, leftAt);
    const std::vector<i16> after = samples(leftAt + slack, m_audio.Size());
    ASSERT_GT(playing.size(), 1000u);
    ASSERT_GT(after.size(), 1000u);
    const auto loud = std::count_if(playing.begin(), playing.end(), [](i16 s) { return s > 1000; });
    EXPECT_GT(loud, static_cast<long>(playing.size() / 2));
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](i16 s) { return s == 0; }));
}

} // namespace
