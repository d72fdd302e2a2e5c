// A pair of paddles: two resistances on the analog lines and two fire buttons.
#pragma once

#include "Controller.h"

class PaddlesController : public Controller
{
public:
    using Controller::Controller;
    i32 ReadAnalog(i32 pin) override;
    bool ReadDigital(i32 pin) override;
    void WriteDigital(i32 pin, bool level) override;
};
