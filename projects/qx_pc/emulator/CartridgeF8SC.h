// Two 4 KB banks at hotspots 0xFF8-0xFF9, 128 bytes of RAM; starts in bank 1.
#pragma once

#include "CartridgeFBanks.h"

class CartridgeF8SC : public CartridgeFBanks
{
public:
    CartridgeF8SC(const u8* image, u32 size) : CartridgeFBanks(image, size, 2, 0xFF8, 128, 1) {}
    const char* Name() const override { return "CartridgeF8SC"; }
};
