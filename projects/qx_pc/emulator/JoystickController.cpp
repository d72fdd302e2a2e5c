// Joystick lines: a held switch pulls its pin low.
#include "JoystickController.h"

#include "EventTable.h"

i32 JoystickController::ReadAnalog(i32)
{
    return kNoConnection;
}

bool JoystickController::ReadDigital(i32 pin)
{
    if (pin < kPinOne || pin > kPinSix)
        return true;
    return !Held(EventId::JoystickZeroUp + pin, EventId::JoystickOneUp + pin);
}

void JoystickController::WriteDigital(i32, bool) {}
