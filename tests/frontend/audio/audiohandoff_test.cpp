// The console's sound handed from the main loop to the sound library's own thread: the real
// sound system on an audio device, whose thread runs the stream callback while the main thread
// plays and closes. Run under ThreadSanitizer as well.
#include "audioqueue.h"
#include "emulatoraudio.h"
#include "frontendapp.h"
#include "system/pdxwsoundsystem.h"

#include "../fixtures/frontend_fakes.h"
#include "support/base_wait.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

class AudioHandOff : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousSound = g_soundSystem;
        g_soundSystem = m_sound.get();
        m_app.reset(CreateFrontEndApp());
        ASSERT_TRUE(m_app);
        m_app->OpenEmulatorAudio();
        ASSERT_NE(g_audioFrameQueue.load(), nullptr);
        ASSERT_TRUE(g_soundSystem->PlayStream());
    }
    void TearDown() override
    {
        m_app.reset();
        m_sound.reset();
        g_soundSystem = m_previousSound;
    }

    void Start()
    {
        m_rom = fetest::TestRom("sound");
        m_app->Emulator().SetRom(2, m_rom.data(), static_cast<u32>(m_rom.size()), nullptr, 0);
        ASSERT_TRUE(m_app->StartCartridge(2, nullptr));
    }

    // Main-loop passes, each pushing a frame while the queue has room, until the sound thread
    // has taken `frames` (it takes frames only after a pass has moved the engine frame on).
    bool PlayUntilTaken(int frames)
    {
        AudioFrameQueue& queue = *g_audioFrameQueue.load();
        const int start = queue.Count();
        int pushed = 0;
        return qxtest::WaitUntil(
            [&]
            {
                if (queue.Count() < AudioFrameQueue::CAPACITY - 1)
                {
                    ++m_core.frames;
                    m_app->Update();
                    ++pushed;
                }
                return start + pushed - queue.Count() >= frames;
            });
    }

    fetest::FakeEngineCore m_core;
    std::unique_ptr<PDXWSoundSystem> m_sound = std::make_unique<PDXWSoundSystem>();
    PRTSoundSystem* m_previousSound = nullptr;
    std::unique_ptr<FrontEndApp> m_app;
    std::vector<u8> m_rom;
};

TEST_F(AudioHandOff, TheSoundThreadTakesTheFramesAGamePushesAndStopsBeforeTheQueueGoes)
{
    Start();
    EXPECT_TRUE(PlayUntilTaken(60));

    // Closed while the device runs: the stream stops before its queue is freed.
    m_app->CloseEmulatorAudio();
    EXPECT_EQ(g_audioFrameQueue.load(), nullptr);
    EXPECT_EQ(g_soundSystem->GetStreamLength(), 0u);
}

} // namespace
