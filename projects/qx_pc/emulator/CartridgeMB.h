// Sixteen 4 KB banks; each access of offset 0xFF0 steps to the next bank.
#pragma once

#include "Cartridge.h"

class CartridgeMB : public Cartridge
{
public:
    CartridgeMB(const u8* image, u32 size);

    const char* Name() const override { return "CartridgeMB"; }
    void Reset() override;
    void MapPages(SystemBus* bus) override;
    u8 Peek(u16 address) override;
    void Poke(u16 address, u8 value) override;

    u16 Bank() const { return mBank; }

private:
    void SelectBank(u16 bank);
    void Switch(u16 offset);

    std::unique_ptr<u8[]> mRom;
    u16 mBank = 0;
};
