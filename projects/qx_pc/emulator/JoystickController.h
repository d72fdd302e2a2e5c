// The standard joystick: four direction switches and a fire button.
#pragma once

#include "Controller.h"

class JoystickController : public Controller
{
public:
    using Controller::Controller;
    i32 ReadAnalog(i32 pin) override;
    bool ReadDigital(i32 pin) override;
    void WriteDigital(i32 pin, bool level) override;
};
