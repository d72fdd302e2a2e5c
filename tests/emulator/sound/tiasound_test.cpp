// The sound generator's waveforms, and the audio register writes of a running console.
#include "support/emumachine_console.h"

#include "SoundOutput.h"
#include "TiaRegister.h"
#include "TiaSound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using emumachine::Console;
using emumachine::LoadTestRom;

namespace
{
struct Write
{
    u32 index;
    u8 value;
    u32 cycles;
};

class RecordingOutput : public SoundOutput
{
public:
    void SetRegisterAt(u32 index, u8 value, u32 cycles) override
    {
        writes.push_back({index, value, cycles});
    }
    std::vector<Write> writes;
};

std::vector<u8> Samples(u32 count)
{
    std::vector<u8> out(count);
    TiaSound::Process(out.data(), count);
    return out;
}

class TiaSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TiaSound::Init(31000, 31000);
        // The first samples after Init wait for the sample counter to come round.
        Samples(300);
    }
};
} // namespace

TEST_F(TiaSoundTest, HeldChannelGivesItsVolumeAtOnce)
{
    TiaSound::SetRegister(0x19, 15);
    TiaSound::SetRegister(0x15, 0);
    for (u8 s : Samples(64))
        EXPECT_EQ(s, 120);
}

TEST_F(TiaSoundTest, PureToneAtDividerOneAlternatesEveryStep)
{
    TiaSound::SetRegister(0x17, 0);
    TiaSound::SetRegister(0x19, 15);
    TiaSound::SetRegister(0x15, 4);
    const std::vector<u8> s = Samples(64);
    for (size_t i = 1; i < s.size(); ++i)
    {
        EXPECT_TRUE(s[i] == 0 || s[i] == 120);
        EXPECT_NE(s[i], s[i - 1]) << i;
    }
}

TEST_F(TiaSoundTest, DivideByThreeModeReloadsEvery96Steps)
{
    TiaSound::SetRegister(0x19, 15);
    TiaSound::SetRegister(0x17, 31);
    TiaSound::SetRegister(0x15, 12);
    const std::vector<u8> s = Samples(96 * 8);
    std::vector<size_t> edges;
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i] != s[i - 1])
            edges.push_back(i);
    ASSERT_GE(edges.size(), 4u);
    for (size_t i = 1; i < edges.size(); ++i)
        EXPECT_EQ(edges[i] - edges[i - 1], 96u);
}

TEST_F(TiaSoundTest, DividerWriteLetsTheRunningPeriodFinish)
{
    TiaSound::SetRegister(0x19, 15);
    TiaSound::SetRegister(0x17, 9); // period 10
    TiaSound::SetRegister(0x15, 4);
    std::vector<u8> s = Samples(40);
    size_t sinceEdge = 0;
    for (size_t i = s.size() - 1; i > 0 && s[i] == s[i - 1]; --i)
        ++sinceEdge;
    TiaSound::SetRegister(0x17, 1); // period 2 from the next reload on
    s = Samples(30);
    // The old period of 10 ends first; then edges come every 2 steps.
    std::vector<size_t> edges;
    u8 last = s[0];
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i] != last)
        {
            edges.push_back(i);
            last = s[i];
        }
    ASSERT_GE(edges.size(), 3u);
    EXPECT_EQ(edges[0], 10 - 1 - sinceEdge);
    EXPECT_EQ(edges[1] - edges[0], 2u);
}

namespace
{
struct Waveform
{
    u8 control;
    std::vector<u8> first; // the samples from the first step on, as multiples of the volume
};

class Waveforms : public TiaSoundTest, public ::testing::WithParamInterface<Waveform>
{
};
} // namespace

// With AUDF0 = 0 every step reloads the divider and advances the poly5 index (from 0); the poly4
// index also starts at 0. Poly4 1101110000101 00, poly5 0010110011111000110111010100001, div31
// 1 at indexes 1 and 19.
TEST_P(Waveforms, FollowTheirTables)
{
    TiaSound::SetRegister(AUDC0, GetParam().control);
    TiaSound::SetRegister(AUDF0, 0);
    TiaSound::SetRegister(AUDV0, 15);
    const std::vector<u8>& first = GetParam().first;
    const std::vector<u8> s = Samples(static_cast<u32>(first.size()));
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(s[i], first[i] * 120) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Audc, Waveforms,
                         ::testing::Values(
                             // Poly4 on every step: entries 1, 2, ... 14, 0, 1.
                             Waveform{1, {1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1}},
                             // Poly4 stepped when div31 is set: at poly5 indexes 1 (entry 1) and 19
                             // (entry 2), then 1 again 31 steps on (entry 3).
                             Waveform{2, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                          1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
                             // Poly4 stepped when poly5 is set.
                             Waveform{3,
                                      {0, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1}},
                             // Poly5 itself, entries 1 to 30 and 0, then 1 again.
                             Waveform{9, {0, 1, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1,
                                          1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0}}),
                         [](const auto& test) { return std::to_string(test.param.control); });

TEST_F(TiaSoundTest, Poly9RepeatsEvery511Steps)
{
    // The poly9 table is random; its waveform has the table's period, and is neither the
    // poly4 nor the poly5 one.
    TiaSound::SetRegister(AUDC0, 8);
    TiaSound::SetRegister(AUDF0, 0);
    TiaSound::SetRegister(AUDV0, 15);
    const std::vector<u8> s = Samples(511 * 3);
    size_t ones = 0;
    bool period15 = true, period31 = true;
    for (size_t i = 0; i < 511 * 2; ++i)
    {
        ASSERT_EQ(s[i], s[i + 511]) << i;
        ASSERT_TRUE(s[i] == 0 || s[i] == 120) << i;
        ones += s[i] == 120;
        period15 = period15 && s[i] == s[i + 15];
        period31 = period31 && s[i] == s[i + 31];
    }
    EXPECT_GT(ones, 100u);
    EXPECT_LT(ones, 922u);
    EXPECT_FALSE(period15);
    EXPECT_FALSE(period31);
}

TEST_F(TiaSoundTest, BothChannelsInPhaseReach240AndOtherAddressesAreIgnored)
{
    TiaSound::SetRegister(0x15, 0);
    TiaSound::SetRegister(0x16, 0);
    TiaSound::SetRegister(0x19, 15);
    TiaSound::SetRegister(0x1A, 15);
    TiaSound::SetRegister(0x1B, 0);
    TiaSound::SetRegister(0x14, 3);
    for (u8 s : Samples(16))
        EXPECT_EQ(s, 240);
}

TEST(ConsoleSound, RegisterWritesReachTheOutputWithTheirSpacing)
{
    RecordingOutput output;
    Audv0WritesEnabled = 1;
    Console console(LoadTestRom("sound"), {}, &output);
    console.Run(3);
    output.writes.clear();
    console.Run(1);
    // Line 10 writes AUDC0 AUDF0 AUDV0 AUDC1 AUDV1 AUDF1, five cycles apart; the first comes one
    // 262-line frame after the previous frame's last.
    const std::vector<Write> expected = {
        {SOUND_AUDC0, 4, 262 * 76 - 25},
        {SOUND_AUDF0, 0, 5},
        {SOUND_AUDV0, 15, 5},
        {SOUND_AUDC1, 0, 5},
        {SOUND_AUDV1, 8, 5},
        {SOUND_AUDF1, 3, 5},
    };
    ASSERT_EQ(output.writes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(output.writes[i].index, expected[i].index) << i;
        EXPECT_EQ(output.writes[i].value, expected[i].value) << i;
        EXPECT_EQ(output.writes[i].cycles, expected[i].cycles) << i;
    }
}

TEST(ConsoleSound, DisabledAudv0WritesLeaveNoTrace)
{
    RecordingOutput output;
    Audv0WritesEnabled = 0;
    Console console(LoadTestRom("sound"), {}, &output);
    console.Run(3);
    output.writes.clear();
    console.Run(1);
    Audv0WritesEnabled = 1;
    ASSERT_EQ(output.writes.size(), 5u);
    EXPECT_EQ(output.writes[2].index, SOUND_AUDC1);
    // The dropped write does not move the stamp: AUDC1 comes 10 cycles after AUDF0.
    EXPECT_EQ(output.writes[2].cycles, 10u);
}

TEST(ConsoleSound, WritesDriveTheGeneratorIntoItsWaveform)
{
    struct Forward : SoundOutput
    {
        void SetRegister(u32 index, u8 value) override
        {
            static constexpr u32 kAddress[6] = {0x17, 0x18, 0x15, 0x16, 0x19, 0x1A};
            TiaSound::SetRegister(kAddress[index], value);
        }
    } output;
    Audv0WritesEnabled = 1;
    TiaSound::Init(31000, 31000);
    Console console(LoadTestRom("sound"), {}, &output);
    console.Run(2);
    Samples(527);
    // Channel 0 a square wave of 120, channel 1 held at 64.
    const std::vector<u8> s = Samples(527);
    for (size_t i = 1; i < s.size(); ++i)
    {
        EXPECT_TRUE(s[i] == 64 || s[i] == 184) << i;
        EXPECT_NE(s[i], s[i - 1]) << i;
    }
}
