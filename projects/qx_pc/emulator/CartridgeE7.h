// Eight 2 KB banks: 0x1000-0x17FF shows bank 0-6 or, for bank 7, 1 KB of RAM; 0x1800-0x19FF
// one of four 256-byte RAM pages; 0x1A00-0x1FFF the upper part of bank 7.
#pragma once

#include "Cartridge.h"

class CartridgeE7 : public Cartridge
{
public:
    CartridgeE7(const u8* image, u32 size);

    const char* Name() const override { return "CartridgeE7"; }
    void Reset() override;
    void MapPages(SystemBus* bus) override;
    u8 Peek(u16 address) override;
    void Poke(u16 address, u8) override { Switch(address & 0xFFF); }

    u16 Bank() const { return mBank; }
    u16 RamPage() const { return mRamPage; }

private:
    void SelectBank(u16 bank);
    void SelectRamPage(u16 page);
    void Switch(u16 offset);

    u8 mRom[16384];
    // The 1 KB block, then four 256-byte pages.
    u8 mRam[2048];
    u16 mBank = 0;
    u16 mRamPage = 0;
};
