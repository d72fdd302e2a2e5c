// GIF writer: one full image with a global colour table and 8-bit LZW (with or without clear
// codes), optional interlace, and switches that make the malformed files readers must refuse.
#pragma once

#include "ptypes.h"

#include <vector>

namespace datagen
{
struct GifOptions
{
    bool interlaced = false;
    // Emit a clear code when the table is full (else it stays frozen at 4,096 entries).
    bool clearWhenFull = true;
    bool leadingClear = true;
    bool extensions = false;
    bool localColourTable = false;
    u32 globalTableBits = 8; // 8 = 256 entries
    bool globalTable = true;
    u16 left = 0;
    u16 top = 0;
    // Descriptor size differing from the screen when non-zero.
    u16 descriptorWidth = 0;
    u16 descriptorHeight = 0;
    u8 minCodeSize = 8;
    // Stop the pixel stream after this many pixels and write the end code (0: all of them).
    u32 endAfterPixels = 0;
    const char* signature = "GIF89a";
};

// pixels: width x height palette indices in display order. palette: RGB triples for the global
// (and a local) table of 1 << globalTableBits entries; missing entries are black.
std::vector<u8> EncodeGif(u32 width, u32 height, const std::vector<u8>& pixels,
                          const std::vector<u8>& palette, const GifOptions& options = {});
} // namespace datagen
