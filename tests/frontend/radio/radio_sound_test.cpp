// The radio heard through the real sound system: the test pulls the mixed output itself, and
// what a station, the power switch and the music knob do is measured in it.
#include "radio.h"
#include "stationplaylists.h"
#include "support/base_tempdir.h"
#include "support/io_audio.h"
#include "system/pdxwsoundsystem.h"

#include "prtenginecore.h"

#include <fmod/fmodoutput.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace
{
constexpr int kRate = 31000;
// Output pulled per room pass (1/60 s).
constexpr int kStepFrames = kRate / 60;
// How long a stream's own thread may take to open or decode, on the busiest machine.
constexpr double kPatienceSeconds = 30.0;

class SteppedCore : public PRTEngineCore
{
public:
    u32 GetFrameCount() override { return frame; }
    f32 GetFrameTime() override { return 1.0f / 60.0f; }
    u32 GetElapsedMs() override { return 0; }
    u32 frame = 0;
};

class RadioSound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        compat::fmod::SetManualOutput(true);
        m_sound = std::make_unique<PDXWSoundSystem>();
        ASSERT_TRUE(m_sound->Init(kRate));
        m_previousSound = g_soundSystem;
        m_previousCore = g_engineCore;
        g_soundSystem = m_sound.get();
        g_engineCore = &m_core;

        // Stations 1 and 2 play tones of their own; the entries are spelled with "\" and in
        // other letter case than the files, as playlists made on the original system are.
        std::filesystem::create_directory(m_dir / "tunes");
        ASSERT_TRUE(iotest::WriteWav16(m_dir / "tunes/low.wav", kRate, 1,
                                       iotest::Sine(kRate, 440.0, 4.0, 0.5)));
        ASSERT_TRUE(iotest::WriteWav16(m_dir / "tunes/high.wav", kRate, 1,
                                       iotest::Sine(kRate, 1500.0, 4.0, 0.5)));
        const std::string folder = m_dir.path() + "\\TUNES\\";
        ASSERT_TRUE(m_dir.Write("one.pls", "[playlist]\nFile1=" + folder + "Low.WAV\n" +
                                               "NumberOfEntries=1\n"));
        ASSERT_TRUE(m_dir.Write("two.pls", "[playlist]\nFile1=" + folder + "HIGH.wav\n" +
                                               "NumberOfEntries=1\n"));
        ASSERT_TRUE(m_playlists.SetPlaylist(1, (m_dir / "one.pls").c_str()));
        ASSERT_TRUE(m_playlists.SetPlaylist(2, (m_dir / "two.pls").c_str()));
        ASSERT_TRUE(m_playlists.SetPlaylist(3, (m_dir / "missing.pls").c_str()));
        m_radio.SetPlaylists(&m_playlists);
        m_radio.Init(nullptr, nullptr, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        m_radio.Start();
    }

    void TearDown() override
    {
        g_soundSystem = m_previousSound;
        g_engineCore = m_previousCore;
        m_sound.reset();
        compat::fmod::SetManualOutput(false);
    }

    // One room pass: the radio's update (it acts on every 32nd frame), then the pass's share of
    // the output once the streams' own threads have finished opening and decoded that far.
    void Pass(std::vector<std::int16_t>* heard)
    {
        ++m_core.frame;
        m_radio.Update();
        m_states.insert(m_sound->GetNetStreamState());
        ASSERT_TRUE(compat::fmod::AwaitStreams(kStepFrames, kPatienceSeconds))
            << "a stream did not open or decode in " << kPatienceSeconds << " s";
        std::int16_t out[kStepFrames * 2];
        compat::fmod::MixOutput(out, kStepFrames);
        if (heard)
            heard->insert(heard->end(), out, out + kStepFrames * 2);
    }

    // The room's passes for `seconds` of output; the stereo samples heard meanwhile.
    std::vector<std::int16_t> Listen(double seconds)
    {
        m_states.clear();
        std::vector<std::int16_t> heard;
        for (int pass = 0; pass < static_cast<int>(seconds * 60) && !HasFatalFailure(); ++pass)
            Pass(&heard);
        return heard;
    }

    // Passes until the station's stream plays: within a few of the radio's updates.
    bool WaitUntilPlaying()
    {
        for (int pass = 0; pass < 32 * 4 && !HasFatalFailure(); ++pass)
        {
            if (m_sound->GetNetStreamState() == RTNET_PLAYING)
                return true;
            Pass(nullptr);
        }
        return false;
    }

    qxtest::TempDir m_dir;
    std::unique_ptr<PDXWSoundSystem> m_sound;
    PRTSoundSystem* m_previousSound = nullptr;
    PRTEngineCore* m_previousCore = nullptr;
    std::set<i32> m_states; // the stream states seen during the last Listen
    SteppedCore m_core;
    StationPlaylists m_playlists;
    Radio m_radio;
};

TEST_F(RadioSound, StationsPowerAndTheMusicKnobChangeWhatIsHeard)
{
    m_radio.PowerOn();
    ASSERT_TRUE(WaitUntilPlaying());
    Listen(0.3); // what was mixed before the stream played
    const std::vector<std::int16_t> first = Listen(0.8);
    ASSERT_GT(first.size(), 10000u);
    const double loud = iotest::RmsLevel(first, 0);
    EXPECT_GT(loud, 0.1) << "station 1 plays its tone at music volume 70";
    EXPECT_NEAR(iotest::CrossingFrequency(first, kRate, 0), 440.0, 20.0);
    EXPECT_EQ(m_sound->GetNetStreamState(), RTNET_PLAYING);

    // The music knob down from 70 to 20.
    m_radio.StepKnob(+1);
    m_radio.StepKnob(+1);
    ASSERT_EQ(m_radio.SelectedKnob(), Radio::KNOB_MUSIC);
    for (int pass = 0; pass < 50; ++pass)
        m_radio.KnobDown();
    ASSERT_EQ(m_radio.Volume(Radio::KNOB_MUSIC), 20);
    const double quiet = iotest::RmsLevel(Listen(0.6), 0);
    EXPECT_GT(quiet, 0.0);
    EXPECT_NEAR(quiet / loud, 20.0 / 70.0, 0.03);

    m_radio.Tune(+1);
    ASSERT_TRUE(WaitUntilPlaying());
    Listen(0.3);
    const std::vector<std::int16_t> second = Listen(0.8);
    EXPECT_EQ(m_states.count(RTNET_PLAYING), 1u);
    EXPECT_NEAR(iotest::CrossingFrequency(second, kRate, 0), 1500.0, 50.0);
    EXPECT_NEAR(iotest::RmsLevel(second, 0), quiet, 0.02);

    m_radio.PowerOff();
    EXPECT_EQ(iotest::PeakLevel(Listen(0.6), 0), 0.0);

    // Station 3's playlist does not exist: the radio is on and silent, and the stream stays
    // idle for longer than the room waits before it shows the station as not available (a
    // state in between would start that wait again).
    m_radio.Tune(+1);
    ASSERT_TRUE(m_radio.IsOn());
    ASSERT_EQ(m_radio.Station(), 3);
    const std::vector<std::int16_t> missing = Listen(1.6);
    ASSERT_GT(missing.size(), 10000u);
    EXPECT_EQ(iotest::PeakLevel(missing, 0), 0.0);
    EXPECT_EQ(m_states, std::set<i32>{RTNET_IDLE});

    // Back to a playing station: the tone comes back.
    m_radio.Tune(-1);
    ASSERT_TRUE(WaitUntilPlaying());
    EXPECT_NEAR(iotest::CrossingFrequency(Listen(0.8), kRate, 0), 1500.0, 50.0);

    RecordProperty("rms_volume_70", std::to_string(loud));
    RecordProperty("rms_volume_20", std::to_string(quiet));
}

} // namespace
