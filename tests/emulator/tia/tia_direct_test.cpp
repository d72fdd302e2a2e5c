// Register timing driven straight through the bus at chosen cycles, without running a program:
// frame line L is row L - 38 of the first frame after reset.
#include "support/emumachine_console.h"

#include "Cpu6502.h"
#include "TIA.h"
#include "TiaRegister.h"

#include <gtest/gtest.h>

#include <string>

using emumachine::Console;
using emumachine::Program;

namespace
{
class TiaDirect : public ::testing::Test
{
protected:
    Console console{Program({0x4C, 0x00, 0xF0})};
    SystemBus& bus = console.machine().Bus();
    TIA& tia = console.machine().Tia();

    void SetUp() override
    {
        At(30, 0);
        Poke(COLUBK, 0x80);
        Poke(COLUPF, 0x1E);
        Poke(COLUP0, 0x44);
    }
    // Moves the bus to processor cycle `cycle` of frame line `line`.
    void At(u32 line, u32 cycle) { bus.AddCycles(line * 76 + cycle - bus.Cycles()); }
    void Poke(TiaRegister reg, u8 value) { bus.Poke(reg, value); }
    std::string Row(u32 line, u8 colour)
    {
        tia.RenderUpTo(INT64_MAX);
        return console.Spans(static_cast<int>(line - 38), colour);
    }
};

struct PlayfieldDelay
{
    u32 cycle;
    const char* spans;
};

class PlayfieldWriteDelay : public TiaDirect, public ::testing::WithParamInterface<PlayfieldDelay>
{
};
} // namespace

TEST_P(PlayfieldWriteDelay, DependsOnTheCycleWithinTheLine)
{
    // PF1 = $FF written over the right half: it shows from column 3 x cycle + delay - 68.
    At(40, GetParam().cycle);
    Poke(PF1, 0xFF);
    EXPECT_EQ(Row(40, 0x1E), GetParam().spans);
    EXPECT_EQ(Row(41, 0x1E), "16-47,96-127");
}

INSTANTIATE_TEST_SUITE_P(Cycles, PlayfieldWriteDelay,
                         ::testing::Values(PlayfieldDelay{60, "116-127"},
                                           PlayfieldDelay{61, "120-127"},
                                           PlayfieldDelay{62, "120-127"},
                                           PlayfieldDelay{63, "124-127"}));

namespace
{
struct FirstColumnWrite
{
    u32 cycle;
    bool laterWrite; // a colour write later in the line, which the line is drawn with
    const char* playfield;
    const char* afterLaterWrite;
};

class PlayfieldAtTheFirstColumn : public TiaDirect,
                                  public ::testing::WithParamInterface<FirstColumnWrite>
{
};
} // namespace

TEST_P(PlayfieldAtTheFirstColumn, ShowsFromItsEffect)
{
    // The pixels drawn into the line's blank (CXCLR), so that the line's writes are the
    // drawing's next: PF0 = $F0 (columns 0-15 and 80-95) in the blank or taking effect at
    // column 0 or 4, then maybe COLUPF = $2A from column 52.
    const FirstColumnWrite& w = GetParam();
    At(40, 1);
    Poke(CXCLR, 0);
    At(40, w.cycle);
    Poke(PF0, 0xF0);
    if (w.laterWrite)
    {
        At(40, 40);
        Poke(COLUPF, 0x2A);
    }
    EXPECT_EQ(Row(40, 0x1E), w.playfield);
    EXPECT_EQ(Row(40, 0x2A), w.afterLaterWrite);
}

INSTANTIATE_TEST_SUITE_P(Cycles, PlayfieldAtTheFirstColumn,
                         ::testing::Values(FirstColumnWrite{20, false, "0-15,80-95", ""},
                                           FirstColumnWrite{21, false, "0-15,80-95", ""},
                                           FirstColumnWrite{22, true, "0-15", "80-95"},
                                           FirstColumnWrite{23, false, "4-15,80-95", ""},
                                           FirstColumnWrite{23, true, "4-15", "80-95"}));

namespace
{
struct PlayfieldBit
{
    TiaRegister reg;
    u8 value;
    const char* repeated;
    const char* reflected;
};

class PlayfieldBits : public TiaDirect, public ::testing::WithParamInterface<PlayfieldBit>
{
};
} // namespace

TEST_P(PlayfieldBits, ShowTheirCellRepeatedOrMirrored)
{
    // The register starts with all its bits set, which the write then replaces: line 39
    // repeats the left half, line 41 mirrors it.
    const PlayfieldBit& bit = GetParam();
    for (u32 reflect = 0; reflect < 2; ++reflect)
    {
        At(39 + 2 * reflect, 0);
        Poke(CTRLPF, static_cast<u8>(reflect));
        Poke(bit.reg, 0xFF);
        Poke(bit.reg, bit.value);
        At(40 + 2 * reflect, 0);
        Poke(bit.reg, 0);
    }
    EXPECT_EQ(Row(39, 0x1E), bit.repeated);
    EXPECT_EQ(Row(40, 0x1E), "");
    EXPECT_EQ(Row(41, 0x1E), bit.reflected);
}

INSTANTIATE_TEST_SUITE_P(
    Registers, PlayfieldBits,
    ::testing::Values(PlayfieldBit{PF0, 0x10, "0-3,80-83", "0-3,156-159"},
                      PlayfieldBit{PF0, 0x8F, "12-15,92-95", "12-15,144-147"},
                      PlayfieldBit{PF1, 0x80, "16-19,96-99", "16-19,140-143"},
                      PlayfieldBit{PF1, 0x01, "44-47,124-127", "44-47,112-115"},
                      PlayfieldBit{PF2, 0x01, "48-51,128-131", "48-51,108-111"},
                      PlayfieldBit{PF2, 0x80, "76-79,156-159", "76-83"}));

TEST_F(TiaDirect, LateReflectionWaitsForTheNextLine)
{
    At(39, 0);
    Poke(PF0, 0x10);
    At(40, 48); // line clock 144: at once
    Poke(CTRLPF, 1);
    At(41, 0);
    Poke(CTRLPF, 0);
    At(42, 50); // line clock 150: from the next line on
    Poke(CTRLPF, 1);
    EXPECT_EQ(Row(39, 0x1E), "0-3,80-83");
    EXPECT_EQ(Row(40, 0x1E), "0-3,156-159");
    EXPECT_EQ(Row(42, 0x1E), "0-3,80-83");
    EXPECT_EQ(Row(43, 0x1E), "0-3,156-159");
}

TEST_F(TiaDirect, ResetsInHorizontalBlank)
{
    At(39, 5);
    Poke(RESP0, 0);
    Poke(GRP0, 0x80);
    At(40, 5);
    Poke(RESBL, 0);
    Poke(ENABL, 2);
    EXPECT_EQ(Row(39, 0x44), "3");
    EXPECT_EQ(Row(41, 0x1E), "2");
}

TEST_F(TiaDirect, ResetDuringACopyFinishesItFirst)
{
    At(39, 37); // column 48
    Poke(RESP0, 0);
    Poke(GRP0, 0xFF);
    At(40, 40); // column 52, inside the copy: it is drawn out, then hidden for the line
    Poke(RESP0, 0);
    At(42, 60); // column 112, away from the copy: the new position shows from the next line
    Poke(RESP0, 0);
    EXPECT_EQ(Row(40, 0x44), "48-55");
    EXPECT_EQ(Row(41, 0x44), "57-64");
    EXPECT_EQ(Row(42, 0x44), "57-64");
    EXPECT_EQ(Row(43, 0x44), "117-124");
}

TEST_F(TiaDirect, RepeatedGraphicsWriteStillCopiesForTheVerticalDelay)
{
    At(39, 5);
    Poke(COLUP1, 0x66);
    Poke(RESP1, 0); // player 1 at column 3
    Poke(RESBL, 0); // the ball at column 2
    Poke(VDELP1, 1);
    Poke(VDELBL, 1);
    Poke(GRP1, 0x80);
    Poke(ENABL, 2); // both delayed copies are still 0
    At(41, 0);
    Poke(GRP0, 0); // the value it had: still copies GRP1
    At(43, 0);
    Poke(GRP1, 0x80); // the value it had: still copies ENABL
    EXPECT_EQ(Row(40, 0x66), "");
    EXPECT_EQ(Row(40, 0x1E), "");
    EXPECT_EQ(Row(42, 0x66), "3");
    EXPECT_EQ(Row(42, 0x1E), "");
    EXPECT_EQ(Row(44, 0x66), "3");
    EXPECT_EQ(Row(44, 0x1E), "2");
}

TEST_F(TiaDirect, PlayersAloneOverlapEachOtherAndThePlayfield)
{
    At(39, 5);
    Poke(COLUP1, 0x66);
    Poke(PF0, 0x10); // columns 0-3 and 80-83
    Poke(RESP0, 0);
    Poke(RESP1, 0);   // both players at column 3
    Poke(GRP0, 0xF0); // columns 3-6
    Poke(GRP1, 0x3C); // columns 5-8
    At(41, 0);
    EXPECT_EQ(bus.Peek(CXPPMM) & 0xC0, 0x80); // P0-P1
    EXPECT_EQ(bus.Peek(CXP0FB) & 0xC0, 0x80); // P0-PF
    EXPECT_EQ(bus.Peek(CXP1FB) & 0xC0, 0x00);
    EXPECT_EQ(Row(39, 0x1E), "0-2,80-83");
    EXPECT_EQ(Row(39, 0x44), "3-6");
    EXPECT_EQ(Row(39, 0x66), "7-8");
}

TEST_F(TiaDirect, UnlockedMissileJoinsItsPlayer)
{
    At(39, 5);
    Poke(RESP0, 0); // player 0 at column 3
    Poke(RESM0, 0);
    Poke(ENAM0, 2);
    Poke(RESMP0, 2); // locked: hidden
    At(41, 0);
    Poke(RESMP0, 0); // released at player + 4
    At(43, 0);
    Poke(NUSIZ0, 0x05); // double width: + 8
    Poke(RESMP0, 2);
    Poke(RESMP0, 0);
    EXPECT_EQ(Row(40, 0x44), "");
    EXPECT_EQ(Row(42, 0x44), "7");
    EXPECT_EQ(Row(44, 0x44), "11");
}

TEST_F(TiaDirect, HmoveBlankOnlyEarlyInTheLine)
{
    At(40, 0);
    Poke(HMOVE, 0);
    At(42, 30);
    Poke(HMOVE, 0);
    EXPECT_EQ(Row(40, 0x00), "0-7");
    EXPECT_EQ(Row(42, 0x00), "");
}

TEST_F(TiaDirect, Missile0SteppingAfterLateHmm0Write)
{
    At(39, 5);
    Poke(RESM0, 0); // column 2
    Poke(ENAM0, 2);
    Poke(HMM0, 0x70);
    At(40, 3);
    Poke(HMOVE, 0); // 2 - 7 = 155
    At(40, 24);     // 63 clocks later, nibble 7 -> 6: M0 steps at every line end
    Poke(HMM0, 0x60);
    const char* expected[] = {"155", "122-123", "", "105", "87", "54-55"};
    for (u32 i = 0; i < 6; ++i)
        EXPECT_EQ(Row(40 + i, 0x44), expected[i]) << "line " << 40 + i;
}

TEST_F(TiaDirect, WritesWithinALineShowFromTheirColumns)
{
    At(39, 5);
    Poke(RESP0, 0); // player 0 at column 3
    At(40, 0);
    Poke(PF1, 0xFF);  // columns 16-47 and 96-127 from the start of the line
    Poke(GRP0, 0xFF); // columns 3-10
    At(40, 24);
    Poke(GRP0, 0); // column 5
    At(40, 30);
    Poke(COLUPF, 0x2A); // column 22
    At(40, 50);
    Poke(PF1, 0); // delay 2: column 84
    At(41, 0);
    Poke(COLUBK, 0x82); // the next line keeps the last state
    EXPECT_EQ(Row(40, 0x44), "3-4");
    EXPECT_EQ(Row(40, 0x1E), "16-21");
    EXPECT_EQ(Row(40, 0x2A), "22-47");
    EXPECT_EQ(Row(40, 0x80), "0-2,5-15,48-159");
    EXPECT_EQ(Row(41, 0x82), "0-159");
}

TEST_F(TiaDirect, WriteRightAfterADelayedOneTakesEffectWithIt)
{
    // The playfield write at cycle 61 shows from column 120 (delay 5); the background write a
    // cycle later would fall at column 118, but not before the earlier write's effect.
    At(40, 61);
    Poke(PF1, 0xFF);
    At(40, 62);
    Poke(COLUBK, 0x82);
    EXPECT_EQ(Row(40, 0x80), "0-119");
    EXPECT_EQ(Row(40, 0x1E), "120-127");
    EXPECT_EQ(Row(40, 0x82), "128-159");
}

TEST_F(TiaDirect, EveryOneOfManyWritesInALineShowsFromItsColumn)
{
    // A background write at every cycle from 23 to 70: more than a line's log holds. Each
    // shows from column 3 x cycle - 68 up to the next one.
    std::string expected;
    for (u32 cycle = 23; cycle <= 70; ++cycle)
    {
        At(40, cycle);
        Poke(COLUBK, cycle % 2 ? 0x82 : 0x80);
        if (cycle % 2)
        {
            const u32 column = 3 * cycle - 68;
            expected += (expected.empty() ? "" : ",") + std::to_string(column) + "-" +
                        std::to_string(column + 2);
        }
    }
    EXPECT_EQ(Row(40, 0x82), expected);
    EXPECT_EQ(Row(41, 0x80), "0-159");
}

TEST_F(TiaDirect, CollisionReadWithinALineSeesThePixelsBeforeIt)
{
    At(39, 40);
    Poke(RESP0, 0); // player 0 at column 57
    At(40, 0);
    Poke(GRP0, 0xFF); // columns 57-64
    At(40, 30);
    Poke(PF2, 0xFF); // columns 48-79 and 128-159 from column 24
    At(40, 35);      // column 37: the overlap is not drawn yet
    EXPECT_EQ(bus.Peek(CXP0FB) & 0x80, 0x00);
    At(40, 60); // column 112
    EXPECT_EQ(bus.Peek(CXP0FB) & 0x80, 0x80);
    EXPECT_EQ(Row(40, 0x44), "57-64");
    EXPECT_EQ(Row(40, 0x1E), "48-56,65-79,128-159");
}

TEST_F(TiaDirect, IdleVsyncSurvivesRebasedFrames)
{
    // Many long frames rebase every stamp; a VSYNC clear without a set must still not end a
    // frame, while a set and a clear a line later still does.
    for (int frame = 0; frame < 4; ++frame)
    {
        bus.AddCycles(1000000000);
        bus.ResetCycles();
    }
    Cpu6502* cpu = bus.Processor();
    At(10, 0);
    Poke(VSYNC, 0x00);
    EXPECT_EQ(cpu->ExecutionStatus() & Cpu6502::kStopRequested, 0);
    Poke(VSYNC, 0x02);
    At(11, 0);
    Poke(VSYNC, 0x00);
    EXPECT_NE(cpu->ExecutionStatus() & Cpu6502::kStopRequested, 0);
}

TEST(TiaOverlay, MessageIsDrawnForItsFrames)
{
    Console console(emumachine::LoadTestRom("sound"));
    console.Run(3);
    // The sound program's rows are all background $0E.
    ASSERT_EQ(console.Count(182, 0x0E), 160);
    console.frames().ShowMessage("ok 1", 2);
    std::vector<int> overlay;
    for (int frame = 0; frame < 3; ++frame)
    {
        console.Run(1);
        int pixels = 0;
        for (int row = 0; row < 210; ++row)
            pixels += console.Count(row, 0x44);
        overlay.push_back(pixels);
    }
    // "O", "K" and "1" in colour $44, the blank only advancing; gone after two frames.
    EXPECT_GT(overlay[0], 20);
    EXPECT_EQ(overlay[1], overlay[0]);
    EXPECT_EQ(overlay[2], 0);
}

TEST_F(TiaDirect, ColourChangeSplitsTheLineAtAnyColumn)
{
    // Playfield in columns 32-47 and 112-127; background writes at cycles 23-38 of every other
    // line fall at columns 1, 4, ..., 46: every column offset within sixteen, in background
    // and playfield alike.
    At(39, 0);
    Poke(PF1, 0x0F);
    for (u32 cycle = 23; cycle <= 38; ++cycle)
    {
        const u32 line = 40 + 2 * (cycle - 23);
        At(line, cycle);
        Poke(COLUBK, 0x82);
        At(line + 1, 0);
        Poke(COLUBK, 0x80);
    }
    tia.RenderUpTo(INT64_MAX);
    for (u32 cycle = 23; cycle <= 38; ++cycle)
    {
        const u32 change = 3 * cycle - 68;
        std::string expected, drawn;
        for (u32 c = 0; c < 160; ++c)
        {
            const bool playfield = (c >= 32 && c < 48) || (c >= 112 && c < 128);
            expected += playfield ? 'P' : c < change ? 'o' : 'n';
            const u8 p = console.Pixel(static_cast<int>(2 + 2 * (cycle - 23)), static_cast<int>(c));
            drawn += p == 0x1E ? 'P' : p == 0x80 ? 'o' : p == 0x82 ? 'n' : '?';
        }
        EXPECT_EQ(drawn, expected) << "cycle " << cycle;
    }
}

TEST_F(TiaDirect, GraphicsWritesCloseTogetherEachShowFromTheirColumn)
{
    At(39, 31);
    Poke(RESP0, 0);  // player 0 at column 30
    Poke(NUSIZ0, 7); // four times as wide: columns 31-62
    At(40, 0);
    Poke(GRP0, 0xFF);
    At(40, 34);
    Poke(GRP0, 0); // column 35
    At(40, 37);
    Poke(GRP0, 0xFF); // column 44, nine columns on
    EXPECT_EQ(Row(40, 0x44), "31-34,44-62");
    EXPECT_EQ(Row(41, 0x44), "31-62");
}
