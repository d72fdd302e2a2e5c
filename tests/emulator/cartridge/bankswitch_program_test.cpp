// The bank-switched test programs: each bank draws its own band of rows.
#include "support/emumachine_console.h"

#include "RiotRam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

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

// A read of a hotspot switches the bank under the code that made it: the next instruction and
// its operand word come from the new bank, not from the page the processor was fetching.
TEST(BankSwitchedProgram, ReadOfAHotspotSwitchesTheCodeBeingFetched)
{
    struct Case
    {
        u16 hotspot;
        u8 marker; // what the new bank's code stores
    };
    const Case cases[] = {{0x1FF8, 0x11}, {0x1FF9, 0x22}};
    for (const char* variant : {"Low", "High"})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(variant) + " " + std::to_string(c.hotspot));
            // Both banks: LDA hotspot at 0xF000, then LDA #bank marker, STA $0080, JMP to
            // itself; the reset vector points at 0xF000.
            std::vector<u8> image(0x2000, 0xEA);
            for (u32 bank = 0; bank < 2; ++bank)
            {
                const u8 code[] = {0xAD,
                                   static_cast<u8>(c.hotspot),
                                   static_cast<u8>(c.hotspot >> 8),
                                   0xA9,
                                   bank == 0 ? u8{0x11} : u8{0x22},
                                   0x8D,
                                   0x80,
                                   0x00,
                                   0x4C,
                                   0x08,
                                   0xF0};
                std::copy(std::begin(code), std::end(code), image.begin() + bank * 0x1000);
                image[bank * 0x1000 + 0xFFC] = 0x00;
                image[bank * 0x1000 + 0xFFD] = 0xF0;
            }
            Console console(image, {{"Cartridge.Type", "F8"}, {"Emulation.CPU", variant}});
            console.Run(1);
            EXPECT_EQ(RiotRam[0], c.marker);
        }
    }
}
