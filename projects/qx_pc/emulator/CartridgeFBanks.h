// Shared form of the F-family schemes: 4 KB banks selected through a run of hotspots near the
// top of the window, with optional RAM (write port, then read port) at its bottom.
#pragma once

#include "Cartridge.h"

#include <memory>

class CartridgeFBanks : public Cartridge
{
public:
    void Reset() override { SelectBank(mResetBank); }
    void MapPages(SystemBus* bus) override;
    u8 Peek(u16 address) override;
    void Poke(u16 address, u8 value) override;

    u16 Bank() const { return mBank; }

protected:
    // Hotspot offsets firstHotspot .. firstHotspot + banks - 1 select banks 0 .. banks - 1.
    CartridgeFBanks(const u8* image, u32 size, u32 banks, u16 firstHotspot, u32 ramSize,
                    u16 resetBank);

private:
    void SelectBank(u16 bank);
    void Switch(u16 offset);

    std::unique_ptr<u8[]> mImage;
    u8 mRam[256];
    u32 mBanks;
    u16 mFirstHotspot;
    u32 mRamSize;
    u16 mResetBank;
    u16 mBank = 0;
};
