// Slice selection of the E0 scheme.
#include "CartridgeE0.h"

#include "SystemBus.h"

void CartridgeE0::MapPages(SystemBus* bus)
{
    mBus = bus;
    // The direct range stops at 0x1FC0 so that accesses to the hotspot page reach Peek and Poke,
    // where Switch can see them.
    MapDirectRead(0x1C00, 0x1FC0, mRom + 7 * 1024);
    MapDevice(0x1FC0, 0x2000);
    Reset();
}

void CartridgeE0::Reset()
{
    SelectSlice(0, 4);
    SelectSlice(1, 5);
    SelectSlice(2, 6);
}

void CartridgeE0::SelectSlice(u32 window, u16 slice)
{
    mSlice[window] = slice;
    const u16 first = static_cast<u16>(0x1000 + window * 1024);
    MapDirectRead(first, static_cast<u16>(first + 1024), mRom + slice * 1024);
}

void CartridgeE0::Switch(u16 offset)
{
    // Each window has eight hotspots in a row: 0xFED is 13 past the start, so it puts slice 5 (13
    // & 7) into window 1 (13 >> 3).
    if (offset >= 0xFE0 && offset < 0xFF8)
        SelectSlice((offset - 0xFE0) >> 3, offset & 7);
}

u8 CartridgeE0::Peek(u16 address)
{
    const u16 offset = address & 0xFFF;
    Switch(offset);
    const u32 window = offset >> 10;
    const u32 slice = window < 3 ? mSlice[window] : 7;
    return mRom[slice * 1024 + (address & 0x3FF)];
}
