// 128 KB ROM area and 32 KB RAM in four 1 KB windows, each set by a block byte written to
// 0x3C-0x3F (bit 7 set: a 1 KB ROM block; clear: a 512-byte RAM block, write port below).
#pragma once

#include "Cartridge.h"

#include <memory>

class CartridgeMC : public Cartridge
{
public:
    static constexpr u32 kRomSize = 131072;
    static constexpr u32 kRamSize = 32768;

    CartridgeMC(const u8* image, u32 size);

    const char* Name() const override { return "CartridgeMC"; }
    void Reset() override {}
    void MapPages(SystemBus* bus) override;
    u8 Peek(u16 address) override;
    void Poke(u16 address, u8 value) override;

    u8 BlockByte(u32 window) const { return mBlock[window]; }
    bool BootMode() const { return mBootMode != 0; }

private:
    void TrackBootMode(u16 a);
    u8 WindowBlock(u32 window) const;

    std::unique_ptr<u8[]> mRom;
    std::unique_ptr<u8[]> mRam;
    // The last 4 KB of the ROM area, where the image's reset code lies.
    u8 mBlock[4] = {0xFC, 0xFD, 0xFE, 0xFF};
    u8 mBootMode = 0;
};
