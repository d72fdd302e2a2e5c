// Booster grip: the joystick's lines, and buttons that short the analog lines while held.
#include "BoosterGripController.h"

#include "EventTable.h"

i32 BoosterGripController::ReadAnalog(i32 pin)
{
    if (pin == kPinFive)
        return Held(EventId::BoosterGripZeroPin5, EventId::BoosterGripOnePin5) ? 0 : kNoConnection;
    if (pin == kPinNine)
        return Held(EventId::BoosterGripZeroPin9, EventId::BoosterGripOnePin9) ? 0 : kNoConnection;
    return kNoConnection;
}

bool BoosterGripController::ReadDigital(i32 pin)
{
    if (pin < kPinOne || pin > kPinSix)
        return true;
    return !Held(EventId::JoystickZeroUp + pin, EventId::JoystickOneUp + pin);
}

void BoosterGripController::WriteDigital(i32, bool) {}
