// Stepping bank selection of the MB scheme.
#include "CartridgeMB.h"

#include "SystemBus.h"

CartridgeMB::CartridgeMB(const u8* image, u32 size) : mRom(new u8[65536])
{
    CopyImage(mRom.get(), 65536, image, size);
}

void CartridgeMB::MapPages(SystemBus* bus)
{
    mBus = bus;
    MapDevice(0x1FC0, 0x2000);
    Reset();
}

void CartridgeMB::Reset()
{
    // Reset goes through the same step as a hotspot access, so the scheme starts in bank 1, not
    // bank 0.
    mBank = 0;
    Switch(0xFF0);
}

void CartridgeMB::SelectBank(u16 bank)
{
    mBank = bank;
    MapDirectRead(0x1000, 0x1FC0, mRom.get() + bank * 4096);
}

void CartridgeMB::Switch(u16 offset)
{
    // The mask wraps bank 15 round to bank 0. Because Peek switches first, reading 0x1FF0 in bank
    // 1 returns the byte at 0xFF0 of bank 2.
    if (offset == 0xFF0)
        SelectBank((mBank + 1) & 15);
}

u8 CartridgeMB::Peek(u16 address)
{
    const u16 offset = address & 0xFFF;
    Switch(offset);
    return mRom[mBank * 4096 + offset];
}

void CartridgeMB::Poke(u16 address, u8)
{
    Switch(address & 0xFFF);
}
