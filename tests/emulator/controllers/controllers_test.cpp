// Pin levels and resistances of each controller kind from event values, in both jacks.
#include "BoosterGripController.h"
#include "DrivingController.h"
#include "EventTable.h"
#include "JoystickController.h"
#include "KeyboardController.h"
#include "PaddlesController.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Each test wires a controller to an EventTable, changes event values and checks what the pins
// then read. The controllers are given only a jack number and a pointer to the table, and events
// set after construction show up at the next read. The driving controller also keeps a count of
// its reads and the keypad keeps its row-select bits, so for these two the order of calls matters.
// Most tests run once for each jack, with event numbers worked out from the jack.
constexpr i32 kOpen = Controller::kNoConnection;

TEST(EventTable, StartsClearAndKeepsValues)
{
    EventTable events;
    EXPECT_EQ(events.Count(), 62);
    for (i32 i = 0; i < events.Count(); ++i)
        EXPECT_EQ(events.Get(i), 0);
    // 61 is the last valid index of the 62, and the negative value shows that the sign is kept.
    events.Set(61, -5);
    EXPECT_EQ(events.Get(61), -5);
}

struct JackCase
{
    // 0 is the left jack and 1 the right.
    i32 jack;
    i32 firstJoystickEvent; // up; down, left, right and fire follow
};

// The case supplies only the joystick event numbers; the grip and paddle tests work out their own
// ranges from the jack.
class JoystickTest : public ::testing::TestWithParam<JackCase>
{
};

TEST_P(JoystickTest, EachSwitchPullsItsPinLow)
{
    const JackCase jack = GetParam();
    for (int kind = 0; kind < 2; ++kind)
    {
        EventTable events;
        std::unique_ptr<Controller> c;
        if (kind == 0)
            c = std::make_unique<JoystickController>(jack.jack, &events);
        else
            c = std::make_unique<BoosterGripController>(jack.jack, &events);
        // Pin 5 is included only here: the loop below has switches for pins 0 to 4.
        for (i32 pin = 0; pin <= 5; ++pin)
            EXPECT_TRUE(c->ReadDigital(pin));
        for (i32 pin = 0; pin < 5; ++pin)
        {
            // Event offset and pin number match: for the left jack, event 12 pulls only pin 2 low.
            events.Set(jack.firstJoystickEvent + pin, -1); // any nonzero value is pressed
            for (i32 other = 0; other < 5; ++other)
                EXPECT_EQ(c->ReadDigital(other), other != pin) << pin << " " << other;
            // Released again, because the next pass expects exactly one low pin.
            events.Set(jack.firstJoystickEvent + pin, 0);
        }
        // The other jack's events do not reach this one.
        events.Set(jack.jack == 0 ? 15 : 10, 1);
        // Events 10 and 15 are the two jacks' "up" switches, so pin 0 is the line that would drop
        // if the jacks were mixed up.
        EXPECT_TRUE(c->ReadDigital(0));
    }
}

TEST_P(JoystickTest, BoosterGripButtonsShortTheAnalogLines)
{
    const JackCase jack = GetParam();
    EventTable events;
    BoosterGripController grip(jack.jack, &events);
    JoystickController stick(jack.jack, &events);
    // The following event, 21 or 23, belongs to pin five.
    const i32 pin9Event = jack.jack == 0 ? 20 : 22;
    EXPECT_EQ(grip.ReadAnalog(Controller::kPinFive), kOpen);
    EXPECT_EQ(grip.ReadAnalog(Controller::kPinNine), kOpen);
    events.Set(pin9Event, 1);
    EXPECT_EQ(grip.ReadAnalog(Controller::kPinNine), 0);
    EXPECT_EQ(grip.ReadAnalog(Controller::kPinFive), kOpen);
    events.Set(pin9Event + 1, 1);
    EXPECT_EQ(grip.ReadAnalog(Controller::kPinFive), 0);
    EXPECT_EQ(grip.ReadAnalog(7), kOpen);
    // Both button events are still set in the shared table, yet the plain joystick leaves the line
    // open.
    EXPECT_EQ(stick.ReadAnalog(Controller::kPinFive), kOpen);
}

TEST_P(JoystickTest, PaddlesPassResistancesAndFireButtons)
{
    const JackCase jack = GetParam();
    // Each jack has four events: resistance and button for one paddle, then the same for the
    // other. The first pair appears on pins nine and four, the second on pins five and three.
    const i32 base = jack.jack == 0 ? 24 : 28;
    EventTable events;
    PaddlesController paddles(jack.jack, &events);
    events.Set(base, 0); // a resistance of 0 stays 0
    events.Set(base + 2, 500000);
    EXPECT_EQ(paddles.ReadAnalog(Controller::kPinNine), 0);
    EXPECT_EQ(paddles.ReadAnalog(Controller::kPinFive), 500000);
    EXPECT_EQ(paddles.ReadAnalog(2), kOpen);
    EXPECT_TRUE(paddles.ReadDigital(Controller::kPinThree));
    EXPECT_TRUE(paddles.ReadDigital(Controller::kPinFour));
    events.Set(base + 1, 1);
    EXPECT_FALSE(paddles.ReadDigital(Controller::kPinFour));
    EXPECT_TRUE(paddles.ReadDigital(Controller::kPinThree));
    events.Set(base + 3, 1);
    EXPECT_FALSE(paddles.ReadDigital(Controller::kPinThree));
    EXPECT_TRUE(paddles.ReadDigital(Controller::kPinOne));
    EXPECT_TRUE(paddles.ReadDigital(Controller::kPinSix));
}

INSTANTIATE_TEST_SUITE_P(Jacks, JoystickTest, ::testing::Values(JackCase{0, 10}, JackCase{1, 15}),
                         [](const auto& test) { return test.param.jack ? "Right" : "Left"; });

// The code on pins 0 and 1 (bit 0 = pin 0) after each of n reads of pin 0.
std::vector<int> DrivingCodes(DrivingController& driving, int reads)
{
    std::vector<int> codes;
    for (int i = 0; i < reads; ++i)
    {
        // Pin 0 must be read first: its read advances the count, and the pin 1 read then sees the
        // same step.
        const bool pin0 = driving.ReadDigital(Controller::kPinOne);
        const bool pin1 = driving.ReadDigital(Controller::kPinTwo);
        codes.push_back((pin0 ? 1 : 0) | (pin1 ? 2 : 0));
    }
    return codes;
}

TEST(DrivingController, GrayCodeAdvancesEveryTwentyReads)
{
    EventTable events;
    DrivingController driving(Controller::kLeft, &events);
    events.Set(13, 1); // turn right
    // Index i holds read i + 1, so indexes 19, 39, 59 and 79 are the reads that start a new step.
    const std::vector<int> codes = DrivingCodes(driving, 80);
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(codes[i], 3) << i;
    EXPECT_EQ(codes[19], 1); // the 20th read: pin 0 high, pin 1 low
    EXPECT_EQ(codes[39], 0);
    EXPECT_EQ(codes[59], 2);
    EXPECT_EQ(codes[79], 3);
}

TEST(DrivingController, TurningLeftAndPauses)
{
    EventTable events;
    DrivingController driving(Controller::kRight, &events);
    // Idle: both lines high, but pin-0 reads still count.
    const std::vector<int> idle = DrivingCodes(driving, 39);
    for (int code : idle)
        EXPECT_EQ(code, 3);
    events.Set(17, 1);                         // right jack, turn left
    EXPECT_EQ(DrivingCodes(driving, 1)[0], 0); // read 40: step 2 of {3, 2, 0, 1}
    events.Set(17, 0);
    events.Set(12, 1); // the left jack's event is not ours
    // The count still stands in step 2, which would give 0 if the left jack's event were obeyed.
    EXPECT_EQ(DrivingCodes(driving, 1)[0], 3);
    EXPECT_TRUE(driving.ReadDigital(Controller::kPinSix));
    events.Set(19, 1);
    EXPECT_FALSE(driving.ReadDigital(Controller::kPinSix));
    EXPECT_TRUE(driving.ReadDigital(Controller::kPinThree));
    EXPECT_EQ(driving.ReadAnalog(Controller::kPinFive), kOpen);
}

class KeypadTest : public ::testing::TestWithParam<i32>
{
protected:
    // Twelve keys per jack: events 32 to 43 on the left, 44 to 55 on the right.
    i32 Base() const { return GetParam() == 0 ? 32 : 44; }
    // Reads columns 0, 1, 2 as "held" flags.
    std::vector<bool> Columns(KeyboardController& keypad)
    {
        // The two analog columns are open when held and 0 when released; the third is a digital
        // line that goes low when held, hence the negation.
        return {keypad.ReadAnalog(Controller::kPinNine) == kOpen,
                keypad.ReadAnalog(Controller::kPinFive) == kOpen,
                !keypad.ReadDigital(Controller::kPinSix)};
    }
    void SelectRow(KeyboardController& keypad, i32 row)
    {
        // A row is selected by a low level, so the other three are driven high.
        for (i32 r = 0; r < 4; ++r)
            keypad.WriteDigital(r, r != row);
    }
};

TEST_P(KeypadTest, OnlyTheSelectedRowIsVisible)
{
    EventTable events;
    KeyboardController keypad(GetParam(), &events);
    for (i32 key = 0; key < 12; ++key)
    {
        events.Set(Base() + key, 1);
        // Keys run row by row: key 7 is row 2, column 1.
        const i32 row = key / 3, column = key % 3;
        // After construction every select bit is 0: row 0 is read.
        if (key < 3)
        {
            // The shared keypad already has rows written by earlier passes, so the initial state
            // needs a new object.
            KeyboardController fresh(GetParam(), &events);
            EXPECT_EQ(Columns(fresh)[column], true);
        }
        for (i32 selected = 0; selected < 4; ++selected)
        {
            SelectRow(keypad, selected);
            const std::vector<bool> columns = Columns(keypad);
            for (i32 c = 0; c < 3; ++c)
                EXPECT_EQ(columns[c], selected == row && c == column)
                    << "key " << key << " row " << selected << " column " << c;
        }
        events.Set(Base() + key, 0);
    }
}

TEST_P(KeypadTest, ReleasedKeysReadZeroAndNoRowReadsOpen)
{
    EventTable events;
    KeyboardController keypad(GetParam(), &events);
    EXPECT_EQ(keypad.ReadAnalog(Controller::kPinNine), 0);
    EXPECT_EQ(keypad.ReadAnalog(Controller::kPinFive), 0);
    EXPECT_TRUE(keypad.ReadDigital(Controller::kPinSix));
    // With every key held, any row that was still selected would pull pin six low.
    for (i32 key = 0; key < 12; ++key)
        events.Set(Base() + key, 1);
    for (i32 r = 0; r < 4; ++r)
        keypad.WriteDigital(r, true);
    keypad.WriteDigital(7, false); // not a row pin
    // Open here does not mean a held key: with no row selected, the analog columns read open while
    // pin six stays high.
    EXPECT_EQ(keypad.ReadAnalog(Controller::kPinNine), kOpen);
    EXPECT_EQ(keypad.ReadAnalog(Controller::kPinFive), kOpen);
    EXPECT_TRUE(keypad.ReadDigital(Controller::kPinSix));
    // Clearing a lower row bit selects the lowest clear row.
    keypad.WriteDigital(2, false);
    keypad.WriteDigital(1, false);
    // Keys 6 and 3 are column 0 of rows 2 and 1. Releasing them brings pin nine to 0, while column
    // 1 is still held and stays open.
    events.Set(Base() + 3 * 2, 0);
    events.Set(Base() + 3 * 1, 0);
    EXPECT_EQ(keypad.ReadAnalog(Controller::kPinNine), 0);
    EXPECT_EQ(keypad.ReadAnalog(Controller::kPinFive), kOpen);
}

INSTANTIATE_TEST_SUITE_P(Jacks, KeypadTest, ::testing::Values(0, 1),
                         [](const auto& test) { return test.param ? "Right" : "Left"; });
} // namespace
