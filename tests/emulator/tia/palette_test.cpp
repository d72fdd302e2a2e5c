// The colour tables: NTSC pairs share a colour, PAL odd entries are the grey of their luminance.
#include "TIAPalette.h"

#include <gtest/gtest.h>

TEST(Palettes, SpotColours)
{
    // Every index here is even; the odd entries are left to the next test.
    struct
    {
        const u32* table;
        u8 index;
        u32 rgb;
    } rows[] = {{NtscPalette, 0x00, 0x000000}, {NtscPalette, 0x0E, 0xECECEC},
                {NtscPalette, 0x1E, 0xFCFC54}, {NtscPalette, 0x44, 0xB83232},
                {NtscPalette, 0xC6, 0x48A048}, {NtscPalette, 0xFE, 0xFCE070},
                {PalPalette, 0x24, 0xAB8732},  {PalPalette, 0xD8, 0x5C5CD2},
                {PalPalette, 0xE8, 0x979797},  {PalPalette, 0x1E, 0xECECEC}};
    for (const auto& r : rows)
        EXPECT_EQ(r.table[r.index], r.rgb) << std::hex << int(r.index);
}

TEST(Palettes, OddEntries)
{
    const u32 greys[8] = {0x000000, 0x2B2B2B, 0x525252, 0x767676,
                          0x979797, 0xB6B6B6, 0xD2D2D2, 0xECECEC};
    // Stepping by two keeps i + 1 within the table, at most 255.
    for (u32 i = 0; i < 256; i += 2)
    {
        EXPECT_EQ(NtscPalette[i + 1], NtscPalette[i]) << i;
        // Bits 1 to 3 of the index pick the grey: for i = 0x24, 0x12 & 7 is 2, so entry 0x25 must
        // be 0x525252.
        EXPECT_EQ(PalPalette[i + 1], greys[(i >> 1) & 7]) << i;
    }
}
