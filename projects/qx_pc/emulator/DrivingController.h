// A rotary controller that presents a two-bit Gray code on digital pins 0 and 1.
#pragma once

#include "Controller.h"

class DrivingController : public Controller
{
public:
    using Controller::Controller;
    i32 ReadAnalog(i32 pin) override;
    bool ReadDigital(i32 pin) override;
    void WriteDigital(i32 pin, bool level) override;

private:
    // Reads of pin 0; the code advances one step every 20 of them.
    u32 mReadCount = 0;
};
