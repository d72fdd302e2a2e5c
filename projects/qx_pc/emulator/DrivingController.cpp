// Driving controller: the rotation is paced by how often the program samples pin 0.
#include "DrivingController.h"

#include "EventTable.h"

// Turns a held left or right input into a rotating two-bit code, with a count of reads as its
// clock; the analog side is unconnected.
i32 DrivingController::ReadAnalog(i32)
{
    return kNoConnection;
}

bool DrivingController::ReadDigital(i32 pin)
{
    if (pin == kPinOne || pin == kPinTwo)
    {
        // Neighbouring entries differ in one bit, also from last to first; the right table runs
        // the same ring backwards.
        static constexpr u8 kLeftCodes[4] = {3, 2, 0, 1};
        static constexpr u8 kRightCodes[4] = {3, 1, 0, 2};
        if (pin == kPinOne)
            ++mReadCount;
        // Reads 1 to 19 give step 0, read 20 gives step 1, and read 80 is back at step 0.
        const u32 step = (mReadCount / 20) % 4;
        u8 code;
        if (Held(EventId::JoystickZeroLeft, EventId::JoystickOneLeft))
            code = kLeftCodes[step];
        else if (Held(EventId::JoystickZeroRight, EventId::JoystickOneRight))
            code = kRightCodes[step];
        else
            return true;
        return ((code >> pin) & 1) != 0;
    }
    if (pin == kPinSix)
        return !Held(EventId::JoystickZeroFire, EventId::JoystickOneFire);
    return true;
}

void DrivingController::WriteDigital(i32, bool) {}
