// The input values the front end writes every frame and the controllers and switches read.
#pragma once

#include "ptypes.h"

// Meaning of each event index; 0 means released or off, any other value pressed or on (the
// paddle resistances are used as they stand).
struct EventId
{
    enum : i32
    {
        ConsoleColor = 2,
        ConsoleBlackWhite = 3,
        ConsoleLeftDifficultyB = 4,
        ConsoleLeftDifficultyA = 5,
        ConsoleRightDifficultyB = 6,
        ConsoleRightDifficultyA = 7,
        ConsoleSelect = 8,
        ConsoleReset = 9,
        // Up, down, left, right, fire; the right jack's five follow the left jack's.
        JoystickZeroUp = 10,
        JoystickZeroDown = 11,
        JoystickZeroLeft = 12,
        JoystickZeroRight = 13,
        JoystickZeroFire = 14,
        JoystickOneUp = 15,
        JoystickOneDown = 16,
        JoystickOneLeft = 17,
        JoystickOneRight = 18,
        JoystickOneFire = 19,
        // Booster grip buttons on the lines of jack pins 9 and 5.
        BoosterGripZeroPin9 = 20,
        BoosterGripZeroPin5 = 21,
        BoosterGripOnePin9 = 22,
        BoosterGripOnePin5 = 23,
        PaddleZeroResistance = 24,
        PaddleZeroFire = 25,
        PaddleOneResistance = 26,
        PaddleOneFire = 27,
        PaddleTwoResistance = 28,
        PaddleTwoFire = 29,
        PaddleThreeResistance = 30,
        PaddleThreeFire = 31,
        // Keys 0 to 11 of each keypad.
        KeypadZeroKey0 = 32,
        KeypadOneKey0 = 44,
        Count = 62,
    };
};

class EventTable
{
public:
    EventTable() = default;
    EventTable(const EventTable&) = delete;
    EventTable& operator=(const EventTable&) = delete;
    virtual ~EventTable() = default;

    // Plain array access; index is 0 to 61.
    virtual i32 Get(i32 index) const { return mValues[index]; }
    virtual void Set(i32 index, i32 value) { mValues[index] = value; }

    i32 Count() const { return mCount; }

private:
    i32 mCount = EventId::Count;
    i32 mValues[EventId::Count] = {};
};
