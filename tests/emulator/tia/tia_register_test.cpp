// Frame loop rules and the display window, on small hand-assembled programs.
#include "support/emumachine_console.h"

#include "TIA.h"
#include "TiaRegister.h"

#include <gtest/gtest.h>

using emumachine::Console;
using emumachine::Program;

namespace
{
// lda #v / sta zp
std::vector<u8> Store(u8 value, u8 reg)
{
    return {0xA9, value, 0x85, reg};
}

std::vector<u8> Nops(int count)
{
    return std::vector<u8>(static_cast<size_t>(count), 0xEA);
}

std::vector<u8> Join(std::initializer_list<std::vector<u8>> parts)
{
    std::vector<u8> code;
    for (const auto& p : parts)
        code.insert(code.end(), p.begin(), p.end());
    return code;
}

const std::vector<u8> kLoopForever = {0x4C, 0x00, 0xF0};
} // namespace

TEST(FrameLoop, VsyncEndsTheFrameOnlyALineAfterItWasSet)
{
    // Set at cycle 5; cleared at 42 (111 clocks later) and 79 (222 clocks): the frame goes on;
    // cleared again at 82 (231 clocks): the frame ends there.
    const std::vector<u8> code = Join({Store(2, 0x00),
                                       Nops(16),
                                       Store(0, 0x00),
                                       Nops(16),
                                       Store(0, 0x00),
                                       {0x85, 0x00},
                                       {0x4C, 0x10, 0xF0}});
    Console console(Program(code));
    console.frames().RunFrame();
    EXPECT_EQ(console.machine().Bus().Cycles(), 82u);
}

TEST(FrameLoop, ProgramWithoutVsyncRuns25000Instructions)
{
    Console console(Program(kLoopForever));
    console.frames().RunFrame();
    EXPECT_EQ(console.machine().Bus().Cycles(), 25000u * 3);
    console.frames().RunFrame();
    EXPECT_EQ(console.machine().Bus().Cycles(), 25000u * 3);
    EXPECT_EQ(console.frames().Scanlines(), (75000u * 3 + 225000u % 228) / 228);
}

TEST(FrameLoop, WritesThatChangeNoPixelStillBringThePictureUpToDate)
{
    // COLUBK = $1E, then one register written in a loop until the instructions run out: the
    // whole window is drawn by the time the frame ends.
    for (const TiaRegister reg : {AUDC0, AUDV1, WSYNC, HMP0, HMCLR})
    {
        const std::vector<u8> code = Join({Store(0x1E, COLUBK), {0x85, reg, 0x4C, 0x04, 0xF0}});
        Console console(Program(code));
        console.frames().RunFrame();
        EXPECT_EQ(console.Count(0, 0x1E), 160) << int(reg);
        EXPECT_EQ(console.Count(209, 0x1E), 160) << int(reg);
    }
}

TEST(FrameLoop, JammedConsoleKeepsItsLastPicture)
{
    // COLUBK = $44, 256 WSYNC lines (each draws its line), then opcode 0x02.
    const std::vector<u8> code =
        Join({Store(0x44, 0x09), {0xA2, 0x00, 0x85, 0x02, 0xCA, 0xD0, 0xFB, 0x02}});
    Console console(Program(code));
    testing::internal::CaptureStderr();
    console.frames().RunFrame();
    // A 4 KB image runs on the table-cycle variant, which reports the jam.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Illegal Instruction! 2\n");
    const u8* frame = console.frames().CurrentFrame();
    EXPECT_EQ(console.Count(0, 0x44), 160);
    for (int i = 0; i < 3; ++i)
    {
        testing::internal::CaptureStderr();
        console.frames().RunFrame();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), ""); // the processor runs no more
        EXPECT_EQ(console.frames().CurrentFrame(), frame);
        EXPECT_EQ(console.Count(100, 0x44), 160);
    }
}

TEST(FrameLoop, PauseStopsFramesAndTellsTheSoundOnce)
{
    struct Output : SoundOutput
    {
        int calls = 0;
        void SetPaused(bool) override { ++calls; }
    } output;
    Console console(Program(kLoopForever), {}, &output);
    console.frames().RunFrame();
    const u8* frame = console.frames().CurrentFrame();
    const u32 cycles = console.machine().Bus().Cycles();
    EXPECT_TRUE(console.frames().Pause(true));
    EXPECT_FALSE(console.frames().Pause(true));
    EXPECT_EQ(output.calls, 1);
    console.frames().RunFrame();
    EXPECT_EQ(console.frames().CurrentFrame(), frame);
    EXPECT_EQ(console.machine().Bus().Cycles(), cycles);
    EXPECT_TRUE(console.frames().Pause(false));
    EXPECT_EQ(output.calls, 2);
}

namespace
{
struct Window
{
    const char* name;
    const char* xStart;
    const char* width;
    const char* height;
    const char* yStart;
    u32 expectedX;
    u32 expectedWidth;
    u32 expectedHeight;
};

class DisplayWindow : public ::testing::TestWithParam<Window>
{
};
} // namespace

TEST_P(DisplayWindow, IsKeptInsideTheFrameBuffers)
{
    const Window& w = GetParam();
    // COLUBK $1E on every line for a tall frame.
    const std::vector<u8> code = Join({Store(0x1E, 0x09), {0x85, 0x02, 0x4C, 0x04, 0xF0}});
    Console console(Program(code), {{"Display.XStart", w.xStart},
                                    {"Display.Width", w.width},
                                    {"Display.Height", w.height},
                                    {"Display.YStart", w.yStart}});
    TIA& tia = console.machine().Tia();
    EXPECT_EQ(static_cast<u32>(tia.XStart()), w.expectedX);
    EXPECT_EQ(tia.Width(), w.expectedWidth);
    EXPECT_EQ(tia.Height(), w.expectedHeight);
    console.Run(2);
    if (w.expectedHeight > 0)
    {
        EXPECT_EQ(console.Count(static_cast<int>(w.expectedHeight) - 1, 0x1E),
                  static_cast<int>(w.expectedWidth));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Properties, DisplayWindow,
    ::testing::Values(Window{"Default", "0", "160", "210", "0", 0, 160, 210},
                      Window{"Narrow", "8", "152", "100", "0", 8, 152, 100},
                      // XStart + Width past 160 falls back to the full width.
                      Window{"PastTheEdge", "8", "160", "100", "0", 0, 160, 100},
                      Window{"NegativeStart", "-20", "160", "100", "0", 0, 160, 100},
                      Window{"ZeroWidth", "0", "0", "100", "0", 0, 160, 100},
                      // Heights are cut to what the 48,000-byte buffers hold.
                      Window{"TallFullWidth", "0", "160", "400", "0", 0, 160, 300},
                      Window{"TallNarrow", "100", "60", "5000", "0", 100, 60, 800},
                      Window{"HugeHeight", "0", "160", "99999999999", "0", 0, 160, 300},
                      // A low window of the greatest height.
                      Window{"TallLowWindow", "0", "160", "300", "100", 0, 160, 300},
                      Window{"NegativeHeight", "0", "160", "-5", "0", 0, 160, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(HmoveBlank, FollowsTheProperty)
{
    for (const char* allowed : {"Yes", "No"})
    {
        Console console(emumachine::LoadTestRom("objects"), {{"Emulation.HmoveBlanks", allowed}});
        console.Run(3);
        EXPECT_EQ(console.Spans(32, 0x00), std::string(allowed) == "Yes" ? "0-7" : "") << allowed;
    }
}
