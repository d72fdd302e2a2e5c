// Eight 4 KB banks at hotspots 0xFF4-0xFFB, 128 bytes of RAM; starts in bank 7.
#pragma once

#include "CartridgeFBanks.h"

class CartridgeF4SC : public CartridgeFBanks
{
public:
    CartridgeF4SC(const u8* image, u32 size) : CartridgeFBanks(image, size, 8, 0xFF4, 128, 7) {}
    const char* Name() const override { return "CartridgeF4SC"; }
};
