// Paddles: the first paddle of a pair is on pin 9 and pin 4, the second on pin 5 and pin 3.
#include "PaddlesController.h"

#include "EventTable.h"

i32 PaddlesController::ReadAnalog(i32 pin)
{
    if (pin == kPinFive)
        return mEvents->Get(Select(EventId::PaddleOneResistance, EventId::PaddleThreeResistance));
    if (pin == kPinNine)
        return mEvents->Get(Select(EventId::PaddleZeroResistance, EventId::PaddleTwoResistance));
    return kNoConnection;
}

bool PaddlesController::ReadDigital(i32 pin)
{
    if (pin == kPinThree)
        return !Held(EventId::PaddleOneFire, EventId::PaddleThreeFire);
    if (pin == kPinFour)
        return !Held(EventId::PaddleZeroFire, EventId::PaddleTwoFire);
    return true;
}

void PaddlesController::WriteDigital(i32, bool) {}
