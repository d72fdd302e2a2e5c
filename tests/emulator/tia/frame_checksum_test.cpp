// Whole frames of every test program, with both processor variants, pinned by an MD5 over the
// pictures, line counts, collision latches and console RAM of a run. The digests were recorded
// from the straightforward renderer; a faster one must draw and latch exactly the same.
#include "support/emumachine_console.h"

#include "Md5.h"
#include "RiotRam.h"
#include "TIA.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using emumachine::Console;
using emumachine::LoadTestRom;

namespace
{
// One run to pin: the program, its settings, the events set before the first frame, the number of
// frames and the digest expected from both processor variants. The pointers are not owned; the
// table below fills them with string literals, which outlive every copy of a case.
struct ChecksumCase
{
    const char* name;
    const char* program;
    emumachine::Properties properties;
    std::vector<std::pair<i32, i32>> events;
    int frames;
    const char* md5;
};

// GoogleTest finds this overload through the argument's type and prints the case by name when a
// test fails.
void PrintTo(const ChecksumCase& c, std::ostream* os)
{
    *os << c.name;
}

class FrameChecksum
    : public ::testing::TestWithParam<std::tuple<ChecksumCase, const char* /* variant */>>
{
};

// Appends a picture, line count, latches and RAM for each frame, then hashes the whole record
// once. A mismatch therefore shows that something in the run differed, but not which frame or
// part. The order and size of the fields belong to the digest: changing either invalidates every
// recorded value.
std::string RunDigest(const ChecksumCase& c, const char* variant)
{
    emumachine::Properties properties = c.properties;
    // The case is const, so the variant is added to a copy of its properties.
    properties.push_back({"Emulation.CPU", variant});
    Console console(LoadTestRom(c.program), properties);
    for (const auto& [event, value] : c.events)
        console.events().Set(event, value);
    std::vector<u8> record;
    for (int frame = 0; frame < c.frames; ++frame)
    {
        // Frames run one at a time because every one is sampled; a single Run(c.frames) would
        // leave only the last to record.
        console.Run(1);
        // Fetched again after each Run and copied at once, so the record does not depend on which
        // buffer holds the picture.
        const u8* data = console.frames().CurrentFrame();
        record.insert(record.end(), data,
                      data + console.frames().Width() * console.frames().Height());
        const u32 lines = console.frames().Scanlines();
        const u16 latches = console.machine().Tia().Collisions();
        // Split by hand, low byte first, so the digest does not depend on the host's byte order:
        // 262 lines (0x0106) are stored as 06 01. Line count bits above the sixteenth are dropped.
        record.insert(record.end(), {static_cast<u8>(lines), static_cast<u8>(lines >> 8),
                                     static_cast<u8>(latches), static_cast<u8>(latches >> 8)});
        // The sizeof covers the whole RAM only while RiotRam is declared as an array.
        record.insert(record.end(), RiotRam, RiotRam + sizeof(RiotRam));
    }
    // The cast has ample room: the pictures of 40 frames at 141 by 250 come to 1,410,000 bytes.
    return Md5Hex(record.data(), static_cast<u32>(record.size()));
}
} // namespace

TEST_P(FrameChecksum, StaysAsRecorded)
{
    const auto& [c, variant] = GetParam();
    // The left side is a std::string, so this compares text, not pointers; the digests in the
    // table must match Md5Hex in letter case too.
    EXPECT_EQ(RunDigest(c, variant), c.md5);
}

// Combine runs every case with both variants against the same digest, so Low and High must also
// agree with each other. Test names join case and variant, as in KernelLow, so case names must
// stay unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Programs, FrameChecksum,
    ::testing::Combine(
        ::testing::Values(
            ChecksumCase{"Kernel", "kernel", {}, {}, 12, "f1330ca2f791ca16d88448afab0ecd81"},
            ChecksumCase{"KernelNarrowLowWindow",
                         "kernel",
                         {{"Display.XStart", "11"},
                          {"Display.Width", "141"},
                          {"Display.YStart", "30"},
                          {"Display.Height", "250"}},
                         {},
                         6,
                         "db0ce7f8a785f6e324e6e102322d0327"},
            ChecksumCase{"Mixer", "mixer", {}, {}, 24, "cbf8288c752fafe1515bfc70caefb1e4"},
            ChecksumCase{"MixerNarrowNoHmoveBlanks",
                         "mixer",
                         {{"Display.XStart", "5"},
                          {"Display.Width", "150"},
                          {"Emulation.HmoveBlanks", "No"}},
                         {},
                         24,
                         "3cc668eebae321007263951bdb2738e3"},
            ChecksumCase{"Playfield", "playfield", {}, {}, 4, "12b796af9a78ce4cb3e531d0563646f2"},
            ChecksumCase{"Objects", "objects", {}, {}, 4, "b9ec471ab060009982995b69d7078589"},
            ChecksumCase{"ObjectsNoHmoveBlanks",
                         "objects",
                         {{"Emulation.HmoveBlanks", "No"}},
                         {},
                         4,
                         "baf78b6d5e86b55b1548ae235d95a00f"},
            ChecksumCase{"Collisions", "collisions", {}, {}, 4, "733c7a2f02dc9e01d198262d84d38c10"},
            ChecksumCase{"Vdel", "vdel", {}, {}, 4, "27374711764414c5fc6e39b233a562a6"},
            ChecksumCase{"F8", "f8", {}, {}, 4, "2440a8df3084ee67edcb77860b41887e"},
            ChecksumCase{"F6sc", "f6sc", {}, {}, 4, "1fbc34b0d8f6e28e4195d727c809c63c"},
            ChecksumCase{"Riot", "riot", {}, {}, 4, "39e76d38be7b01ec0a86ba7ae8faf80d"},
            ChecksumCase{"Pal",
                         "pal",
                         {{"Display.Format", "PAL"}},
                         {},
                         6,
                         "ce95228cae750ab15baa2eddb4444fdc"},
            ChecksumCase{"Paddle",
                         "paddle",
                         {{"Controller.Left", "Paddles"}},
                         {{EventId::PaddleZeroResistance, 100000}},
                         6,
                         "d26f86d86205de22bdb43fd2362037df"},
            ChecksumCase{"Sound", "sound", {}, {}, 4, "9bd1d597b1e774761e07607d90eea418"},
            ChecksumCase{"Brick", "brick", {}, {}, 40, "dab0a733d89eb4e1147d2acace13576d"},
            // Narrower than a drawn line: each line overlaps the one before it.
            ChecksumCase{"BrickNarrowLowWindow",
                         "brick",
                         {{"Display.XStart", "11"},
                          {"Display.Width", "141"},
                          {"Display.YStart", "30"},
                          {"Display.Height", "250"}},
                         {},
                         40,
                         "c8dfeda51afc89aa996f4d9571049214"},
            ChecksumCase{"Sprites", "sprites", {}, {}, 40, "98f424eaf64206850231b9e126b9c3dd"}),
        ::testing::Values("Low", "High")),
    [](const auto& test)
    { return std::string(std::get<0>(test.param).name) + std::get<1>(test.param); });
