/*
 * Drives the sound system through FMOD with output pulled by hand, so each test decides how many
 * frames are mixed and can check levels and timing in the samples. The fixture turns manual output
 * on before Init and off again once the system is gone. Mix pulls stereo frames; Round adds a wait
 * for decoding before it and one net stream update after it. The tests cover numbered effect
 * samples, volumes, the user stream fed by a callback, file playback and the net stream from files
 * and test servers. The user stream tests share one global record of pulls, which they clear
 * first.
 */
#include "system/pdxwsoundsystem.h"

#include <fmod/fmod.h>
#include <fmod/fmodoutput.h>

#include "support/base_tempdir.h"
#include "support/base_wait.h"
#include "support/io_audio.h"
#include "support/io_fsb3.h"
#include "support/io_httpserver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace
{
using namespace std::chrono_literals;

constexpr int kRate = 31000;

std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::vector<std::uint8_t> out;
    if (std::FILE* f = std::fopen(path.c_str(), "rb"))
    {
        // An int, since a signed char would take the byte 0xFF for EOF and cut binary data short.
        int c;
        while ((c = std::fgetc(f)) != EOF)
            out.push_back(static_cast<std::uint8_t>(c));
        std::fclose(f);
    }
    return out;
}

class SoundSystem : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before Init so the system starts on manual output. The switch is global, so TearDown
        // puts it back after destroying the system.
        compat::fmod::SetManualOutput(true);
        m_sound = std::make_unique<PDXWSoundSystem>();
        ASSERT_TRUE(m_sound->Init(kRate));
    }
    void TearDown() override
    {
        m_sound.reset();
        compat::fmod::SetManualOutput(false);
    }

    static std::vector<std::int16_t> Mix(int frames)
    {
        // Two samples per frame, left and right interleaved: frame n starts at out[2 * n].
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
        compat::fmod::MixOutput(out.data(), frames);
        return out;
    }

    // 10 ms of sound, once the streams have it decoded, then the radio's update.
    i32 Round(void** info = nullptr, void** tags = nullptr)
    {
        EXPECT_TRUE(compat::fmod::AwaitStreams(kRate / 100, qxtest::kPatienceSeconds));
        Mix(kRate / 100);
        return m_sound->UpdateNetStream(info, tags);
    }

    // Rounds until `state`, or the last state when the patience runs out first.
    i32 UpdateUntil(i32 state)
    {
        // A state already reached costs no round and mixes nothing. The wait's own result is
        // dropped, so callers notice a timeout by comparing the returned state.
        i32 now = m_sound->GetNetStreamState();
        qxtest::WaitUntil(
            [&]
            {
                if (now != state)
                    now = Round();
                return now == state;
            });
        return now;
    }

    std::string WriteTone(const std::string& name, double seconds)
    {
        const std::string path = (m_dir / name);
        EXPECT_TRUE(iotest::WriteWav16(path, kRate, 1, iotest::Sine(kRate, 1000.0, seconds, 0.8)));
        return path;
    }

    qxtest::TempDir m_dir;
    std::unique_ptr<PDXWSoundSystem> m_sound;
};

TEST_F(SoundSystem, EffectSamplesPlayByNumberOnTheEffectsChannel)
{
    std::vector<iotest::Fsb3Sample> samples(3);
    for (int i = 0; i < 3; ++i)
    {
        samples[i].frequency = kRate;
        // Unsigned 8-bit silence is 128, so the samples are constant levels 20, 40 and 60 above it
        // (148, 168, 188) and one mixed frame tells which is playing.
        samples[i].data.assign(2000, static_cast<std::uint8_t>(128 + 20 * (i + 1)));
    }
    const std::string bank = (m_dir / "qx_sfx.fsb");
    ASSERT_TRUE(iotest::WriteFile(bank, iotest::MakeFsb3(samples)));
    ASSERT_TRUE(m_sound->LoadSong(bank.c_str(), 19));
    EXPECT_EQ(m_sound->GetSampleCount(), 3u);

    m_sound->PlaySongSample(3); // one past the last: nothing
    EXPECT_FALSE(FSOUND_IsPlaying(15));
    for (int n = 0; n < 3; ++n)
    {
        SCOPED_TRACE(n);
        m_sound->PlaySongSample(n);
        ASSERT_TRUE(FSOUND_IsPlaying(15));
        // Sample height over 128, times an untouched channel volume of 128 out of 255. For n = 0
        // that is about 0.078 and for n = 2 about 0.235, so a tolerance of 0.01 keeps neighbours
        // apart. Index 10 is the left sample of frame 5.
        const double level = 20.0 * (n + 1) / 128.0 * 128.0 / 255.0;
        EXPECT_NEAR(Mix(10)[10] / 32767.0, level, 0.01);
    }
    // The four channels of the system are reserved: free plays get only the twelve below.
    FMUSIC_MODULE* other = FMUSIC_LoadSong(bank.c_str());
    ASSERT_NE(other, nullptr);
    // Nothing is mixed between these plays, so none can finish and give its channel back. They
    // take 0 to 11 in order and the thirteenth gets -1.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, FMUSIC_GetSample(other, 0)), i);
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, FMUSIC_GetSample(other, 0)), -1);
    FMUSIC_FreeSong(other);
    EXPECT_TRUE(m_sound->FreeSong());
    m_sound->PlaySongSample(0);
    EXPECT_FALSE(m_sound->LoadSong((m_dir / "missing.fsb").c_str(), 19));
}

TEST_F(SoundSystem, VolumesAreStoredAsBytes)
{
    // Fractions are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and is stored as 127.
    m_sound->SetEffectsVolume(0.5f);
    EXPECT_EQ(m_sound->GetEffectsVolume(), 127);
    m_sound->SetEffectsVolume2(0.25f, 0.75f);
    EXPECT_EQ(m_sound->GetEffectsVolume(), 127);
    m_sound->SetFileVolume(1.0f);
    EXPECT_EQ(m_sound->GetFileVolume(), 255);
    m_sound->SetNetVolume2(0.0f, 0.0f);
    EXPECT_EQ(m_sound->GetNetVolume(), 0);
    m_sound->SetStreamVolume(0.2f);
    EXPECT_EQ(m_sound->GetStreamVolume(), 51);
}

TEST(SoundSystemWithoutLibrary, ChannelsStayInvalid)
{
    PDXWSoundSystem sound; // never initialised
    sound.SetEffectsVolume(0.5f);
    // Without a channel the setter changes nothing: the starting 128 remains, where a stored 0.5
    // would read 127.
    EXPECT_EQ(sound.GetEffectsVolume(), 128);
    EXPECT_FALSE(sound.CreateStream(1581, nullptr));
    EXPECT_FALSE(sound.PlayStream());
    EXPECT_EQ(sound.UpdateNetStream(nullptr, nullptr), RTNET_IDLE);
}

// Record of the callback's calls, global because the callback gets only a buffer and a length,
// with no pointer to a test's own data.
struct Pulls
{
    std::mutex lock;
    std::vector<i32> lengths;
};
Pulls g_pulls;

bool FillSteps(void* buffer, i32 length)
{
    std::lock_guard<std::mutex> guard(g_pulls.lock);
    // The count before the push is this block's number: even blocks are filled with 64 and odd
    // ones with 192, which makes block borders visible in the mix.
    std::memset(buffer, g_pulls.lengths.size() % 2 ? 192 : 64, static_cast<std::size_t>(length));
    g_pulls.lengths.push_back(length);
    return true;
}

TEST_F(SoundSystem, UserStreamPullsThroughTheCallbackInWholeBlocks)
{
    g_pulls.lengths.clear();
    ASSERT_TRUE(m_sound->CreateStream(1581, FillSteps));
    EXPECT_EQ(m_sound->GetStreamLength(), 1581u);
    ASSERT_TRUE(m_sound->PlayStream());
    m_sound->SetStreamVolume(1.0f);
    // 4000 frames need three blocks, as 2 * 1581 = 3162 falls short and 3 * 1581 = 4743 is enough.
    // Frame 1600 therefore lies in block 1 and frame 3200 in block 2.
    const auto out = Mix(4000);
    EXPECT_EQ(g_pulls.lengths, std::vector<i32>(3, 1581));
    // Signed 8-bit samples: 64 is half up, 192 (-64) half down.
    EXPECT_NEAR(out[0] / 32767.0, 0.5, 0.01);         // block 0: 64
    EXPECT_NEAR(out[1600 * 2] / 32767.0, -0.5, 0.01); // block 1: 192
    EXPECT_NEAR(out[3200 * 2] / 32767.0, 0.5, 0.01);  // block 2
    EXPECT_TRUE(m_sound->StopStream());
    // StopStream has already closed the stream, so nothing is left to close here.
    EXPECT_FALSE(m_sound->CloseStream());
    EXPECT_EQ(m_sound->GetStreamLength(), 0u);
    EXPECT_FALSE(m_sound->StopStream());
}

TEST_F(SoundSystem, UserStreamMadeAgainReplacesThePlayingOne)
{
    g_pulls.lengths.clear();
    ASSERT_TRUE(m_sound->CreateStream(1581, FillSteps));
    ASSERT_TRUE(m_sound->PlayStream());
    Mix(100);
    ASSERT_EQ(g_pulls.lengths.size(), 1u);
    // The new stream is not played yet: the earlier one is gone, so nothing is pulled.
    ASSERT_TRUE(m_sound->CreateStream(1581, FillSteps));
    // The first block had 1481 frames left, so the earlier stream would have to pull again if it
    // still played.
    Mix(4000);
    EXPECT_EQ(g_pulls.lengths.size(), 1u);
    EXPECT_FALSE(FSOUND_IsPlaying(14));
}

TEST_F(SoundSystem, PlayFileAtTheFileVolumeThenStopAll)
{
    const std::string wav = WriteTone("tone.wav", 1.0);
    ASSERT_TRUE(m_sound->PlayFile(wav.c_str(), 0, false));
    EXPECT_TRUE(m_sound->IsPlaying());
    ASSERT_TRUE(compat::fmod::AwaitStreams(kRate / 10, qxtest::kPatienceSeconds));
    const std::vector<std::int16_t> out = Mix(kRate / 10);
    EXPECT_NEAR(iotest::CrossingFrequency(out, kRate, 0), 1000.0, 5.0);
    EXPECT_NEAR(iotest::PeakLevel(out, 0), 0.8 * 128 / 255, 0.03);
    // Only 0.1 s of the 1 s tone has been mixed, so playback ends here through StopAll, not by
    // running out.
    m_sound->StopAll();
    EXPECT_FALSE(m_sound->IsPlaying());
    EXPECT_FALSE(m_sound->PlayFile((m_dir / "missing.ogg").c_str(), 0, true));
}

TEST_F(SoundSystem, OpenNetStreamRefusesWhatHoldsNoAudio)
{
    EXPECT_EQ(m_sound->OpenNetStream("", false), RTNET_OPEN_FAILED);
    EXPECT_EQ(m_sound->OpenNetStream(nullptr, false), RTNET_OPEN_FAILED);
    // A .bla entry starts with three bytes that are skipped. These files are empty, shorter than
    // that prefix, and just as long with no audio behind it.
    for (const std::vector<std::uint8_t>& bytes :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{1, 2},
          std::vector<std::uint8_t>{1, 2, 3}})
    {
        SCOPED_TRACE(bytes.size());
        const std::string bla = (m_dir / "short.BLA");
        ASSERT_TRUE(iotest::WriteFile(bla, bytes));
        EXPECT_EQ(m_sound->OpenNetStream(bla.c_str(), true), RTNET_OPEN_FAILED);
    }
    EXPECT_EQ(m_sound->OpenNetStream((m_dir / "missing.bla").c_str(), true), RTNET_OPEN_FAILED);
    EXPECT_EQ(m_sound->OpenNetStream((m_dir / "missing.mp3").c_str(), true), RTNET_OPEN_FAILED);
}

TEST_F(SoundSystem, LocalEntryPlaysSkippingTheBlaPrefixAndEndsIntoIdle)
{
    const auto wav = ReadBytes(WriteTone("tone.wav", 0.3));
    std::vector<std::uint8_t> bla(wav.size() + 3, 'Q');
    std::copy(wav.begin(), wav.end(), bla.begin() + 3);
    const std::string path = (m_dir / "entry.Bla");
    ASSERT_TRUE(iotest::WriteFile(path, bla));

    EXPECT_EQ(m_sound->OpenNetStream(path.c_str(), true), RTNET_PLAYING);
    EXPECT_TRUE(FSOUND_IsPlaying(12));
    EXPECT_EQ(m_sound->GetNetStreamName(), nullptr); // a file carries no stream info
    // The 0.3 s tone is 9300 frames, or about 30 rounds of 310.
    EXPECT_EQ(UpdateUntil(RTNET_IDLE), RTNET_IDLE);  // the entry ran out
    EXPECT_FALSE(FSOUND_IsPlaying(12));

    // Non-blocking: idle while opening, then playing.
    const i32 first = m_sound->OpenNetStream(path.c_str(), false);
    EXPECT_TRUE(first == RTNET_IDLE || first == RTNET_PLAYING) << first;
    EXPECT_EQ(UpdateUntil(RTNET_PLAYING), RTNET_PLAYING);
    EXPECT_EQ(m_sound->StopNetStream(), RTNET_IDLE);
    EXPECT_EQ(m_sound->UpdateNetStream(nullptr, nullptr), RTNET_IDLE);
}

TEST_F(SoundSystem, InternetStreamReachesPlayingWithNameAndTags)
{
    const std::string mp3 = (m_dir / "radio.mp3");
    ASSERT_TRUE(
        iotest::RunFfmpeg("-f lavfi -i sine=frequency=440:duration=5 -c:a libmp3lame " + mp3));
    iotest::IcyServer server(iotest::IcyServer::Mode::Serve, ReadBytes(mp3), "Loopback FM",
                             "Test Artist - Test Song", 2048);
    ASSERT_TRUE(server.Ok());

    i32 state = m_sound->OpenNetStream(server.Url().c_str(), false);
    bool sawInfo = false;
    qxtest::WaitUntil(
        [&]
        {
            // Both outputs start non-null, so a null seen after the round was written by the
            // update.
            void* info = reinterpret_cast<void*>(1);
            void* tags = reinterpret_cast<void*>(1);
            state = Round(&info, &tags);
            if (info)
            {
                // The info output is always the stream's record.
                const auto* record = static_cast<FSOUND_NETINFO*>(info);
                EXPECT_TRUE(record->status == FSOUND_STREAM_NET_CONNECTING ||
                            record->status == FSOUND_STREAM_NET_READY);
                // Tags come out only once the stream is ready; while it connects they are null
                // beside a valid record.
                EXPECT_EQ(tags, record->status == FSOUND_STREAM_NET_READY
                                    ? static_cast<void*>(record->tags)
                                    : nullptr);
                sawInfo = true;
            }
            // Idle ends the wait too, so a stream that failed is reported at once instead of after
            // the full patience.
            return state == RTNET_PLAYING || state == RTNET_IDLE;
        });
    ASSERT_EQ(state, RTNET_PLAYING);
    EXPECT_TRUE(sawInfo);
    EXPECT_STREQ(m_sound->GetNetStreamName(), "Loopback FM");

    bool titled = false;
    qxtest::WaitUntil(
        [&]
        {
            // The tags are looked at before each round, as the title may already be there. Leaving
            // the playing state also ends the loop, and the state check after it then fails.
            state = m_sound->GetNetStreamState();
            i32 count = 0;
            char** list = m_sound->GetNetTags(count);
            for (i32 t = 0; t < count; ++t)
                titled = titled || std::strcmp(list[t], "TITLE=Test Artist - Test Song") == 0;
            if (!titled && state == RTNET_PLAYING)
                Round();
            return titled || state != RTNET_PLAYING;
        });
    EXPECT_EQ(state, RTNET_PLAYING);
    EXPECT_TRUE(titled);
    EXPECT_EQ(m_sound->StopNetStream(), RTNET_IDLE);
    EXPECT_EQ(m_sound->GetNetStreamName(), nullptr);
}

TEST_F(SoundSystem, SilentServerTimesOutIntoIdle)
{
    iotest::IcyServer silent(iotest::IcyServer::Mode::Silent);
    ASSERT_TRUE(silent.Ok());
    // In milliseconds, the same figure as the lower bound checked below.
    m_sound->SetNetTimeout(300);
    EXPECT_EQ(m_sound->OpenNetStream(silent.Url().c_str(), false), RTNET_BUFFERING);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(UpdateUntil(RTNET_IDLE), RTNET_IDLE);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    EXPECT_EQ(m_sound->UpdateNetStream(nullptr, nullptr), RTNET_IDLE);
    EXPECT_EQ(m_sound->GetNetStreamName(), nullptr);
}

TEST_F(SoundSystem, UnreachableServerEndsIntoIdle)
{
    int port;
    {
        iotest::IcyServer gone(iotest::IcyServer::Mode::Silent);
        // The server exists only to supply a port number; after this scope it no longer listens
        // there.
        port = gone.Port();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    m_sound->OpenNetStream(url.c_str(), false);
    EXPECT_EQ(UpdateUntil(RTNET_IDLE), RTNET_IDLE);
    EXPECT_EQ(m_sound->OpenNetStream(url.c_str(), true), RTNET_OPEN_FAILED);
}
} // namespace
