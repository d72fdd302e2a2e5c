// The port B byte from the properties and the switch events.
#include "CartridgeProperties.h"
#include "ConsoleSwitches.h"
#include "EventTable.h"
#include "Machine.h"

#include <gtest/gtest.h>

namespace
{
struct Initial
{
    const char* right;
    const char* left;
    const char* television;
    u8 expected;
};

class InitialSwitches : public ::testing::TestWithParam<Initial>
{
};
} // namespace

TEST_P(InitialSwitches, FollowTheProperties)
{
    const Initial& c = GetParam();
    CartridgeProperties props(Machine::DefaultProperties());
    props.Set("Console.RightDifficulty", c.right);
    props.Set("Console.LeftDifficulty", c.left);
    props.Set("Console.TelevisionType", c.television);
    EventTable events;
    ConsoleSwitches switches(&events, props);
    EXPECT_EQ(switches.Value(), c.expected);
    EXPECT_EQ(switches.Update(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Properties, InitialSwitches,
                         ::testing::Values(Initial{"B", "B", "Color", 0x3F},
                                           Initial{"A", "B", "BlackAndWhite", 0xB7},
                                           Initial{"A", "A", "Color", 0xFF},
                                           // Exact text: "b" is not "B", "color" not "Color".
                                           Initial{"b", "B", "color", 0xB7}));

TEST(ConsoleSwitches, EventsSetTheSwitchesAndKeepTheirPosition)
{
    CartridgeProperties props(Machine::DefaultProperties());
    EventTable events;
    ConsoleSwitches switches(&events, props);

    events.Set(EventId::ConsoleReset, 1);
    events.Set(EventId::ConsoleSelect, -1);
    EXPECT_EQ(switches.Update(), 0x3C);

    // Releasing reset shows bit 0 at the next read.
    events.Set(EventId::ConsoleReset, 0);
    events.Set(EventId::ConsoleSelect, 0);
    EXPECT_EQ(switches.Update(), 0x3F);

    // Difficulty A and black-and-white stay after their events end.
    events.Set(EventId::ConsoleRightDifficultyA, 1);
    events.Set(EventId::ConsoleLeftDifficultyA, 1);
    events.Set(EventId::ConsoleBlackWhite, 1);
    EXPECT_EQ(switches.Update(), 0xF7);
    events.Set(EventId::ConsoleRightDifficultyA, 0);
    events.Set(EventId::ConsoleLeftDifficultyA, 0);
    events.Set(EventId::ConsoleBlackWhite, 0);
    EXPECT_EQ(switches.Update(), 0xF7);

    // The first event of a pair wins when both are set.
    events.Set(EventId::ConsoleColor, 1);
    events.Set(EventId::ConsoleBlackWhite, 1);
    events.Set(EventId::ConsoleRightDifficultyB, 1);
    events.Set(EventId::ConsoleRightDifficultyA, 1);
    EXPECT_EQ(switches.Update(), 0x7F);
}
