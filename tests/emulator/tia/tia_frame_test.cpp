// Frames of the assembled test programs: each program draws one feature in bands of rows, and
// the tests check the columns each colour covers in those rows.
#include "support/emumachine_console.h"

#include "RiotRam.h"
#include "TIAPalette.h"

#include <gtest/gtest.h>

using emumachine::Console;
using emumachine::LoadTestRom;

namespace
{
struct RowExpectation
{
    int firstRow;
    int lastRow;
    u8 colour;
    const char* spans;
};

void ExpectRows(Console& console, const std::vector<RowExpectation>& table)
{
    for (const RowExpectation& e : table)
    {
        for (int row = e.firstRow; row <= e.lastRow; ++row)
        {
            ASSERT_EQ(console.Spans(row, e.colour), e.spans)
                << "row " << row << " colour " << std::hex << int(e.colour);
        }
    }
}

// Both processor variants must draw the same picture.
class ProgramFrames : public ::testing::TestWithParam<const char*>
{
protected:
    Console Make(const char* name, emumachine::Properties props = {})
    {
        props.push_back({"Emulation.CPU", GetParam()});
        return Console(LoadTestRom(name), props);
    }
};
} // namespace

TEST_P(ProgramFrames, PlayfieldModesAndPriority)
{
    Console console = Make("playfield");
    console.Run(3);
    EXPECT_EQ(console.frames().Scanlines(), 262u);
    ExpectRows(console, {
                            {0, 47, 0x1E, "0-3,16-19,48-51,80-83,96-99,128-131"},
                            {0, 47, 0x80, "4-15,20-47,52-79,84-95,100-127,132-159"},
                            // Reflected: the right half mirrors the left.
                            {48, 95, 0x1E, "0-3,16-19,48-51,108-111,140-143,156-159"},
                            // Score mode: each half in its player's colour.
                            {96, 143, 0x44, "0-3,16-19,48-51"},
                            {96, 143, 0xC6, "80-83,96-99,128-131"},
                            {96, 143, 0x1E, ""},
                            // Player 0 above the playfield, then below it.
                            {144, 167, 0x44, "48-55"},
                            {144, 167, 0x1E, "0-3,16-19,80-83,96-99,128-131"},
                            {168, 191, 0x1E, "0-3,16-19,48-51,80-83,96-99,128-131"},
                            {168, 191, 0x44, "52-55"},
                            {192, 209, 0x00, "0-159"},
                        });
}

TEST_P(ProgramFrames, ObjectPositionsAndMotion)
{
    Console console = Make("objects");
    console.Run(3);
    ExpectRows(console, {
                            // RESP1/RESM1 in horizontal blank give 3 and 2; RESP0 at cycle 37
                            // gives 48, RESBL at 47 gives 77, RESM0 at 55 gives 101.
                            {0, 31, 0x44, "48-55,101"},
                            {0, 31, 0xC6, "2-3,10"},
                            {0, 31, 0x1E, "77-80"},
                            // HMOVE at cycle 3: P0 -7, P1 +8, M0 +1, BL -1; the line of the
                            // HMOVE has its first 8 pixels black, hiding M1.
                            {32, 32, 0x00, "0-7"},
                            {32, 32, 0xC6, "11,18"},
                            {33, 63, 0x00, ""},
                            {32, 63, 0x44, "41-48,102"},
                            {33, 63, 0xC6, "2,11,18"},
                            {32, 63, 0x1E, "76-79"},
                            // Three close copies and 4-wide missiles; a double-width player.
                            {64, 127, 0x44, "41-48,57-64,73-80,102-105,118-121,134-137"},
                            {64, 127, 0xC6, "2,12-13,26-27"},
                            // The third P0 copy (73-80) covers the ball (76-79).
                            {64, 127, 0x1E, ""},
                            // The HMOVE at cycle 30 moves nothing and blanks nothing.
                            {96, 96, 0x00, ""},
                            {128, 191, 0x80, "0-159"},
                        });
}

TEST_P(ProgramFrames, CollisionLatches)
{
    Console console = Make("collisions");
    console.Run(3);
    // Bits 7 and 6 are the latches; the low six bits are the register address the load
    // instruction left on the data bus.
    const u8 expected[8] = {
        0x00,        // CXM0P: M0 touches nothing
        0x40 | 0x01, // CXM1P: M1-P1
        0xC0 | 0x02, // CXP0FB: P0-PF, P0-BL
        0x00 | 0x03, // CXP1FB
        0x00 | 0x04, // CXM0FB
        0x00 | 0x05, // CXM1FB
        0x80 | 0x06, // CXBLPF: BL-PF
        0x80 | 0x07, // CXPPMM: P0-P1
    };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(RiotRam[i], expected[i]) << "register " << i;
}

TEST_P(ProgramFrames, VerticalDelay)
{
    Console console = Make("vdel");
    console.Run(3);
    ExpectRows(console, {
                            {0, 31, 0x44, ""},
                            {0, 31, 0x1E, ""},
                            {32, 95, 0x44, "48-55"},
                            {32, 159, 0x1E, "77-80"},
                            {96, 159, 0x44, ""},
                            {160, 191, 0x1E, ""},
                            {160, 191, 0x44, ""},
                        });
}

TEST_P(ProgramFrames, PaddleChargeAcrossFrames)
{
    Console console = Make("paddle", {{"Controller.Left", "Paddles"}});
    console.events().Set(EventId::PaddleZeroResistance, 100000);
    for (int frame = 0; frame < 6; ++frame)
    {
        console.Run(1);
        if (frame == 0)
            continue;
        // 100,000 ohms charge in 1,904 cycles: the reads of lines 2-26 after a release at
        // line 1 find the line low. A capacitor released in the frame before stays charged.
        const bool dumped = (RiotRam[1] & 1) == 0;
        EXPECT_EQ(RiotRam[0], dumped ? 25 : 0) << "frame " << frame;
    }
}

TEST_P(ProgramFrames, PalColourLossFollowsOddFrames)
{
    Console console = Make("pal", {{"Display.Format", "PAL"}});
    console.Run(2);
    EXPECT_EQ(console.frames().Palette(), PalPalette);
    for (int frame = 0; frame < 4; ++frame)
    {
        const u32 previous = console.frames().Scanlines();
        console.Run(1);
        EXPECT_EQ(console.frames().Scanlines(), (RiotRam[0] & 1) ? 313u : 312u);
        const u8 colour = static_cast<u8>(0x24 | (previous & 1));
        EXPECT_EQ(console.Count(0, colour), 160);
        EXPECT_EQ(console.Count(209, colour), 160);
    }
    EXPECT_EQ(PalPalette[0x25], 0x525252u);
    EXPECT_EQ(PalPalette[0x24], 0xAB8732u);
}

INSTANTIATE_TEST_SUITE_P(Cpu, ProgramFrames, ::testing::Values("Low", "High"));

TEST(KernelProgram, BothProcessorVariantsDrawTheSameFrames)
{
    // The benchmark's busy kernel: nine table-driven register writes on every visible line.
    // The consoles run one after the other: they share the console RAM.
    std::vector<std::vector<u8>> frames[2];
    const char* variants[2] = {"Low", "High"};
    for (int v = 0; v < 2; ++v)
    {
        Console console(LoadTestRom("kernel"), {{"Emulation.CPU", variants[v]}});
        for (int frame = 0; frame < 5; ++frame)
        {
            console.Run(1);
            const u8* data = console.frames().CurrentFrame();
            frames[v].emplace_back(data,
                                   data + console.frames().Width() * console.frames().Height());
        }
        EXPECT_EQ(console.frames().Scanlines(), 262u);
        // Row 0 shows table entry 191: its playfield colour 2 x 191 & $FE = $7E is on the row.
        EXPECT_GT(console.Count(0, 0x7E), 0);
    }
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(frames[0][frame], frames[1][frame]) << "frame " << frame;
    // The players move every frame.
    EXPECT_NE(frames[0][3], frames[0][4]);
}
