// A device plugged into one of the two controller jacks: turns event values into pin levels and
// resistances when the RIOT or the TIA reads the jack.
#pragma once

#include "ptypes.h"

class EventTable;

class Controller
{
public:
    // Jack index.
    static constexpr i32 kLeft = 0;
    static constexpr i32 kRight = 1;

    // Digital pins 0 to 3 are jack pins 1 to 4, digital pin 4 is jack pin 6.
    static constexpr i32 kPinOne = 0;
    static constexpr i32 kPinTwo = 1;
    static constexpr i32 kPinThree = 2;
    static constexpr i32 kPinFour = 3;
    static constexpr i32 kPinSix = 4;
    // Analog pin 0 is jack pin 5, analog pin 1 is jack pin 9.
    static constexpr i32 kPinFive = 0;
    static constexpr i32 kPinNine = 1;

    // No resistor on the line: the TIA reads it as low.
    static constexpr i32 kNoConnection = 0x7FFFFFFF;

    Controller(i32 jack, EventTable* events) : mJack(jack), mEvents(events) {}
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;
    virtual ~Controller() = default;

    // Resistance on an analog pin.
    virtual i32 ReadAnalog(i32 pin) = 0;
    // True while the digital line is high.
    virtual bool ReadDigital(i32 pin) = 0;
    virtual void WriteDigital(i32 pin, bool level) = 0;

    i32 Jack() const { return mJack; }

protected:
    // The left jack's event index, or the right jack's one.
    i32 Select(i32 left, i32 right) const { return mJack == kLeft ? left : right; }
    bool Held(i32 left, i32 right) const;

    i32 mJack;
    EventTable* mEvents;
};
