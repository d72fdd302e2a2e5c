// A twelve-key keypad scanned by rows: the program drives the rows on pins 0 to 3 and reads the
// three columns on analog pins 1 and 0 and digital pin 4.
#pragma once

#include "Controller.h"

class KeyboardController : public Controller
{
public:
    using Controller::Controller;
    i32 ReadAnalog(i32 pin) override;
    bool ReadDigital(i32 pin) override;
    void WriteDigital(i32 pin, bool level) override;

private:
    // The lowest row whose select bit is 0, or -1 when all four are 1.
    i32 SelectedRow() const;
    bool KeyHeld(i32 row, i32 column) const;

    u8 mRowSelect = 0;
};
