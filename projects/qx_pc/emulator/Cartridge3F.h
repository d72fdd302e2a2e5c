// 2 KB banks switched by writes to 0x0000-0x003F; the last 2 KB of the image stay at 0x1800.
#pragma once

#include "Cartridge.h"

#include <memory>

class Cartridge3F : public Cartridge
{
public:
    Cartridge3F(const u8* image, u32 size);

    const char* Name() const override { return "Cartridge3F"; }
    void Reset() override { SelectBank(0); }
    void MapPages(SystemBus* bus) override;
    u8 Peek(u16 address) override;
    void Poke(u16 address, u8 value) override;

    u16 Bank() const { return mBank; }

private:
    void SelectBank(u32 bank);

    // Whole 2 KB banks, the last one padded with zeros, at least one.
    std::unique_ptr<u8[]> mImage;
    u32 mSize;
    u32 mLastBlock;
    u16 mBank = 0;
};
