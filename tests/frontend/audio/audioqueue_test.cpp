/*
 * Checks the steps of the sound path one at a time: frames waiting in a ring queue, stream blocks
 * filled from it, two levels mixed into one signed sample, and sound registers turned into levels.
 * Frames are filled with a single value, so one sample tells which frame it came from. The last
 * test reads its levels straight from TiaSound, without the queue.
 */
#include "audioqueue.h"
#include "emulatoraudio.h"
#include "hostsound.h"

#include "TiaSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace
{
constexpr i32 N = AudioFrameQueue::FRAME_SAMPLES;

std::array<u8, N> Frame(u8 value)
{
    std::array<u8, N> f;
    f.fill(value);
    return f;
}

TEST(AudioFrameQueue, StartsWithTenSilentFramesAheadOfThePushes)
{
    AudioFrameQueue q;
    EXPECT_EQ(q.Count(), 10);
    // LastSample follows the push side: it turns to 7 at once, though ten silent frames must still
    // be popped before that frame comes out.
    EXPECT_EQ(q.LastSample(), 0);
    ASSERT_TRUE(q.Push(Frame(7).data()));
    EXPECT_EQ(q.LastSample(), 7);
    std::array<u8, N> out{};
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_TRUE(q.Pop(out.data()));
        EXPECT_EQ(out, Frame(0)) << i;
    }
    ASSERT_TRUE(q.Pop(out.data()));
    EXPECT_EQ(out, Frame(7));
    EXPECT_FALSE(q.Pop(out.data()));
    EXPECT_EQ(q.Count(), 0);
}

TEST(AudioFrameQueue, APushIntoAFullQueueLeavesTheResetState)
{
    AudioFrameQueue q;
    for (int i = 10; i < 30; ++i)
        ASSERT_TRUE(q.Push(Frame(static_cast<u8>(i)).data())) << i;
    EXPECT_EQ(q.Count(), 30);
    // Ten silent frames and twenty pushed ones make 30, which is full. The refused push also
    // throws away what was queued, so the count falls back to ten silent frames and the last level
    // to 0.
    EXPECT_FALSE(q.Push(Frame(99).data()));
    EXPECT_EQ(q.Count(), 10);
    EXPECT_EQ(q.LastSample(), 0);
    std::array<u8, N> out{};
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_TRUE(q.Pop(out.data()));
        EXPECT_EQ(out, Frame(0)) << i; // the 31st frame was never stored
    }
    // The ring wraps: 29 more frames go in and come out in order.
    for (int i = 1; i <= 29; ++i)
        ASSERT_TRUE(q.Push(Frame(static_cast<u8>(i)).data()));
    for (int i = 1; i <= 29; ++i)
    {
        ASSERT_TRUE(q.Pop(out.data()));
        EXPECT_EQ(out[0], i);
    }
}

// With at least three frames queued, a consuming fill copies as many whole frames as fit the
// block; otherwise it pops none. Whatever is left takes the last pushed level: five frames and
// 1000 samples give one frame of 10s, then 50s up to the end.
TEST(StreamBlock, PopsWholeFramesOnlyWithThreeQueuedAndFillsTheRestWithTheLastLevel)
{
    struct Case
    {
        int pushed; // beyond the ten silent frames, after popping them
        i32 length;
        bool consume;
        int popped;
    };
    const Case cases[] = {
        {5, 1581, true, 3},  {2, 1581, true, 0}, {5, 1000, true, 1},
        {5, 1581, false, 0}, {3, 1581, true, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.pushed << " queued, " << c.length);
        AudioFrameQueue q;
        std::array<u8, N> sink{};
        // The ten silent frames go first, so that the count is exactly what the case pushes.
        while (q.Pop(sink.data()))
        {
        }
        for (int i = 1; i <= c.pushed; ++i)
            q.Push(Frame(static_cast<u8>(10 * i)).data());
        std::vector<u8> block(static_cast<size_t>(c.length), 0xEE);
        FillStreamBlock(q, block.data(), c.length, c.consume);
        EXPECT_EQ(q.Count(), c.pushed - c.popped);
        const u8 last = static_cast<u8>(10 * c.pushed);
        for (int f = 0; f < c.popped; ++f)
            EXPECT_EQ(block[static_cast<size_t>(f * N + N / 2)], 10 * (f + 1));
        const auto tail = block.begin() + c.popped * N;
        EXPECT_TRUE(std::all_of(tail, block.end(), [&](u8 b) { return b == last; }));
    }
}

// The sum of both levels is halved and rounded down: 65 gives 32, and 120 + 120 gives 120, which
// still fits a signed byte.
TEST(StreamSample, IsSignedWithSilenceAtZero)
{
    EXPECT_EQ(MixSample(0, 0), 0);
    EXPECT_EQ(MixSample(240, 0), 120);
    EXPECT_EQ(MixSample(120, 120), 120);
    EXPECT_EQ(MixSample(65, 0), 32);
    EXPECT_EQ(static_cast<i8>(MixSample(240, 0)), 120); // never wraps negative
}

TEST(HostSoundOutput, SoundRegistersReachTheirTiaAddresses)
{
    HostSoundOutput out;
    auto levels = [](u32 count)
    {
        std::vector<u8> s(count);
        TiaSound::Process(s.data(), count);
        return s;
    };
    // Channel 1 held at volume 8 (AUDC1 = 0): 64 in every sample.
    out.SetRegister(SOUND_AUDC1, 0);
    out.SetRegister(SOUND_AUDV1, 8);
    EXPECT_EQ(levels(8), std::vector<u8>(8, 64));
    // Channel 0: a pure tone (AUDC0 = 4) at divider 2 (AUDF0 = 1), volume 15 (120): two
    // samples up, two down, over channel 1's 64.
    out.SetRegister(SOUND_AUDC0, 4);
    out.SetRegister(SOUND_AUDF0, 1);
    out.SetRegister(SOUND_AUDV0, 15);
    const std::vector<u8> tone = levels(16);
    // Comparing samples two apart proves the two-up, two-down shape without fixing where in its
    // period the tone starts. The upper level is 120 + 64 = 184.
    for (size_t i = 0; i + 2 < tone.size(); ++i)
    {
        EXPECT_TRUE(tone[i] == 64 || tone[i] == 184) << i;
        EXPECT_NE(tone[i], tone[i + 2]) << i;
    }
    // Register 6 names nothing; AUDF1 (1) changes nothing while channel 1 is held.
    out.SetRegister(6, 0);
    out.SetRegister(SOUND_AUDF1, 9);
    out.SetRegister(SOUND_AUDV0, 0);
    EXPECT_EQ(levels(8), std::vector<u8>(8, 64));
}

} // namespace
