// 2 KB cartridge: the block shows at 0x1000 and again at 0x1800.
#pragma once

#include "Cartridge.h"

class Cartridge2K : public Cartridge
{
public:
    Cartridge2K(const u8* image, u32 size) { CopyImage(mRom, sizeof(mRom), image, size); }

    const char* Name() const override { return "Cartridge2K"; }
    void Reset() override {}
    void MapPages(SystemBus* bus) override
    {
        mBus = bus;
        // Both halves point at the same array, which matches the mask in Peek: 0x1005 and 0x1805
        // both show mRom[5]. An image under 2 KB reads as zeros past its end.
        MapDirectRead(0x1000, 0x1800, mRom);
        MapDirectRead(0x1800, 0x2000, mRom);
    }
    u8 Peek(u16 address) override { return mRom[address & 0x7FF]; }
    void Poke(u16, u8) override {}

private:
    u8 mRom[2048];
};
