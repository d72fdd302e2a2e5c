// The console's front-panel switches as the port B byte, brought up to date from the events.
#pragma once

#include "ptypes.h"

class CartridgeProperties;
class EventTable;

class ConsoleSwitches
{
public:
    // Port B bits; 1 means released or the second position.
    static constexpr u8 kReset = 0x01;
    static constexpr u8 kSelect = 0x02;
    static constexpr u8 kColor = 0x08;
    static constexpr u8 kLeftDifficultyA = 0x40;
    static constexpr u8 kRightDifficultyA = 0x80;

    // Difficulties and television type start from the cartridge's properties.
    ConsoleSwitches(EventTable* events, const CartridgeProperties& properties);
    ConsoleSwitches(const ConsoleSwitches&) = delete;
    ConsoleSwitches& operator=(const ConsoleSwitches&) = delete;
    virtual ~ConsoleSwitches() = default;

    // Applies the switch events and returns the port B byte.
    u8 Update();
    u8 Value() const { return mSwitches; }

private:
    EventTable* mEvents;
    u8 mSwitches = 0xFF;
};
