/*
 * Plays short generated clips through the movie player in a real window and checks the result code
 * that Play returns. ffmpeg makes two clips once for the suite, and the tests read them from a
 * shared temporary directory. Each test gets a fresh viewport and player, with the message queue
 * emptied before and after. Events meant to interrupt a clip are pushed before Play is called,
 * because Play returns only once the clip has ended or been broken off. Other checks cover the
 * time taken, the pixels in the back buffer and the quit message left in the queue.
 */
#include "system/pdxwmovieplayer.h"
#include "system/pdxwviewport.h"

#include "support/base_tempdir.h"
#include "support/io_audio.h"

#include <d3d8/d3d8gl.h>
#include <win32/sdlwindow.h>
#include <win32/windows.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace
{
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Clips made once for the suite: a test pattern with a tone, and a plain red picture.
class MoviePlayer : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0); // headless unless the caller chose a driver
        s_dir = new qxtest::TempDir;
        const std::string pattern = "-f lavfi -i testsrc=size=160x120:rate=25:duration=";
        const std::string tone = " -f lavfi -i sine=frequency=1000:duration=";
        // The .cm extension tells ffmpeg nothing about the container, so -f names it: AVI for the
        // pattern, Matroska for the red picture. The second run is not tried if the first fails,
        // and s_made then stops each test in SetUp.
        s_made = iotest::RunFfmpeg(pattern + "2" + tone + "2" +
                                   " -c:v mpeg4 -c:a libmp3lame -f avi " + Clip()) &&
                 iotest::RunFfmpeg("-f lavfi -i color=c=red:size=64x48:rate=25:duration=1" + tone +
                                   "1 -c:v mpeg4 -c:a libvorbis -f matroska " + RedClip());
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_made);
        m_viewport = std::make_unique<PDXWViewport>(320, 240, 32, 24, 8, 60, false);
        ASSERT_TRUE(m_viewport->IsInitialised());
        ASSERT_TRUE(m_player.Init(m_viewport->GetWindow(), m_viewport.get()));
        // Creating the window may leave messages in the queue; they are thrown away so that Play
        // meets only what the test pushes.
        Drain();
    }

    void TearDown() override
    {
        // The viewport goes first, so that messages caused by closing its window are drained too
        // and do not reach the next test.
        m_viewport.reset();
        Drain();
    }

    static void Drain()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
    }

    static std::string Clip() { return (*s_dir / "intro.cm"); }
    static std::string RedClip() { return (*s_dir / "red.cm"); }

    Uint32 WindowId() const
    {
        return SDL_GetWindowID(compat::SdlWindowOf(m_viewport->GetWindow()));
    }

    // Queues a key press addressed to the viewport's window. The event waits in SDL's queue until
    // Play handles events, so no second thread is needed to press a key during playback.
    void PushKey(SDL_Keycode key, SDL_Scancode code) const
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = WindowId();
        e.key.keysym.sym = key;
        e.key.keysym.scancode = code;
        e.key.state = SDL_PRESSED;
        SDL_PushEvent(&e);
    }

    static inline qxtest::TempDir* s_dir = nullptr;
    static inline bool s_made = false;
    std::unique_ptr<PDXWViewport> m_viewport;
    PDXWMoviePlayer m_player;
};

TEST_F(MoviePlayer, ClipPlaysToItsEnd)
{
    const auto start = Clock::now();
    EXPECT_EQ(m_player.Play(Clip().c_str(), 0, 0, 0, true), RTMOVIE_ENDED);
    const auto took = Clock::now() - start;
    // Two seconds at 25 pictures a second make 50 pictures, the last due at 49 x 40 = 1960 ms. The
    // bound of 1800 ms leaves some slack but still catches a clip played without pacing.
    EXPECT_GE(took, 1800ms);
    EXPECT_LT(took, 60s); // it ends, however busy the machine
}

TEST_F(MoviePlayer, PicturesReachTheWindowScaledToIt)
{
    EXPECT_EQ(m_player.Play(RedClip().c_str(), 0, 0, 0, false), RTMOVIE_ENDED);
    std::vector<std::uint8_t> rgba;
    UINT width = 0;
    UINT height = 0;
    ASSERT_TRUE(compat::d3d8::ReadBackBuffer(m_viewport->GetDevice(), rgba, width, height));
    ASSERT_EQ(width, 320u);
    ASSERT_EQ(height, 240u);
    // The 64 x 48 picture grows by 5 both ways to fill 320 x 240. Two points lie near opposite
    // corners, so an unscaled or offset picture fails there even if the centre is red. The colour
    // limits are loose because the MPEG-4 coding is lossy.
    for (const auto& [x, y] : {std::pair{2u, 2u}, std::pair{317u, 237u}, std::pair{160u, 120u}})
    {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        EXPECT_GT(p[0], 200) << x << "," << y;
        EXPECT_LT(p[1], 60) << x << "," << y;
        EXPECT_LT(p[2], 60) << x << "," << y;
    }
}

TEST_F(MoviePlayer, SkipKeysEndTheClipOnlyWhenAllowed)
{
    const struct
    {
        SDL_Keycode key;
        SDL_Scancode code;
    } keys[] = {{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
                {SDLK_RETURN, SDL_SCANCODE_RETURN},
                {SDLK_SPACE, SDL_SCANCODE_SPACE}};
    for (const auto& k : keys)
    {
        SCOPED_TRACE(k.key);
        PushKey(k.key, k.code);
        // Skipped, not ended: the key ended the clip before its last picture, however slowly
        // the machine plays it.
        EXPECT_EQ(m_player.Play(Clip().c_str(), 0, 0, 0, true), RTMOVIE_SKIPPED);
    }
    // With skipping off the same key must not cut the clip short; the one-second clip keeps the
    // wait small.
    PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(m_player.Play(RedClip().c_str(), 0, 0, 0, false), RTMOVIE_ENDED);
}

TEST_F(MoviePlayer, ClosingTheWindowQuits)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = WindowId();
    SDL_PushEvent(&e);
    // Skipping is off here, yet closing the window still ends playback, with its own result code.
    EXPECT_EQ(m_player.Play(Clip().c_str(), 0, 0, 0, false), RTMOVIE_QUIT);
    MSG msg;
    bool quit = false;
    // Once true, quit stays true while the loop empties the rest of the queue, so the position of
    // WM_QUIT among other messages does not matter.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        quit = quit || msg.message == WM_QUIT;
    EXPECT_TRUE(quit); // the main loop ends too
}

TEST_F(MoviePlayer, MissingOrUnreadableClipsAnswerAtOnce)
{
    const std::string junk = (*s_dir / "junk.cm");
    {
        std::FILE* f = std::fopen(junk.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a clip at all", f);
        std::fclose(f);
    }
    const auto start = Clock::now();
    EXPECT_EQ(m_player.Play(nullptr, 0, 0, 0, true), RTMOVIE_FILE_MISSING);
    EXPECT_EQ(m_player.Play("", 0, 0, 0, true), RTMOVIE_FILE_MISSING);
    EXPECT_EQ(m_player.Play((*s_dir / "missing.cm").c_str(), 0, 0, 0, true), RTMOVIE_FILE_MISSING);
    // This file exists and can be opened but holds no media, so the answer differs from that for a
    // missing file.
    EXPECT_EQ(m_player.Play(junk.c_str(), 0, 0, 0, true), RTMOVIE_NO_GRAPH);
    EXPECT_LT(Clock::now() - start, 1s);

    // The clip is a good one here, so the failure can come only from the absent window and
    // viewport.
    PDXWMoviePlayer windowless;
    windowless.Init(nullptr, nullptr);
    EXPECT_EQ(windowless.Play(Clip().c_str(), 0, 0, 0, true), RTMOVIE_NO_GRAPH);
}
} // namespace
