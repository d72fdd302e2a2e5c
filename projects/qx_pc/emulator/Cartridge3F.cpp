// 3F bank switching; the TIA keeps its registers in the page the hotspots share.
#include "Cartridge3F.h"

#include "SystemBus.h"

Cartridge3F::Cartridge3F(const u8* image, u32 size) : mSize(size)
{
    const u32 storage = size < 2048 ? 2048 : (size + 2047) / 2048 * 2048;
    mImage.reset(new u8[storage]);
    CopyImage(mImage.get(), storage, image, size);
    mLastBlock = size < 2048 ? 0 : size - 2048;
}

void Cartridge3F::MapPages(SystemBus* bus)
{
    mBus = bus;
    TakeOverPageZero();
    MapDirectRead(0x1800, 0x2000, mImage.get() + mLastBlock);
    SelectBank(0);
}

void Cartridge3F::SelectBank(u32 bank)
{
    if (bank * 2048 >= mSize)
    {
        const u32 banks = mSize / 2048;
        bank = banks == 0 ? 0 : bank % banks;
    }
    mBank = static_cast<u16>(bank);
    MapDirectRead(0x1000, 0x1800, mImage.get() + mBank * 2048);
}

u8 Cartridge3F::Peek(u16 address)
{
    if ((address & 0x1000) == 0)
        return PageZeroPeek(address);
    if ((address & 0x1FFF) < 0x1800)
        return mImage[mBank * 2048 + (address & 0x7FF)];
    return mImage[mLastBlock + (address & 0x7FF)];
}

void Cartridge3F::Poke(u16 address, u8 value)
{
    if ((address & 0x1000) != 0)
        return;
    // The write selects a bank and still reaches the TIA register at that address.
    SelectBank(value);
    PageZeroPoke(address, value);
}
