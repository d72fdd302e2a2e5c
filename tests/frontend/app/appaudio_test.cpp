/*
 * Carries the console's sound from the emulated game through the frame queue into the mixed
 * output, with the mixer run by hand so that a test decides when samples are drawn. SetUp needs
 * its order: sound system, application, emulator audio, then the stream. A test starts a ROM with
 * Start, calls Pass for each frame and judges the left channel it returns.
 */
#include "audioqueue.h"
#include "emulatoraudio.h"
#include "frontendapp.h"
#include "system/pdxwsoundsystem.h"

#include <fmod/fmodoutput.h>

#include "../fixtures/frontend_fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

// The application's sound path over the real sound system, mixed by hand.
class AppAudio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        compat::fmod::SetManualOutput(true);
        g_soundSystem = new PDXWSoundSystem;
        m_app.reset(CreateFrontEndApp());
        ASSERT_TRUE(m_app);
        m_app->OpenEmulatorAudio();
        ASSERT_NE(g_audioFrameQueue.load(), nullptr);
        ASSERT_TRUE(g_soundSystem->PlayStream());
        g_soundSystem->SetStreamVolume(1.0f);
    }
    void TearDown() override
    {
        // The application goes before the sound system, because closing it stops the stream
        // through g_soundSystem.
        m_app.reset();
        delete g_soundSystem;
        g_soundSystem = nullptr;
        compat::fmod::SetManualOutput(false);
    }

    void Start(const char* rom)
    {
        m_rom = fetest::TestRom(rom);
        // The image lives in a member, so its bytes outlast this call; TearDown destroys the
        // application before the member goes.
        m_app->Emulator().SetRom(2, m_rom.data(), static_cast<u32>(m_rom.size()), nullptr, 0);
        ASSERT_TRUE(m_app->StartCartridge(2, nullptr));
    }

    // One main-loop pass and one frame's worth of output (left channel).
    std::vector<i16> Pass()
    {
        m_app->Update();
        ++m_core.frames;
        // The output interleaves left and right, so a frame takes two values per sample and the
        // loop below steps by two.
        std::vector<i16> out(2 * AudioFrameQueue::FRAME_SAMPLES);
        compat::fmod::MixOutput(out.data(), AudioFrameQueue::FRAME_SAMPLES);
        std::vector<i16> left;
        for (size_t i = 0; i < out.size(); i += 2)
            left.push_back(out[i]);
        return left;
    }

    fetest::FakeEngineCore m_core;
    std::unique_ptr<FrontEndApp> m_app;
    std::vector<u8> m_rom;
};

TEST_F(AppAudio, ConsoleSoundReachesTheStreamAsSignedSamplesAfterTheQueuesHeadStart)
{
    Start("sound"); // channel 0 a square wave of 0 and 120, channel 1 held at 64
    EXPECT_EQ(g_audioFrameQueue.load()->Count(), 10);
    u8 frame[AudioFrameQueue::FRAME_SAMPLES];
    m_app->MixEmulatorAudio(frame, AudioFrameQueue::FRAME_SAMPLES); // before the first frame
    std::vector<i16> all;
    for (int i = 0; i < 40; ++i)
    {
        const std::vector<i16> out = Pass();
        all.insert(all.end(), out.begin(), out.end());
    }
    // Ten silent frames first, then the console's levels (64 + 0 or 120) / 2: 32 or 92, all
    // above silence.
    const size_t head = 9 * AudioFrameQueue::FRAME_SAMPLES;
    EXPECT_TRUE(std::all_of(all.begin(), all.begin() + head, [](i16 s) { return s == 0; }));
    const auto tail = all.begin() + 20 * AudioFrameQueue::FRAME_SAMPLES;
    EXPECT_TRUE(std::all_of(tail, all.end(), [](i16 s) { return s > 0; }));
    // A level of 92 scales to 92 * 256 = 23552 in 16 bits; the peak has to pass nine tenths of
    // that, 21196.
    EXPECT_GT(*std::max_element(tail, all.end()), 92 * 256 * 9 / 10);
}

TEST_F(AppAudio, TheMixerIsSilentWhileNoGamePlays)
{
    u8 frame[AudioFrameQueue::FRAME_SAMPLES];
    // Filled with a non-zero pattern, so the zeros checked below must have been written by the
    // mixer.
    std::fill(std::begin(frame), std::end(frame), 0xAA);
    m_app->MixEmulatorAudio(frame, AudioFrameQueue::FRAME_SAMPLES);
    EXPECT_TRUE(std::all_of(std::begin(frame), std::end(frame), [](u8 b) { return b == 0; }));
    for (int i = 0; i < 10; ++i)
    {
        const std::vector<i16> out = Pass();
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](i16 s) { return s == 0; })) << i;
    }
    EXPECT_EQ(g_audioFrameQueue.load()->Count(), 10); // nothing pushed, nothing popped
}

TEST_F(AppAudio, ClosingStopsTheStreamBeforeTheQueueGoes)
{
    Start("sound");
    // Twenty passes go beyond the ten-frame head start, so console sound is flowing when the
    // application closes.
    for (int i = 0; i < 20; ++i)
        Pass();
    m_app.reset();
    EXPECT_EQ(g_audioFrameQueue.load(), nullptr);
    EXPECT_EQ(g_soundSystem->GetStreamLength(), 0u);
    std::vector<i16> out(2000);
    compat::fmod::MixOutput(out.data(), 1000); // no callback reaches the freed queue
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](i16 s) { return s == 0; }));
}

TEST_F(AppAudio, OpeningAgainReplacesTheStreamAndTheQueue)
{
    // SetUp has opened the audio once already; this second opening makes a new stream, which has
    // to be played again.
    m_app->OpenEmulatorAudio();
    ASSERT_TRUE(g_soundSystem->PlayStream());
    Start("sound");
    for (int i = 0; i < 25; ++i)
        Pass();
    EXPECT_GT(Pass().back(), 0);
}

} // namespace
