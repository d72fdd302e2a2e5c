// Two 4 KB banks chosen by address bit 13 of every access (no hotspot): clear gives the
// second bank, set the first.
#pragma once

#include "Cartridge.h"

class CartridgeFE : public Cartridge
{
public:
    CartridgeFE(const u8* image, u32 size) { CopyImage(mRom, sizeof(mRom), image, size); }

    const char* Name() const override { return "CartridgeFE"; }
    void Reset() override {}
    void MapPages(SystemBus* bus) override
    {
        mBus = bus;
        MapDevice(0x1000, 0x2000);
    }
    u8 Peek(u16 address) override
    {
        return mRom[((address & 0x2000) ? 0 : 4096) + (address & 0xFFF)];
    }
    void Poke(u16, u8) override {}

private:
    u8 mRom[8192];
};
