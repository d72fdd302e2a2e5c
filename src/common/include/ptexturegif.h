// GIF reader: one 256-colour, full-size GIF87a/GIF89a image in memory to 8-bit palette indices,
// padded to power-of-two sizes of at least 64, and its 1,024-byte palette area.
#pragma once

#include "ptypes.h"

class PGifReader
{
public:
    enum AllocationMode : u32
    {
        // One 64-byte aligned block: palette at its start, pixels at offset 1,024. Free the
        // palette pointer only.
        GIF_ALLOC_SINGLE = 1,
        // Two blocks, palette and pixels, each freed by the caller.
        GIF_ALLOC_SEPARATE = 2,
    };

    static constexpr u32 kPaletteBytes = 1024;
    // Larger screens are refused: their padded buffers would not be sensible textures.
    static constexpr u32 kMaxSide = 8192;

    // Logical screen size and colour bits; false for a null pointer, short data or another
    // signature.
    static bool Probe(const u8* data, u32 size, u32* width, u32* height, u32* bits);
    // On success the buffers (from the memory tracker) and the padded width and height; on
    // failure false with both pointers null and nothing left allocated.
    static bool Load(const u8* data, u32 size, u8** pixels, u8** palette, u32* width, u32* height,
                     bool flip, u32 allocationMode);
    // The rows of the four interlace passes in display order, in a new buffer; null when it
    // cannot be allocated.
    static u8* Deinterlace(const u8* rows, u32 width, u32 height);
    // Smallest power of two not below size and at least 64.
    static u32 PaddedSize(u32 size);
};
