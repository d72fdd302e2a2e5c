// The bank-switched test programs: each bank draws its own band of rows.
#include "support/emumachine_console.h"

#include <gtest/gtest.h>

using emumachine::Console;
using emumachine::LoadTestRom;

TEST(BankSwitchedProgram, F8BanksDrawTheirHalves)
{
    Console console(LoadTestRom("f8"));
    EXPECT_STREQ(console.machine().Bus().Device(2)->Name(), "CartridgeF8");
    console.Run(3);
    EXPECT_EQ(console.frames().Scanlines(), 262u);
    for (int row = 0; row < 96; ++row)
        ASSERT_EQ(console.Count(row, 0x44), 160) << row;
    for (int row = 96; row < 192; ++row)
        ASSERT_EQ(console.Count(row, 0xC4), 160) << row;
    EXPECT_EQ(console.Count(192, 0x00), 160);
}

TEST(BankSwitchedProgram, F6scBandsReadTheirColoursFromCartridgeRam)
{
    Console console(LoadTestRom("f6sc"));
    EXPECT_STREQ(console.machine().Bus().Device(2)->Name(), "CartridgeF6SC");
    console.Run(3);
    const u8 colours[4] = {0x24, 0x46, 0x88, 0xC8};
    for (int band = 0; band < 4; ++band)
        for (int row = band * 48; row < band * 48 + 48; ++row)
            ASSERT_EQ(console.Count(row, colours[band]), 160) << row;
}
