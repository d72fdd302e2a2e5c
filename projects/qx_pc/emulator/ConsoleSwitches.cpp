// Switch byte from the properties and the switch events.
#include "ConsoleSwitches.h"

#include "CartridgeProperties.h"
#include "EventTable.h"

ConsoleSwitches::ConsoleSwitches(EventTable* events, const CartridgeProperties& properties)
    : mEvents(events)
{
    if (properties.Get("Console.RightDifficulty") == "B")
        mSwitches &= ~kRightDifficultyA;
    if (properties.Get("Console.LeftDifficulty") == "B")
        mSwitches &= ~kLeftDifficultyA;
    if (properties.Get("Console.TelevisionType") != "Color")
        mSwitches &= ~kColor;
}

u8 ConsoleSwitches::Update()
{
    // The television and difficulty switches keep their position until an event names one;
    // Select and Reset follow their events.
    if (mEvents->Get(EventId::ConsoleColor) != 0)
        mSwitches |= kColor;
    else if (mEvents->Get(EventId::ConsoleBlackWhite) != 0)
        mSwitches &= ~kColor;

    if (mEvents->Get(EventId::ConsoleRightDifficultyB) != 0)
        mSwitches &= ~kRightDifficultyA;
    else if (mEvents->Get(EventId::ConsoleRightDifficultyA) != 0)
        mSwitches |= kRightDifficultyA;

    if (mEvents->Get(EventId::ConsoleLeftDifficultyB) != 0)
        mSwitches &= ~kLeftDifficultyA;
    else if (mEvents->Get(EventId::ConsoleLeftDifficultyA) != 0)
        mSwitches |= kLeftDifficultyA;

    if (mEvents->Get(EventId::ConsoleSelect) != 0)
        mSwitches &= ~kSelect;
    else
        mSwitches |= kSelect;

    if (mEvents->Get(EventId::ConsoleReset) != 0)
        mSwitches &= ~kReset;
    else
        mSwitches |= kReset;
    return mSwitches;
}
