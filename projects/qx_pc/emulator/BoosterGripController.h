// A joystick with two extra buttons on the analog lines of pins 5 and 9.
#pragma once

#include "Controller.h"

class BoosterGripController : public Controller
{
public:
    using Controller::Controller;
    i32 ReadAnalog(i32 pin) override;
    bool ReadDigital(i32 pin) override;
    void WriteDigital(i32 pin, bool level) override;
};
