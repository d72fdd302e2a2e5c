// Eight 1 KB slices: three switchable windows at 0x1000, 0x1400, 0x1800 and slice 7 fixed at
// 0x1C00; hotspots 0xFE0-0xFF7 pick the slice of a window.
#pragma once

#include "Cartridge.h"

class CartridgeE0 : public Cartridge
{
public:
    CartridgeE0(const u8* image, u32 size) { CopyImage(mRom, sizeof(mRom), image, size); }

    const char* Name() const override { return "CartridgeE0"; }
    void Reset() override;
    void MapPages(SystemBus* bus) override;
    u8 Peek(u16 address) override;
    void Poke(u16 address, u8) override { Switch(address & 0xFFF); }

    u16 Slice(u32 window) const { return mSlice[window]; }

private:
    void SelectSlice(u32 window, u16 slice);
    void Switch(u16 offset);

    u8 mRom[8192];
    u16 mSlice[3] = {4, 5, 6};
};
