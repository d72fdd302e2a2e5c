// Cartridge images run headless through the emulator core: the picture after a short scripted
// play, for the art and the manual's picture.
#pragma once

#include "ptypes.h"

#include <vector>

class PropertiesDatabase;

namespace datagen
{
// Width x height console colour values.
struct CartFrame
{
    u32 width = 0;
    u32 height = 0;
    std::vector<u8> pixels;

    // The colour most pixels have: the game's background.
    u8 MostCommonColour() const;
};

// The picture after `frames` frames in which the player runs right, then left, firing; the
// image's properties come from the database (type, controllers). Empty when no scheme runs the
// image.
CartFrame PlayCartridge(const std::vector<u8>& image, PropertiesDatabase& database, bool paddles,
                        u32 frames);
} // namespace datagen
