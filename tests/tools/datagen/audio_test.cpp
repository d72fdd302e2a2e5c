// The generated sound read back by the game's sound library layer: the effect bank through the
// bank reader, the station playlists through the profile functions as the radio reads them,
// and the tunes they name through the file streams, mixed to something audible.
#include "fsb.h"
#include "support/base_tempdir.h"
#include "support/base_wait.h"

#include <fmod/fmod.h>
#include <fmod/fmodinternal.h>
#include <fmod/fmodoutput.h>
#include <win32/path.h>
#include <win32/winbase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;

constexpr int kOutputRate = 31000;

std::string Sample(const std::string& relative)
{
    return std::string(QX_BINARY_DIR) + "/sample" + relative;
}

// The sound library without an audio device: the test pulls the mixed output.
class SoundLayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        compat::fmod::SetManualOutput(true);
        ASSERT_TRUE(FSOUND_Init(kOutputRate, 16, 0));
    }
    void TearDown() override
    {
        FSOUND_Close();
        compat::fmod::SetManualOutput(false);
    }

    // Root mean square of the left channel over `seconds`, mixed in steps, each once the
    // decoding worker has it ready.
    static double MixedLevel(double seconds)
    {
        double sum = 0;
        int n = 0;
        const int step = kOutputRate / 20;
        for (int done = 0; done < seconds * kOutputRate; done += step)
        {
            EXPECT_TRUE(compat::fmod::AwaitStreams(step, qxtest::kPatienceSeconds));
            std::vector<std::int16_t> out(static_cast<size_t>(step) * 2);
            compat::fmod::MixOutput(out.data(), step);
            for (int i = 0; i < step; ++i, ++n)
                sum += static_cast<double>(out[2 * i]) * out[2 * i] / (32768.0 * 32768.0);
        }
        return n ? std::sqrt(sum / n) : 0;
    }
};

TEST_F(SoundLayer, EffectBankLoadsWithEverySampleTheGamePlays)
{
    qxtest::ScopedCurrentDir run(Sample(""));
    // The name as the game gives it; 15 to 17 are the tuner's static.
    FMUSIC_MODULE* bank = FMUSIC_LoadSong(".\\qx\\audio\\qx_sfx.fsb");
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(FMUSIC_GetNumSamples(bank), 18);
    for (int i = 0; i < 18; ++i)
    {
        const FSOUND_SAMPLE* s = FMUSIC_GetSample(bank, i);
        ASSERT_NE(s, nullptr) << i;
        EXPECT_EQ(s->rate, 22050) << i;
        EXPECT_EQ(s->channels, 1) << i;
        EXPECT_FALSE(s->loop) << i;
        EXPECT_GE(s->frames, 22050u / 50) << i;
        float peak = 0;
        for (float v : s->pcm)
            peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.1f) << i;
    }
    FMUSIC_FreeSong(bank);
}

TEST(Fsb3Writer, SamplesReadBackAsWritten)
{
    datagen::FsbSample a;
    a.name = "a name longer than the thirty bytes";
    a.pcm = {0, 16384, -32768, 32767};
    a.frequency = 11025;
    a.volume = 200;
    a.pan = 40;
    datagen::FsbSample b;
    b.name = "b";
    b.pcm = {-16384};
    const std::vector<u8> bytes = datagen::Fsb3Bank({a, b});
    // 24 bytes of file header, then two 80-byte version 3.1 headers and 5 samples of 2 bytes.
    ASSERT_EQ(bytes.size(), 24u + 2 * 80 + 10);
    EXPECT_EQ(bytes[16] | bytes[17] << 8 | bytes[18] << 16 | bytes[19] << 24, 0x00030001);

    const std::unique_ptr<FMUSIC_MODULE> bank(
        compat::fmod::ParseSampleBank(bytes.data(), bytes.size()));
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(bank->samples.size(), 2u);
    const FSOUND_SAMPLE& first = *bank->samples[0];
    EXPECT_EQ(first.name, "a name longer than the thirty");
    EXPECT_EQ(first.pcm, (std::vector<float>{0.0f, 0.5f, -1.0f, 32767 / 32768.0f}));
    EXPECT_EQ(first.rate, 11025);
    EXPECT_EQ(first.volume, 200);
    EXPECT_EQ(first.pan, 40);
    EXPECT_EQ(bank->samples[1]->pcm, (std::vector<float>{-0.5f}));
    EXPECT_EQ(bank->samples[1]->rate, 22050);
}

TEST_F(SoundLayer, EveryStationPlaysTheTunesItsPlaylistNames)
{
    qxtest::ScopedCurrentDir run(Sample(""));
    for (int station = 1; station <= 7; ++station)
    {
        // The radio's default playlist name for the station.
        const std::string playlist = ".\\qx\\station" + std::to_string(station) + ".pls";
        const UINT entries =
            GetPrivateProfileIntA("playlist", "numberofentries", 0, playlist.c_str());
        ASSERT_EQ(entries, 2u) << playlist;
        for (UINT n = 1; n <= entries; ++n)
        {
            char entry[260] = {};
            GetPrivateProfileStringA("playlist", ("File" + std::to_string(n)).c_str(), "", entry,
                                     sizeof entry, playlist.c_str());
            std::string file;
            EXPECT_EQ(compat::ResolvePath(entry, file), compat::PathLookup::Found) << entry;
            FSOUND_STREAM* stream = FSOUND_Stream_Open(entry, 0x150, 0, 0);
            ASSERT_NE(stream, nullptr) << entry;
            ASSERT_EQ(FSOUND_Stream_Play(12, stream), 12) << entry;
            EXPECT_GT(MixedLevel(0.5), 0.01) << entry;
            FSOUND_Stream_Stop(stream);
            FSOUND_Stream_Close(stream);
        }
    }
}

TEST(SampleSound, SettingsProgramFindsTheTunesInItsRadioFolder)
{
    int tunes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Sample("/qx/radio")))
    {
        ++tunes;
        EXPECT_TRUE(std::filesystem::exists(Sample("/radio/") + entry.path().filename().string()))
            << entry.path();
    }
    EXPECT_EQ(tunes, 14);
}

} // namespace
