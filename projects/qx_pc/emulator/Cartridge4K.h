// 4 KB cartridge: the whole image in the cartridge window, no switching.
#pragma once

#include "Cartridge.h"

class Cartridge4K : public Cartridge
{
public:
    Cartridge4K(const u8* image, u32 size) { CopyImage(mRom, sizeof(mRom), image, size); }

    const char* Name() const override { return "Cartridge4K"; }
    void Reset() override {}
    void MapPages(SystemBus* bus) override
    {
        mBus = bus;
        MapDirectRead(0x1000, 0x2000, mRom);
    }
    u8 Peek(u16 address) override { return mRom[address & 0xFFF]; }
    void Poke(u16, u8) override {}

private:
    u8 mRom[4096];
};
