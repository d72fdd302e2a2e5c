// Four 4 KB banks at hotspots 0xFF6-0xFF9, 128 bytes of RAM; starts in bank 0.
#pragma once

#include "CartridgeFBanks.h"

class CartridgeF6SC : public CartridgeFBanks
{
public:
    CartridgeF6SC(const u8* image, u32 size) : CartridgeFBanks(image, size, 4, 0xFF6, 128, 0) {}
    const char* Name() const override { return "CartridgeF6SC"; }
};
