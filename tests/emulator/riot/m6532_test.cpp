// The RAM-I/O-timer chip: timer arithmetic at exact cycles, ports, RAM mirrors; and the riot test
// program, which reads the timer and ports at known cycles.
#include "support/emumachine_console.h"

#include "Controller.h"
#include "RiotRam.h"

#include <gtest/gtest.h>

#include <cstring>

using emumachine::Console;
using emumachine::LoadTestRom;
using emumachine::Program;

namespace
{
constexpr u16 kIntim = 0x284;
constexpr u16 kTimint = 0x285;

// A console whose program never runs: the tests drive the bus by hand.
class RiotBus : public ::testing::Test
{
protected:
    Console console{Program({0x4C, 0x00, 0xF0})};
    SystemBus& bus = console.machine().Bus();

    void At(u32 cycle) { bus.AddCycles(cycle - bus.Cycles()); }
};
} // namespace

TEST_F(RiotBus, ResetTimerCountsDownFrom99)
{
    ASSERT_EQ(bus.Cycles(), 0u);
    struct
    {
        u32 cycle;
        u8 value;
    } table[] = {{1, 99}, {64, 99}, {65, 98}, {128, 98}, {129, 97}};
    for (const auto& row : table)
    {
        At(row.cycle);
        EXPECT_EQ(bus.Peek(kIntim), row.value) << "cycle " << row.cycle;
    }
}

TEST_F(RiotBus, ExpiredTimerCountsOnFromTheFirstReadAfterExpiry)
{
    At(1000);
    bus.Poke(0x294, 0); // 1-cycle interval, value 0
    At(1001);
    EXPECT_EQ(bus.Peek(kTimint), 0x80);
    EXPECT_EQ(bus.Peek(kIntim), 0xFF);
    At(1002);
    EXPECT_EQ(bus.Peek(kIntim), 0xFD);
    EXPECT_EQ(bus.Peek(kTimint), 0x00);
    At(1012);
    EXPECT_EQ(bus.Peek(kIntim), 0xF3);
    // A new write starts over.
    bus.Poke(0x297, 2); // 1,024-cycle interval
    At(1013);
    EXPECT_EQ(bus.Peek(kIntim), 1);
    At(1012 + 1025);
    EXPECT_EQ(bus.Peek(kIntim), 0);
}

TEST_F(RiotBus, IgnoredRegistersAndDirectionRegisters)
{
    bus.Poke(0x281, 0x5A);
    EXPECT_EQ(bus.Peek(0x281), 0x5A);
    bus.Poke(0x282, 0x00);
    bus.Poke(0x283, 0xFF);
    EXPECT_EQ(bus.Peek(0x283), 0x00);
    EXPECT_EQ(bus.Peek(0x282), 0x3F);
    // Edge-detect writes (bit 4 clear) do not touch the timer.
    At(10);
    bus.Poke(0x286, 7);
    EXPECT_EQ(bus.Peek(kIntim), 99);
}

TEST_F(RiotBus, RamMirrorsShareOneArray)
{
    bus.Poke(0x0080, 0x42);
    EXPECT_EQ(bus.Peek(0x0180), 0x42);
    EXPECT_EQ(bus.Peek(0x0480), 0x42);
    EXPECT_EQ(RiotRam[0], 0x42);
    bus.Poke(0x01FF, 0x99);
    EXPECT_EQ(RiotRam[127], 0x99);
}

TEST(RiotPower, TwoConsolesStartWithTheSameRam)
{
    u8 first[128];
    {
        Console console(Program({0x4C, 0x00, 0xF0}));
        std::memcpy(first, RiotRam, sizeof(first));
    }
    std::memset(RiotRam, 0, sizeof(RiotRam));
    Console console(Program({0x4C, 0x00, 0xF0}));
    EXPECT_EQ(std::memcmp(first, RiotRam, sizeof(first)), 0);
    // The low byte of the first value of the power-on sequence (1301238).
    EXPECT_EQ(RiotRam[0], 0xF6);
}

TEST(RiotPorts, KeypadRowsComeFromPortAOutput)
{
    Console console(Program({0x4C, 0x00, 0xF0}), {{"Controller.Left", "Keypad"}});
    SystemBus& bus = console.machine().Bus();
    Controller& keypad = console.machine().LeftController();
    console.events().Set(EventId::KeypadZeroKey0 + 3 * 1 + 2, 1); // row 1, column 2
    // With DDRA 0 every pin gets 0, so row 0 is selected.
    bus.Poke(0x280, 0xFF);
    EXPECT_TRUE(keypad.ReadDigital(Controller::kPinSix));
    // Rows 0, 2, 3 high, row 1 low: the held key pulls its column low.
    bus.Poke(0x281, 0xF0);
    bus.Poke(0x280, 0xD0);
    EXPECT_FALSE(keypad.ReadDigital(Controller::kPinSix));
}

namespace
{
class RiotProgram : public ::testing::TestWithParam<const char*>
{
};
} // namespace

TEST_P(RiotProgram, TimerAndPortReads)
{
    Console console(LoadTestRom("riot"), {{"Emulation.CPU", GetParam()}});
    console.Run(2);
    // Timer 10 in 8-cycle intervals, read k cycles after the write: (10 - 1 - (k - 1) / 8),
    // the flag just after expiry, the first read after expiry counting on from it.
    EXPECT_EQ(RiotRam[0x00], 9);    // k = 4
    EXPECT_EQ(RiotRam[0x01], 4);    // k = 41
    EXPECT_EQ(RiotRam[0x02], 0x80); // TIMINT, k = 82
    EXPECT_EQ(RiotRam[0x03], 0xF6); // k = 89: -1 - (89 - 80)
    EXPECT_EQ(RiotRam[0x04], 0x00); // TIMINT after that read
    EXPECT_EQ(RiotRam[0x05], 0xFF); // SWCHA, nothing held
    EXPECT_EQ(RiotRam[0x06], 0x3F); // SWCHB, difficulties B, colour
    EXPECT_EQ(RiotRam[0x07], 0x8C); // INPT4 released, with the address on the data bus
    EXPECT_EQ(RiotRam[0x08], 0x8D);
    EXPECT_EQ(RiotRam[0x09], 0xF0); // SWACNT as written
    EXPECT_EQ(RiotRam[0x0A], 0x00); // SWBCNT

    console.events().Set(EventId::JoystickZeroUp, 1);
    console.events().Set(EventId::JoystickOneRight, 1);
    console.events().Set(EventId::JoystickZeroFire, 1);
    console.events().Set(EventId::ConsoleReset, 1);
    console.Run(1);
    EXPECT_EQ(RiotRam[0x05], 0xE7); // left up (bit 4), right right (bit 3)
    EXPECT_EQ(RiotRam[0x06], 0x3E);
    EXPECT_EQ(RiotRam[0x07], 0x0C);
    EXPECT_EQ(RiotRam[0x08], 0x8D);
}

INSTANTIATE_TEST_SUITE_P(Cpu, RiotProgram, ::testing::Values("Low", "High"));
