// Window decoding of the MC scheme.
#include "CartridgeMC.h"

#include "RandomSource.h"
#include "SystemBus.h"

#include <cstring>

CartridgeMC::CartridgeMC(const u8* image, u32 size)
    : mRom(new u8[kRomSize]()), mRam(new u8[kRamSize])
{
    // The image ends where the ROM area ends; a longer image keeps its last 128 KB.
    const u32 n = size < kRomSize ? size : kRomSize;
    if (n > 0)
        std::memcpy(mRom.get() + kRomSize - n, image + (size - n), n);
    RandomSource random;
    for (u32 i = 0; i < kRamSize; ++i)
        mRam[i] = static_cast<u8>(random.Next());
}

void CartridgeMC::MapPages(SystemBus* bus)
{
    mBus = bus;
    TakeOverPageZero();
    MapDevice(0x1000, 0x2000);
}

void CartridgeMC::TrackBootMode(u16 a)
{
    if (a == 0x1FFC || a == 0x1FFD)
        mBootMode = 1;
    else if (mBootMode && a >= 0x1000 && a < 0x1C00)
        mBootMode = 0;
}

u8 CartridgeMC::WindowBlock(u32 window) const
{
    return (window == 3 && mBootMode) ? 0xFF : mBlock[window];
}

u8 CartridgeMC::Peek(u16 address)
{
    const u16 a = address & 0x1FFF;
    if (a < 0x1000)
        return PageZeroPeek(address);
    TrackBootMode(a);
    const u8 block = WindowBlock((a >> 10) & 3);
    if (block & 0x80)
        return mRom[(block & 0x7F) * 1024 + (address & 0x3FF)];
    u8& ram = mRam[(block & 0x3F) * 512 + (address & 0x1FF)];
    if (address & 0x200)
        return ram;
    // Reading the write port stores what the undriven bus holds.
    ram = 0;
    return 0;
}

void CartridgeMC::Poke(u16 address, u8 value)
{
    const u16 a = address & 0x1FFF;
    if (a < 0x1000)
    {
        // Only 0x3C-0x3F are the cartridge's; every register write still reaches the TIA.
        if (a >= 0x3C && a <= 0x3F)
            mBlock[a - 0x3C] = value;
        PageZeroPoke(address, value);
        return;
    }
    TrackBootMode(a);
    const u8 block = WindowBlock((a >> 10) & 3);
    if ((block & 0x80) == 0 && (address & 0x200) == 0)
        mRam[(block & 0x3F) * 512 + (address & 0x1FF)] = value;
}
