// Three 4 KB banks at hotspots 0xFF8-0xFFA, 256 bytes of RAM; starts in bank 2.
#pragma once

#include "CartridgeFBanks.h"

class CartridgeFASC : public CartridgeFBanks
{
public:
    CartridgeFASC(const u8* image, u32 size) : CartridgeFBanks(image, size, 3, 0xFF8, 256, 2) {}
    const char* Name() const override { return "CartridgeFASC"; }
};
