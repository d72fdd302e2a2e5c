// 2 KB ROM at 0x1800 and 1 KB of RAM: written at 0x1400-0x17FF, read at 0x1000-0x13FF.
#pragma once

#include "Cartridge.h"

class CartridgeCV : public Cartridge
{
public:
    CartridgeCV(const u8* image, u32 size);

    const char* Name() const override { return "CartridgeCV"; }
    void Reset() override {}
    void MapPages(SystemBus* bus) override;
    u8 Peek(u16 address) override { return mRom[address & 0x7FF]; }
    void Poke(u16, u8) override {}

private:
    u8 mRom[2048];
    u8 mRam[1024];
};
