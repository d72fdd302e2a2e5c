// Four 4 KB banks at hotspots 0xFF6-0xFF9; starts in bank 0.
#pragma once

#include "CartridgeFBanks.h"

class CartridgeF6 : public CartridgeFBanks
{
public:
    CartridgeF6(const u8* image, u32 size) : CartridgeFBanks(image, size, 4, 0xFF6, 0, 0) {}
    const char* Name() const override { return "CartridgeF6"; }
};
