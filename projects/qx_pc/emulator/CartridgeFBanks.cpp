// Bank selection and RAM ports of the F-family schemes.
#include "CartridgeFBanks.h"

#include "RandomSource.h"
#include "SystemBus.h"

namespace
{
// The page that holds the hotspots is always served by the cartridge.
constexpr u16 kHotspotPage = 0x1FC0;
} // namespace

// ramSize may be at most 256, the size of mRam, and resetBank must be below banks because
// SelectBank does not check it.
CartridgeFBanks::CartridgeFBanks(const u8* image, u32 size, u32 banks, u16 firstHotspot,
                                 u32 ramSize, u16 resetBank)
    : mImage(new u8[banks * 4096]), mBanks(banks), mFirstHotspot(firstHotspot), mRamSize(ramSize),
      mResetBank(resetBank)
{
    CopyImage(mImage.get(), banks * 4096, image, size);
    RandomSource random;
    for (u32 i = 0; i < mRamSize; ++i)
        mRam[i] = static_cast<u8>(random.Next());
}

void CartridgeFBanks::MapPages(SystemBus* bus)
{
    mBus = bus;
    MapDevice(kHotspotPage, 0x2000);
    // With 256 bytes of RAM, writes go to 0x1000-0x10FF and reads to 0x1100-0x11FF.
    if (mRamSize > 0)
    {
        const u16 write = 0x1000;
        const u16 read = static_cast<u16>(0x1000 + mRamSize);
        MapDirectWrite(write, read, mRam);
        MapDirectRead(read, static_cast<u16>(read + mRamSize), mRam);
    }
    SelectBank(mResetBank);
}

void CartridgeFBanks::SelectBank(u16 bank)
{
    mBank = bank;
    // ROM starts above both RAM ports: 128 bytes of RAM give 0x1100, so the first 256 bytes of
    // each bank stay hidden. Without RAM it starts at 0x1000.
    const u16 first = static_cast<u16>(0x1000 + 2 * mRamSize);
    MapDirectRead(first, kHotspotPage, mImage.get() + bank * 4096 + (first & 0xFFF));
}

void CartridgeFBanks::Switch(u16 offset)
{
    if (offset >= mFirstHotspot && offset < mFirstHotspot + mBanks)
        SelectBank(static_cast<u16>(offset - mFirstHotspot));
}

u8 CartridgeFBanks::Peek(u16 address)
{
    const u16 offset = address & 0xFFF;
    // Switching comes before the read, so a hotspot access already returns the byte of the newly
    // selected bank.
    Switch(offset);
    return mImage[mBank * 4096 + offset];
}

void CartridgeFBanks::Poke(u16 address, u8)
{
    Switch(address & 0xFFF);
}
