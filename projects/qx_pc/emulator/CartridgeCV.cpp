// ROM and RAM layout of the CV scheme.
#include "CartridgeCV.h"

#include "RandomSource.h"

#include <cstring>

CartridgeCV::CartridgeCV(const u8* image, u32 size)
{
    RandomSource random;
    for (u8& byte : mRam)
        byte = static_cast<u8>(random.Next());
    std::memset(mRom, 0, sizeof(mRom));
    // A 4 KB image carries initial RAM contents in its first 1 KB and the ROM in its second half.
    // The copy must follow the random fill, which would otherwise overwrite it.
    if (size == 4096)
    {
        std::memcpy(mRom, image + 2048, 2048);
        std::memcpy(mRam, image, 1024);
    }
    else if (size == 2048)
    {
        std::memcpy(mRom, image, 2048);
    }
}

void CartridgeCV::MapPages(SystemBus* bus)
{
    mBus = bus;
    MapDirectRead(0x1000, 0x1400, mRam);
    MapDirectWrite(0x1400, 0x1800, mRam);
    MapDirectRead(0x1800, 0x2000, mRom);
}
