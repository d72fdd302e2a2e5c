/*
 * Checks an implementation of the FMOD 3 calls (FSOUND and FMUSIC) by measuring the audio it
 * mixes. Most tests use the ManualMixer fixture, where no device is open and sound advances only
 * when the test calls Mix, so sample positions can be predicted exactly. Test data is built on the
 * spot: sample banks of constant levels, sine files, callback ramps and a local radio server. File
 * and net streams are decoded by workers in the background, so those tests use MixPaced or poll
 * with WaitUntil. The library's state is global, so a test that calls FSOUND_Init must be followed
 * by FSOUND_Close.
 */
#include <fmod/fmod.h>
#include <fmod/fmodoutput.h>

#include "support/base_tempdir.h"
#include "support/base_wait.h"
#include "support/io_audio.h"
#include "support/io_fsb3.h"
#include "support/io_httpserver.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{
using namespace std::chrono_literals;

// The mixer rate. Bank samples and user streams use the same rate, so one source frame becomes one
// output frame and the expected positions need no resampling.
constexpr int kRate = 31000;

// The mixer without an audio device: the test pulls the output.
class ManualMixer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Manual output is switched while the library is closed: before Init here, after Close in
        // TearDown.
        compat::fmod::SetManualOutput(true);
        // Sixteen channels, numbered 0 to 15.
        ASSERT_TRUE(FSOUND_Init(kRate, 16, 0));
    }
    void TearDown() override
    {
        FSOUND_Close();
        compat::fmod::SetManualOutput(false);
    }

    // Returns interleaved stereo: frame n is at out[2n] for the left side and out[2n + 1] for the
    // right, so the vector is twice as long as frames.
    static std::vector<std::int16_t> Mix(int frames)
    {
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
        compat::fmod::MixOutput(out.data(), frames);
        return out;
    }

    // Mixes in short steps, each once the decoding workers have that much ready, so that what
    // is heard does not depend on how fast they run.
    static std::vector<std::int16_t> MixPaced(int frames)
    {
        std::vector<std::int16_t> all;
        // 1550 frames, a twentieth of a second; half a second takes ten rounds. The last round is
        // cut to what remains, so the total is exactly the number of frames asked for.
        const int step = kRate / 20;
        for (int done = 0; done < frames; done += step)
        {
            EXPECT_TRUE(compat::fmod::AwaitStreams(step, qxtest::kPatienceSeconds));
            const auto part = Mix(std::min(step, frames - done));
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }

    // Starts a channel that was played paused.
    static void WaitForSound(int channel) { FSOUND_SetPaused(channel, 0); }

    qxtest::TempDir m_dir;
};

std::vector<std::uint8_t> Constant8(std::uint8_t value, std::size_t n)
{
    return std::vector<std::uint8_t>(n, value);
}

// Little-endian frames, left before right, four bytes each. -8192 is 0xE000 and becomes the bytes
// 0x00, 0xE0.
std::vector<std::uint8_t> Constant16Stereo(std::int16_t left, std::int16_t right, std::size_t n)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < n; ++i)
    {
        for (std::int16_t v : {left, right})
        {
            out.push_back(static_cast<std::uint8_t>(v));
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
        }
    }
    return out;
}

// Three samples of 1000 frames in different formats, each at a level of its own, so that playing
// the wrong sample or misreading its format shows in the output. Unsigned 8-bit is centred on 128,
// so 192 means 64 / 128 = +0.5; signed, -32 / 128 gives -0.25.
std::vector<iotest::Fsb3Sample> ThreeSamples()
{
    iotest::Fsb3Sample a;
    a.name = "half up";
    a.frequency = kRate;
    a.data = Constant8(128 + 64, 1000); // unsigned 8-bit: +0.5
    iotest::Fsb3Sample b;
    b.name = "stereo";
    b.mode = 0x10 | 0x40 | 0x100;
    b.channels = 2;
    b.frequency = kRate;
    b.data = Constant16Stereo(8192, -8192, 1000); // +0.25 / -0.25
    iotest::Fsb3Sample c;
    c.name = "signed";
    c.mode = 0x08 | 0x20 | 0x100;
    c.frequency = kRate;
    c.data = Constant8(static_cast<std::uint8_t>(-32), 1000); // -0.25
    return {a, b, c};
}

TEST_F(ManualMixer, BankPlaysTheSampleAskedForAtItsLevel)
{
    const std::string path = (m_dir / "bank.fsb");
    ASSERT_TRUE(iotest::WriteFile(path, iotest::MakeFsb3(ThreeSamples())));
    FMUSIC_MODULE* bank = FMUSIC_LoadSong(path.c_str());
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(FMUSIC_GetNumSamples(bank), 3);
    // Valid indices are 0 to 2; one past the end gives null, not a clamped sample.
    EXPECT_EQ(FMUSIC_GetSample(bank, 3), nullptr);

    const struct
    {
        int index;
        double left;
        double right;
    } cases[] = {{0, 0.5, 0.5}, {1, 0.25, -0.25}, {2, -0.25, -0.25}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        ASSERT_EQ(FSOUND_PlaySound(15, FMUSIC_GetSample(bank, c.index)), 15);
        const auto out = Mix(100);
        // Indices 100 and 101 are the two sides of frame 50, well inside the 1000-frame sample.
        EXPECT_NEAR(out[100] / 32767.0, c.left, 0.01);
        EXPECT_NEAR(out[101] / 32767.0, c.right, 0.01);
        // Frees the channel, so the next case is heard alone.
        FSOUND_StopSound(15);
    }
    EXPECT_TRUE(FMUSIC_FreeSong(bank));
}

TEST_F(ManualMixer, SampleEndsUnlessItLoops)
{
    auto samples = ThreeSamples();
    samples[1].mode |= 0x2; // loop normal over the whole sample
    // The loop end is the last frame played, not one past it: 999 for 1000 frames.
    samples[1].loopEnd = 999;
    const std::string path = (m_dir / "bank.fsb");
    ASSERT_TRUE(iotest::WriteFile(path, iotest::MakeFsb3(samples, 0x00030000)));
    FMUSIC_MODULE* bank = FMUSIC_LoadSong(path.c_str());
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(FSOUND_PlaySound(3, FMUSIC_GetSample(bank, 0)), 3);
    ASSERT_EQ(FSOUND_PlaySound(4, FMUSIC_GetSample(bank, 1)), 4);
    // Sample 0 ends after 1000 frames. At frame 2400 the stereo sample is in its third pass, so
    // the left side holds 0.25 alone; with both still sounding it would be 0.75.
    const auto out = Mix(2500);
    EXPECT_FALSE(FSOUND_IsPlaying(3));
    EXPECT_TRUE(FSOUND_IsPlaying(4));
    EXPECT_NEAR(out[2400 * 2] / 32767.0, 0.25, 0.01); // only the looping stereo sample is left
}

TEST_F(ManualMixer, BasicHeadersTakeTheFirstSamplesFormat)
{
    // Both samples share one format and differ only in data and length, since a basic header
    // leaves the second one to take its format from the first.
    auto samples = ThreeSamples();
    samples[1] = samples[0];
    samples[1].data = Constant8(128 - 64, 300); // -0.5, shorter
    samples.pop_back();
    const std::string path = (m_dir / "basic.fsb");
    ASSERT_TRUE(iotest::WriteFile(path, iotest::MakeFsb3(samples, 0x00030001, true)));
    FMUSIC_MODULE* bank = FMUSIC_LoadSong(path.c_str());
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(FMUSIC_GetNumSamples(bank), 2);
    ASSERT_EQ(FSOUND_PlaySound(0, FMUSIC_GetSample(bank, 1)), 0);
    const auto out = Mix(400);
    // Index 200 is frame 100, inside the 300 frames; frame 350 on the next line is past the end
    // and must be silent, which shows that the second sample kept its own length.
    EXPECT_NEAR(out[200] / 32767.0, -0.5, 0.01);
    EXPECT_EQ(out[350 * 2], 0);
}

TEST_F(ManualMixer, UnreadableBanksLoadAsNoBank)
{
    const auto good = iotest::MakeFsb3(ThreeSamples());
    auto adpcm = ThreeSamples();
    adpcm[2].mode = 0x400000 | 0x20;
    // Takes the bytes by value and returns the changed copy, so good stays intact and a patched
    // case differs from a valid bank in one field only.
    auto put32 = [](std::vector<std::uint8_t> v, std::size_t at, std::uint32_t x)
    {
        std::memcpy(&v[at], &x, 4);
        return v;
    };
    // The patched offsets are in the file header up to 16 and in the first sample's header from 24
    // on. For "data past the end" the data size is set to the size of the whole file, which can't
    // fit once the headers are counted too. "Truncated" leaves the headers alone and drops the
    // last ten bytes they promise.
    const struct
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"signature", put32(good, 0, 0x34425346)},
        {"negative count", put32(good, 4, 0xFFFFFFFF)},
        {"headers past the end", put32(good, 8, 100000)},
        {"data past the end", put32(good, 12, static_cast<std::uint32_t>(good.size()))},
        {"version", put32(good, 16, 0x00020000)},
        {"own header size too small", put32(good, 24, 60)},
        {"sample longer than the data", put32(good, 24 + 36, 5000)},
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 10)},
        {"codec", iotest::MakeFsb3(adpcm)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = (m_dir / "bad.fsb");
        ASSERT_TRUE(iotest::WriteFile(path, c.bytes));
        EXPECT_EQ(FMUSIC_LoadSong(path.c_str()), nullptr);
    }
    // A file that doesn't exist gives the same null as a damaged one.
    EXPECT_EQ(FMUSIC_LoadSong((m_dir / "missing.fsb").c_str()), nullptr);
}

TEST_F(ManualMixer, BankPathWithBackslashesAndOtherCase)
{
    ASSERT_EQ(::mkdir((m_dir / "Audio").c_str(), 0755), 0);
    ASSERT_TRUE(iotest::WriteFile((m_dir / "Audio/QX_SFX.fsb"), iotest::MakeFsb3(ThreeSamples())));
    // The file is Audio/QX_SFX.fsb. On a case-sensitive file system it is found only if the loader
    // converts the separators and matches both the folder and the file name without regard to
    // case.
    const std::string gamePath = m_dir.path() + "\\audio\\qx_sfx.fsb";
    FMUSIC_MODULE* bank = FMUSIC_LoadSong(gamePath.c_str());
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(FMUSIC_GetNumSamples(bank), 3);
}

TEST_F(ManualMixer, ChannelsReservePauseAndVolume)
{
    const std::string path = (m_dir / "bank.fsb");
    ASSERT_TRUE(iotest::WriteFile(path, iotest::MakeFsb3(ThreeSamples())));
    FMUSIC_MODULE* bank = FMUSIC_LoadSong(path.c_str());
    ASSERT_NE(bank, nullptr);
    FSOUND_SAMPLE* half = FMUSIC_GetSample(bank, 0);

    // With 0 to 2 reserved, FSOUND_FREE must skip them and pick 3, the lowest channel left.
    for (int c = 0; c < 3; ++c)
        ASSERT_TRUE(FSOUND_SetReserved(c, 1));
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, half), 3);
    FSOUND_StopSound(3);

    ASSERT_EQ(FSOUND_PlaySound(1, half), 1); // a reserved channel can be named
    // Volume runs from 0 to 255: 51 is a fifth, so the 0.5 sample is heard at 0.1.
    FSOUND_SetVolume(1, 51);
    EXPECT_NEAR(Mix(10)[10] / 32767.0, 0.5 * 51 / 255, 0.005);
    FSOUND_SetPaused(1, 1);
    EXPECT_EQ(Mix(10)[10], 0);
    // A paused channel is silent but still counts as playing; only stopping it ends that.
    EXPECT_TRUE(FSOUND_IsPlaying(1));
    FSOUND_SetPaused(1, 0);
    EXPECT_NE(Mix(10)[10], 0);
    EXPECT_TRUE(FSOUND_StopSound(1));
    EXPECT_FALSE(FSOUND_IsPlaying(1));
    EXPECT_FALSE(FSOUND_SetVolume(16, 10)); // past the last channel
}

// What FillRamp saw on its calls. With a real device the callback runs on another thread, hence
// the lock. next carries the ramp over from one block to the next, so a lost or repeated block
// shows as a jump in the output.
struct BlockLog
{
    std::mutex lock;
    std::vector<int> lengths;
    std::vector<std::thread::id> threads;
    std::uint8_t next = 0;
};
BlockLog g_log;

// Stream callback: writes a ramp that climbs by param per byte and wraps at 256, and logs the
// block's length and thread. It returns 1 so that the stream goes on.
signed char FillRamp(FSOUND_STREAM*, void* buffer, int length, int param)
{
    std::lock_guard<std::mutex> guard(g_log.lock);
    g_log.lengths.push_back(length);
    g_log.threads.push_back(std::this_thread::get_id());
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    for (int i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(g_log.next++ * param);
    return 1;
}

// The log is shared between tests, so this has to run before a stream with FillRamp starts;
// otherwise the ramp wouldn't begin at 0.
void ResetLog()
{
    std::lock_guard<std::mutex> guard(g_log.lock);
    g_log.lengths.clear();
    g_log.threads.clear();
    g_log.next = 0;
}

TEST_F(ManualMixer, UserStreamIsPulledInWholeBlocks)
{
    ResetLog();
    // The length is in bytes. The format is unsigned 8-bit mono, so a block is also 1581 frames.
    FSOUND_STREAM* s = FSOUND_Stream_Create(FillRamp, 1581, 0xA8, kRate, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(FSOUND_Stream_GetLength(s), 1581);
    ASSERT_EQ(FSOUND_Stream_PlayEx(14, s, nullptr, 1), 14);
    EXPECT_EQ(Mix(100)[0], 0); // paused: nothing pulled yet
    EXPECT_TRUE(g_log.lengths.empty());
    FSOUND_SetPaused(14, 0);

    std::vector<std::int16_t> all;
    for (int i = 0; i < 7; ++i)
    {
        const auto part = Mix(1000);
        all.insert(all.end(), part.begin(), part.end());
    }
    // 7000 / 1581 is 4.4, so the fifth block is begun but not used up. The callback always gets
    // the full block length, however many frames a Mix asks for.
    EXPECT_EQ(g_log.lengths, std::vector<int>(5, 1581)); // 7000 frames need five blocks
    for (int i = 0; i < 7000; i += 97)
    {
        // The ramp byte at frame i is i modulo 256, centred on 128 and widened to 16 bits: frame
        // 97 gives -31 * 256 = -7936. Steps of 97 check points all over the ramp and in all five
        // blocks.
        const int expected = static_cast<std::uint8_t>(i) - 128;
        ASSERT_NEAR(all[i * 2], expected * 256, 2) << i;
        ASSERT_EQ(all[i * 2], all[i * 2 + 1]);
    }
    EXPECT_TRUE(FSOUND_Stream_Stop(s));
    EXPECT_FALSE(FSOUND_IsPlaying(14));
    EXPECT_TRUE(FSOUND_Stream_Close(s));
    // A closed handle is no longer known, so closing it again fails.
    EXPECT_FALSE(FSOUND_Stream_Close(s));
}

// How many more blocks FillUntilDone lets through; a test sets it before playing.
int g_blocksLeft = 0;

// Fills the block even when it returns 0. That makes an ending block loud if it is played by
// mistake.
signed char FillUntilDone(FSOUND_STREAM*, void* buffer, int length, int)
{
    std::memset(buffer, 255, static_cast<std::size_t>(length));
    return g_blocksLeft-- > 0 ? 1 : 0;
}

TEST_F(ManualMixer, UserStreamEndsWhenItsCallbackSaysSo)
{
    g_blocksLeft = 2;
    FSOUND_STREAM* s = FSOUND_Stream_Create(FillUntilDone, 1000, 0xA8, kRate, 0);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(FSOUND_Stream_Play(14, s), 14);
    // The callback returns 1, 1, then 0, so two blocks of 1000 frames are heard. Frame 1999 is at
    // (255 - 128) * 256 = 32512; frame 2000 belongs to the refused block and must be silent.
    const auto out = Mix(3000);
    EXPECT_GT(out[1999 * 2], 30000);
    EXPECT_EQ(out[2000 * 2], 0);
    EXPECT_FALSE(FSOUND_IsPlaying(14));

    g_blocksLeft = 1; // a stopped stream plays again from a fresh block
    ASSERT_TRUE(FSOUND_Stream_Stop(s));
    ASSERT_EQ(FSOUND_Stream_Play(14, s), 14);
    EXPECT_GT(Mix(10)[0], 30000);
    FSOUND_Stream_Close(s);
}

// Doesn't use the fixture, because here an SDL audio device has to pull the stream by itself. The
// callback must run on a thread other than the test's.
TEST(AudioDevice, UserStreamIsPulledOnTheAudioThread)
{
    ResetLog();
    ::setenv("SDL_AUDIODRIVER", "dummy", 0); // headless unless the caller chose a driver
    ASSERT_TRUE(FSOUND_Init(kRate, 16, 0)) << SDL_GetError();
    FSOUND_STREAM* s = FSOUND_Stream_Create(FillRamp, 1581, 0xA8, kRate, 40);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(FSOUND_Stream_Play(14, s), 14);
    qxtest::WaitUntil(
        []
        {
            std::lock_guard<std::mutex> guard(g_log.lock);
            return g_log.lengths.size() >= 3;
        });
    // The stream and the library are closed before the log is checked. The lock is taken only
    // afterwards: FillRamp needs the same lock, so holding it while closing could block a callback
    // that is still running.
    FSOUND_Stream_Close(s);
    FSOUND_Close();
    std::lock_guard<std::mutex> guard(g_log.lock);
    ASSERT_GE(g_log.lengths.size(), 3u);
    for (std::size_t i = 0; i < g_log.lengths.size(); ++i)
    {
        EXPECT_EQ(g_log.lengths[i], 1581);
        EXPECT_NE(g_log.threads[i], std::this_thread::get_id());
    }
}

TEST_F(ManualMixer, FileStreamsOfSeveralFormatsPlayAtTheirPitchAndVolume)
{
    const std::string wav = (m_dir / "tone.wav");
    // 44100 Hz on purpose, unlike the mixer's 31000. Without resampling the 1000 Hz tone would
    // come out near 703 Hz, far outside the tolerance of 5.
    ASSERT_TRUE(iotest::WriteWav16(wav, 44100, 1, iotest::Sine(44100, 1000.0, 1.5, 0.8)));
    ASSERT_TRUE(iotest::RunFfmpeg("-i " + wav + " -c:a libvorbis " + (m_dir / "tone.ogg")));
    ASSERT_TRUE(iotest::RunFfmpeg("-i " + wav + " -c:a libmp3lame " + (m_dir / "tone.mp3")));
    for (const char* name : {"tone.wav", "tone.ogg", "tone.mp3"})
    {
        SCOPED_TRACE(name);
        FSOUND_STREAM* s = FSOUND_Stream_Open((m_dir / name).c_str(), FSOUND_LOOP_OFF, 0, 0);
        ASSERT_NE(s, nullptr);
        // Played paused, so the volume is already set when the first frame is heard.
        const int channel = FSOUND_Stream_PlayEx(13, s, nullptr, 1);
        ASSERT_EQ(channel, 13);
        FSOUND_SetVolume(13, 128);
        WaitForSound(13);
        const auto out = MixPaced(kRate / 2);
        EXPECT_NEAR(iotest::CrossingFrequency(out, kRate, 0), 1000.0, 5.0);
        // 0.8 * 128 / 255 is about 0.40. It is measured on the right side, while the pitch is
        // taken from the left, so the mono file has to reach both.
        EXPECT_NEAR(iotest::PeakLevel(out, 1), 0.8 * 128 / 255, 0.03);
        EXPECT_TRUE(FSOUND_Stream_Close(s));
    }
}

TEST_F(ManualMixer, FileStreamLoopsOnlyWhenAsked)
{
    const std::string wav = (m_dir / "short.wav");
    ASSERT_TRUE(iotest::WriteWav16(wav, kRate, 1, iotest::Sine(kRate, 500.0, 0.2, 0.5)));
    for (unsigned int mode : {FSOUND_LOOP_OFF, FSOUND_LOOP_NORMAL})
    {
        SCOPED_TRACE(mode);
        FSOUND_STREAM* s = FSOUND_Stream_Open(wav.c_str(), mode, 0, 0);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(FSOUND_Stream_Play(13, s), 13);
        WaitForSound(13);
        const auto out = MixPaced(kRate / 2);
        // The last 2000 values, which are frames 14500 to 15499. The file has 6200 frames: played
        // once it is long over by then, looped it is in its third pass.
        const std::vector<std::int16_t> tail(out.begin() + kRate / 2 * 2 - 2000, out.end());
        if (mode == FSOUND_LOOP_OFF)
        {
            EXPECT_FALSE(FSOUND_IsPlaying(13));
            EXPECT_EQ(iotest::PeakLevel(tail, 0), 0.0);
        }
        else
        {
            EXPECT_TRUE(FSOUND_IsPlaying(13));
            EXPECT_GT(iotest::PeakLevel(tail, 0), 0.4);
        }
        FSOUND_Stream_Close(s);
    }
}

TEST_F(ManualMixer, FileStreamFromAnOffsetAndLength)
{
    const std::string wav = (m_dir / "tone.wav");
    ASSERT_TRUE(iotest::WriteWav16(wav, kRate, 1, iotest::Sine(kRate, 1000.0, 0.5, 0.5)));
    std::vector<std::uint8_t> bytes;
    {
        std::FILE* f = std::fopen(wav.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(static_cast<std::uint8_t>(c));
        std::fclose(f);
    }
    // Three foreign bytes in front of the WAV data, so it is readable only when the open call is
    // told to start at offset 3.
    std::vector<std::uint8_t> prefixed(bytes.size() + 3, 'x');
    std::copy(bytes.begin(), bytes.end(), prefixed.begin() + 3);
    const std::string bla = (m_dir / "station.bla");
    ASSERT_TRUE(iotest::WriteFile(bla, prefixed));
    FSOUND_STREAM* s = FSOUND_Stream_Open(bla.c_str(), 0x150, 3, static_cast<int>(bytes.size()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(FSOUND_Stream_GetOpenState(s), 0);
    EXPECT_EQ(FSOUND_Stream_Net_GetInfo(s), nullptr); // a file is not an internet stream
    ASSERT_EQ(FSOUND_Stream_Play(12, s), 12);
    WaitForSound(12);
    EXPECT_NEAR(iotest::CrossingFrequency(MixPaced(kRate / 4), kRate, 0), 1000.0, 5.0);
    FSOUND_Stream_Close(s);

    EXPECT_EQ(FSOUND_Stream_Open(bla.c_str(), 0x150, 0, 0), nullptr); // the prefix hides the format
    EXPECT_EQ(FSOUND_Stream_Open((m_dir / "missing.wav").c_str(), 0x150, 0, 0), nullptr);
}

TEST_F(ManualMixer, NonBlockingOpenReportsItsState)
{
    const std::string wav = (m_dir / "tone.wav");
    ASSERT_TRUE(iotest::WriteWav16(wav, kRate, 1, iotest::Sine(kRate, 1000.0, 0.5, 0.5)));
    // A non-blocking open returns a handle even for a file that doesn't exist; the outcome shows
    // only in the open state. -2 means still opening, 0 ready, -3 failed.
    FSOUND_STREAM* good = FSOUND_Stream_Open(wav.c_str(), 0x150 | FSOUND_NONBLOCKING, 0, 0);
    FSOUND_STREAM* bad =
        FSOUND_Stream_Open((m_dir / "missing.ogg").c_str(), 0x150 | FSOUND_NONBLOCKING, 0, 0);
    ASSERT_NE(good, nullptr);
    ASSERT_NE(bad, nullptr);
    int goodState = -2;
    int badState = -2;
    qxtest::WaitUntil(
        [&]
        {
            goodState = FSOUND_Stream_GetOpenState(good);
            badState = FSOUND_Stream_GetOpenState(bad);
            return goodState != -2 && badState != -2;
        });
    EXPECT_EQ(goodState, 0);
    EXPECT_EQ(badState, -3);
    EXPECT_EQ(FSOUND_Stream_Play(12, bad), -1);
    // A handle whose open failed still has to be closed.
    FSOUND_Stream_Close(good);
    FSOUND_Stream_Close(bad);
    EXPECT_EQ(FSOUND_Stream_GetOpenState(nullptr), -1);
}

TEST_F(ManualMixer, NetStreamBuffersPlaysAndReportsTags)
{
    const std::string mp3 = (m_dir / "radio.mp3");
    ASSERT_TRUE(iotest::RunFfmpeg(
        "-f lavfi -i sine=frequency=440:duration=4 -ar 44100 -c:a libmp3lame " + mp3));
    std::vector<std::uint8_t> body;
    {
        std::FILE* f = std::fopen(mp3.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        int c;
        while ((c = std::fgetc(f)) != EOF)
            body.push_back(static_cast<std::uint8_t>(c));
        std::fclose(f);
    }
    iotest::IcyServer server(iotest::IcyServer::Mode::Serve, body, "Test Radio", "Hello World",
                             2048);
    ASSERT_TRUE(server.Ok());
    // Set before the stream is opened, so that the open below works with these buffer settings.
    ASSERT_TRUE(FSOUND_Stream_Net_SetBufferProperties(72000, 70, 80));

    FSOUND_STREAM* s = FSOUND_Stream_Open(server.Url().c_str(), 0x150 | FSOUND_NONBLOCKING, 0, 0);
    ASSERT_NE(s, nullptr);
    FSOUND_NETINFO* info = FSOUND_Stream_Net_GetInfo(s);
    ASSERT_NE(info, nullptr);
    qxtest::WaitUntil(
        [&]
        {
            // Fetched again on each poll, so the test reads the current state and not that of an
            // earlier call. ERROR ends the wait too, so a failed connection is reported at once
            // and not after the full timeout.
            info = FSOUND_Stream_Net_GetInfo(s);
            return info->status == FSOUND_STREAM_NET_READY ||
                   info->status == FSOUND_STREAM_NET_ERROR;
        });
    ASSERT_EQ(info->status, FSOUND_STREAM_NET_READY);
    EXPECT_STREQ(info->name, "Test Radio");
    EXPECT_EQ(FSOUND_Stream_GetOpenState(s), 0);
    ASSERT_EQ(FSOUND_Stream_PlayEx(12, s, nullptr, 0), 12);
    const auto out = MixPaced(kRate / 4);
    EXPECT_NEAR(iotest::CrossingFrequency(out, kRate, 0), 440.0, 5.0);
    EXPECT_TRUE(FSOUND_IsPlaying(12));

    bool titled = false;
    qxtest::WaitUntil(
        [&]
        {
            info = FSOUND_Stream_Net_GetInfo(s);
            for (int t = 0; t < info->numTags; ++t)
                titled = titled || std::strcmp(info->tags[t], "TITLE=Hello World") == 0;
            // The title travels inside the stream, so the test keeps consuming audio, 620 frames
            // per poll, to let the stream move on to the data that carries it.
            if (!titled)
                Mix(kRate / 50);
            return titled;
        });
    EXPECT_TRUE(titled);
    EXPECT_TRUE(FSOUND_Stream_Close(s));
}

TEST_F(ManualMixer, NetStreamToAClosedPortReportsAnError)
{
    int port;
    {
        // The server exists only inside this block. It picks a port and gives it up again, which
        // leaves a port number nobody should be listening on.
        iotest::IcyServer gone(iotest::IcyServer::Mode::Silent);
        ASSERT_TRUE(gone.Ok());
        port = gone.Port();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    FSOUND_STREAM* s = FSOUND_Stream_Open(url.c_str(), 0x150 | FSOUND_NONBLOCKING, 0, 0);
    ASSERT_NE(s, nullptr);
    int status = FSOUND_STREAM_NET_CONNECTING;
    qxtest::WaitUntil(
        [&]
        {
            status = FSOUND_Stream_Net_GetInfo(s)->status;
            return status == FSOUND_STREAM_NET_ERROR;
        });
    EXPECT_EQ(status, FSOUND_STREAM_NET_ERROR);
    EXPECT_EQ(FSOUND_Stream_GetOpenState(s), -3);
    FSOUND_Stream_Close(s);
    // Without the non-blocking flag there is no handle on which to report the error, so the open
    // itself returns null.
    EXPECT_EQ(FSOUND_Stream_Open(url.c_str(), 0x150, 0, 0), nullptr); // blocking open fails
}

TEST_F(ManualMixer, ClosingAStreamThatIsStillConnectingDoesNotWait)
{
    iotest::IcyServer silent(iotest::IcyServer::Mode::Silent);
    ASSERT_TRUE(silent.Ok());
    FSOUND_STREAM* s = FSOUND_Stream_Open(silent.Url().c_str(), 0x150 | FSOUND_NONBLOCKING, 0, 0);
    ASSERT_NE(s, nullptr);
    // Waits until the server has seen the connection. Closing earlier might hit the stream before
    // its attempt had begun, and the test would no longer cover an open in progress.
    ASSERT_TRUE(qxtest::WaitUntil([&] { return silent.Connections() != 0; }));
    EXPECT_EQ(FSOUND_Stream_Net_GetInfo(s)->status, FSOUND_STREAM_NET_CONNECTING);
    EXPECT_EQ(FSOUND_Stream_GetOpenState(s), -2);
    EXPECT_TRUE(FSOUND_Stream_Close(s)); // interrupts the connection attempt
}

// No fixture and no FSOUND_Init, so the calls meet a closed library. Pointers come back null,
// channel numbers as -1 and flags as false. This relies on earlier tests in the same process
// having called FSOUND_Close.
TEST(Uninitialised, CallsFailCleanly)
{
    EXPECT_EQ(FSOUND_Stream_Create(FillRamp, 100, 0xA8, kRate, 0), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_UNINITIALIZED);
    EXPECT_EQ(FMUSIC_LoadSong("whatever.fsb"), nullptr);
    EXPECT_EQ(FSOUND_PlaySound(0, nullptr), -1);
    EXPECT_FALSE(FSOUND_IsPlaying(0));
    EXPECT_FALSE(FSOUND_SetVolume(0, 10));
}
} // namespace
