// Keypad: key k = 3 x row + column; a held key pulls its column low.
#include "KeyboardController.h"

#include "EventTable.h"

// Scans the keypad a row at a time: WriteDigital stores the row lines in mRowSelect, and both read
// methods find the selected row there and report one column of it. A program therefore writes the
// row lines before it reads the columns.
i32 KeyboardController::SelectedRow() const
{
    for (i32 row = 0; row < 4; ++row)
        if (!(mRowSelect & (1 << row)))
            return row;
    return -1;
}

bool KeyboardController::KeyHeld(i32 row, i32 column) const
{
    const i32 base = Select(EventId::KeypadZeroKey0, EventId::KeypadOneKey0);
    // Row 2, column 1 is key 3 x 2 + 1 = 7, which is event 39 from base 32.
    return mEvents->Get(base + 3 * row + column) != 0;
}

void KeyboardController::WriteDigital(i32 pin, bool level)
{
    if (pin < kPinOne || pin > kPinFour)
        return;
    if (level)
        mRowSelect = static_cast<u8>(mRowSelect | (1 << pin));
    else
        mRowSelect = static_cast<u8>(mRowSelect & ~(1 << pin));
}

i32 KeyboardController::ReadAnalog(i32 pin)
{
    const i32 row = SelectedRow();
    if (row < 0)
        return kNoConnection;
    const i32 column = pin == kPinNine ? 0 : 1;
    // Reversed from the digital column: a held key gives kNoConnection, a free one 0.
    return KeyHeld(row, column) ? kNoConnection : 0;
}

bool KeyboardController::ReadDigital(i32 pin)
{
    const i32 row = SelectedRow();
    if (pin != kPinSix || row < 0)
        return true;
    return !KeyHeld(row, 2);
}
