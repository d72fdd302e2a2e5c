// Bank and RAM-page selection of the E7 scheme.
#include "CartridgeE7.h"

#include "RandomSource.h"
#include "SystemBus.h"

CartridgeE7::CartridgeE7(const u8* image, u32 size)
{
    CopyImage(mRom, sizeof(mRom), image, size);
    RandomSource random;
    for (u8& byte : mRam)
        byte = static_cast<u8>(random.Next());
}

void CartridgeE7::MapPages(SystemBus* bus)
{
    mBus = bus;
    // 0x1A00 lies 0x200 into the upper 2 KB, hence the same offset into bank 7; the RAM page
    // covers the bytes before it.
    MapDirectRead(0x1A00, 0x1FC0, mRom + 7 * 2048 + 0x200);
    MapDevice(0x1FC0, 0x2000);
    Reset();
}

void CartridgeE7::Reset()
{
    SelectRamPage(0);
    SelectBank(0);
}

void CartridgeE7::SelectBank(u16 bank)
{
    mBank = bank;
    // Bank 7 shows the first 1 KB of RAM instead of ROM, with separate ports: a byte written at
    // 0x1005 reads back at 0x1405. Choosing another bank maps ROM over both ports.
    if (bank == 7)
    {
        MapDirectWrite(0x1000, 0x1400, mRam);
        MapDirectRead(0x1400, 0x1800, mRam);
    }
    else
    {
        MapDirectRead(0x1000, 0x1800, mRom + bank * 2048);
    }
}

void CartridgeE7::SelectRamPage(u16 page)
{
    mRamPage = page;
    u8* ram = mRam + 1024 + page * 256;
    MapDirectWrite(0x1800, 0x1900, ram);
    MapDirectRead(0x1900, 0x1A00, ram);
}

void CartridgeE7::Switch(u16 offset)
{
    // 0xFE5 selects bank 5 and 0xFEA selects RAM page 2, whose bytes start at 1024 + 2 * 256 =
    // 1536 in mRam.
    if (offset >= 0xFE0 && offset <= 0xFE7)
        SelectBank(offset & 7);
    else if (offset >= 0xFE8 && offset <= 0xFEB)
        SelectRamPage(offset & 3);
}

u8 CartridgeE7::Peek(u16 address)
{
    const u16 offset = address & 0xFFF;
    Switch(offset);
    const u32 slot = offset < 0x800 ? mBank : 7;
    return mRom[slot * 2048 + (address & 0x7FF)];
}
