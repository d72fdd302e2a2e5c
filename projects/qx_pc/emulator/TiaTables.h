// The video chip's shared pattern rows and lookup tables, worked out by the compiler: the
// objects' copies and sizes, bit reversal and the collision latches of each set of objects.
#pragma once

#include "TIA.h"

namespace tiadraw
{
// Copy starts of each NUSIZ copy mode.
struct CopyStarts
{
    u8 count;
    u8 start[3];
};
constexpr CopyStarts kCopies[8] = {{1, {0}},     {2, {0, 16}}, {2, {0, 32}},     {3, {0, 16, 32}},
                                   {2, {0, 64}}, {1, {0}},     {3, {0, 32, 64}}, {1, {0}}};

// A pattern row holds a 160-column pattern repeated, read at 160 - position + column; the
// repeat runs 16 entries past the second copy so that eight columns can be read from any
// visible column.
constexpr u32 kPatternRow = 336;

// A step of the pixel loop: the columns of one 64-bit word, one byte each.
constexpr u32 kStepColumns = sizeof(u64);
// A step reaches at most kStepColumns - 1 bytes before and after its stretch: the frame
// buffers' padding holds them.
static_assert(TIA::kBufferPad >= kStepColumns - 1);
// A pattern row is read at 160 - position + x for steps x up to 152 (eight bytes each), for
// positions from 0 to 159.
static_assert(kPatternRow >= 160 + (159 & ~(kStepColumns - 1)) + kStepColumns);
} // namespace tiadraw

// A pattern row, and the steps in which it shows: bit j of steps[a] is set when one of the
// kStepColumns entries from a + kStepColumns * j on is not 0.
struct TiaPattern
{
    u8 row[tiadraw::kPatternRow] = {};
    u64 steps[tiadraw::kStepColumns] = {};

    // The row repeats the 160 columns.
    constexpr void Repeat(const u8* columns)
    {
        using tiadraw::kPatternRow;
        using tiadraw::kStepColumns;
        for (u32 i = 0; i < kPatternRow; ++i)
            row[i] = columns[i % 160];
        for (u32 a = 0; a < kStepColumns; ++a)
            for (u32 j = 0; a + kStepColumns * (j + 1) <= kPatternRow; ++j)
                for (u32 t = 0; t < kStepColumns; ++t)
                    if (row[a + kStepColumns * j + t] != 0)
                        steps[a] |= 1ull << j;
    }
};

namespace tiadraw
{
// Shared pattern and lookup tables, worked out by the compiler.
struct Tables
{
    u8 reversed[256] = {};
    u16 collision[64] = {};
    TiaPattern zero;
    TiaPattern ball[4];
    TiaPattern missile[8][4];
    TiaPattern player[2][8];
    // The cells of the whole line (bits 0-19 the left half, 20-39 the right, four columns
    // each) that a value of PF0, PF1 or PF2 shows, by whether the right half mirrors the left
    // rather than repeating it; value 0xFF shows every cell its register decides.
    u64 playfieldCells[2][3][256] = {};

    constexpr Tables()
    {
        for (u32 i = 0; i < 256; ++i)
        {
            u8 r = 0;
            for (u32 b = 0; b < 8; ++b)
                if (i & (1u << b))
                    r |= static_cast<u8>(0x80 >> b);
            reversed[i] = r;
        }
        BuildCollisions();
        BuildPlayfieldCells();
        for (u32 size = 0; size < 4; ++size)
        {
            u8 row[160] = {};
            for (u32 d = 0; d < (1u << size); ++d)
                row[d] = 0xFF;
            ball[size].Repeat(row);
            for (u32 mode = 0; mode < 8; ++mode)
            {
                u8 copies[160] = {};
                for (u32 c = 0; c < kCopies[mode].count; ++c)
                    for (u32 d = 0; d < (1u << size); ++d)
                        copies[kCopies[mode].start[c] + d] = 0xFF;
                missile[mode][size].Repeat(copies);
            }
        }
        for (u32 suppressed = 0; suppressed < 2; ++suppressed)
        {
            for (u32 mode = 0; mode < 8; ++mode)
            {
                u8 row[160] = {};
                for (u32 c = suppressed; c < kCopies[mode].count; ++c)
                {
                    const u32 o = kCopies[mode].start[c];
                    if (mode == 5 || mode == 7)
                    {
                        const u32 scale = mode == 5 ? 2 : 4;
                        for (u32 d = 1; d <= 8 * scale; ++d)
                            row[o + d] = static_cast<u8>(0x80 >> ((d - 1) / scale));
                    }
                    else
                    {
                        for (u32 k = 0; k < 8; ++k)
                            row[o + k] = static_cast<u8>(0x80 >> k);
                    }
                }
                player[suppressed][mode].Repeat(row);
            }
        }
    }

    constexpr void BuildPlayfieldCells()
    {
        for (u32 reg = 0; reg < 3; ++reg)
        {
            for (u32 value = 0; value < 256; ++value)
            {
                // The left half: PF0 bits 4-7, PF1 bits 7-0, PF2 bits 0-7.
                u32 left = 0;
                for (u32 k = 0; k < 8; ++k)
                {
                    if (reg == 0 && k < 4 && (value & (0x10u << k)))
                        left |= 1u << k;
                    if (reg == 1 && (value & (0x80u >> k)))
                        left |= 1u << (4 + k);
                    if (reg == 2 && (value & (1u << k)))
                        left |= 1u << (12 + k);
                }
                u32 mirrored = 0;
                for (u32 m = 0; m < 20; ++m)
                    if (left & (1u << (19 - m)))
                        mirrored |= 1u << m;
                playfieldCells[0][reg][value] = left | (static_cast<u64>(left) << 20);
                playfieldCells[1][reg][value] = left | (static_cast<u64>(mirrored) << 20);
            }
        }
    }

    constexpr void BuildCollisions()
    {
        struct Pair
        {
            u8 a, b;
        };
        // Latch bit i is the i-th pair, in the order of the collision read registers.
        constexpr Pair kPairs[15] = {
            {TIA::kM0, TIA::kP1}, {TIA::kM0, TIA::kP0}, {TIA::kM1, TIA::kP0}, {TIA::kM1, TIA::kP1},
            {TIA::kP0, TIA::kPF}, {TIA::kP0, TIA::kBL}, {TIA::kP1, TIA::kPF}, {TIA::kP1, TIA::kBL},
            {TIA::kM0, TIA::kPF}, {TIA::kM0, TIA::kBL}, {TIA::kM1, TIA::kPF}, {TIA::kM1, TIA::kBL},
            {TIA::kBL, TIA::kPF}, {TIA::kP0, TIA::kP1}, {TIA::kM0, TIA::kM1}};
        for (u32 set = 0; set < 64; ++set)
        {
            u16 latches = 0;
            for (u32 i = 0; i < 15; ++i)
                if ((set & kPairs[i].a) && (set & kPairs[i].b))
                    latches |= static_cast<u16>(1u << i);
            collision[set] = latches;
        }
    }
};

inline constexpr Tables kTables;
} // namespace tiadraw
