// Multi-load cartridge: 6 KB of RAM in three banks and a 2 KB BIOS area behind two 2 KB
// windows; loads of 8,448 bytes are copied in when the BIOS reads 0x1850.
#pragma once

#include "Cartridge.h"

#include <memory>

class Cpu6502High;

class CartridgeAR : public Cartridge
{
public:
    static constexpr u32 kLoadSize = 8448;
    static constexpr u32 kBios = 6144;

    CartridgeAR(const u8* image, u32 size);

    const char* Name() const override { return "CartridgeAR"; }
    void Reset() override;
    void MapPages(SystemBus* bus) override;
    u8 Peek(u16 address) override { return Access(address, true); }
    void Poke(u16 address, u8) override { Access(address, false); }

    // Copies load number k into RAM and sets the start address and configuration byte in the
    // console RAM.
    void Load(u8 k);
    void Configure(u8 value);

    u32 WindowOffset(u32 window) const { return mWindow[window]; }
    bool WriteEnabled() const { return mWriteEnable != 0; }
    const u8* Memory() const { return mMemory; }
    const u8* Header() const { return mHeader; }

private:
    u8 Access(u16 address, bool read);
    // Distinct bus accesses of the High processor; without it, the cartridge counts the
    // accesses it sees itself, which keeps the write protocol from ever matching.
    u32 DistinctAccesses();

    Cpu6502High* mCpu = nullptr;
    u32 mOwnCount = 0;
    u32 mWindow[2] = {4096, kBios};
    u8 mMemory[8192];
    u8 mHeader[256] = {};
    std::unique_ptr<u8[]> mImage;
    u32 mSize;
    u32 mLoads;
    u8 mWriteEnable = 0;
    u8 mDataHold = 0;
    u32 mLatchCount = 0;
    u8 mWritePending = 0;
};
