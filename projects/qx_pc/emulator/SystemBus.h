// The console's address bus: page decoding, attached devices, the processor and the one cycle
// counter of the emulator core.
#pragma once

#include "BusDevice.h"
#include "NullDevice.h"
#include "PageAccess.h"
#include "ptypes.h"

#include <cassert>
#include <cstdint>

class Cpu6502;

class SystemBus
{
public:
    static constexpr u32 kMaxDevices = 100;
    static constexpr u32 kMaxPages = 256;

    // By default the console's geometry (128 pages of 64 bytes). At most 16 address bits and
    // kMaxPages pages.
    SystemBus(u32 addressBits = kConsoleAddressBits, u32 pageBits = kConsolePageBits);
    SystemBus(const SystemBus&) = delete;
    SystemBus& operator=(const SystemBus&) = delete;
    // Deletes the devices in attach order, then the processor.
    virtual ~SystemBus();

    // Takes ownership and calls Cpu6502::MapPages.
    void AttachCpu(Cpu6502* cpu);
    // Takes ownership and calls BusDevice::MapPages; later devices override earlier claims.
    void AttachDevice(BusDevice* device);

    // Also forgets the fetch window, which may show the page. Inline: a bank switch maps every
    // page of its bank.
    void SetPageAccess(u16 page, const ::PageAccess& access)
    {
        mPages[page] = access;
        // The page's window less its first address stays away from 0, which stands for none:
        // host memory starts far above the bus's 64 KB.
        const uintptr_t first = static_cast<uintptr_t>(page) << mPageShift;
        mPeekAt[page] =
            access.directPeekBase ? reinterpret_cast<uintptr_t>(access.directPeekBase) - first : 0;
        mPokeAt[page] =
            access.directPokeBase ? reinterpret_cast<uintptr_t>(access.directPokeBase) - first : 0;
        assert((mPeekAt[page] != 0) == (access.directPeekBase != nullptr));
        assert((mPokeAt[page] != 0) == (access.directPokeBase != nullptr));
        mPageDevices[page] = access.device;
        mFetchSize = mFetchWordEnd = mFetchInstructionEnd = 0;
    }
    const ::PageAccess& PageAccess(u16 page) const { return mPages[page]; }

    u8 Peek(u16 address)
    {
        NoSync none;
        mDataBus = ReadAs<false>(address, none);
        return mDataBus;
    }
    void Poke(u16 address, u8 value)
    {
        NoSync none;
        WriteAs<false>(address, value, none);
        mDataBus = value;
    }

    // The console's geometry, which a processor may check once and then pass to ReadAs and
    // WriteAs as a constant.
    static constexpr u32 kConsoleAddressBits = 13;
    static constexpr u32 kConsolePageBits = 6;
    bool HasConsoleGeometry() const
    {
        return mAddressMask == (1u << kConsoleAddressBits) - 1 && mPageShift == kConsolePageBits;
    }

    // The accesses of a running processor, which may keep the cycles it charged and the data
    // bus's value in registers of its own for a while: the bus calls a device only between
    // sync.BeforeDevice(), which hands both over (AddCycles, SetDataBus), and
    // sync.AfterDevice(). They leave the data bus to the processor. Console: the bus has the
    // console's geometry.
    template <bool Console, class Sync> u8 ReadAs(u16 address, Sync& sync)
    {
        const u32 masked = MaskAs<Console>(address);
        const u32 page = masked >> PageShiftAs<Console>();
        if (const uintptr_t at = mPeekAt[page])
            return *reinterpret_cast<const u8*>(at + masked);
        sync.BeforeDevice();
        const u8 value = mPageDevices[page]->Peek(address);
        sync.AfterDevice();
        return value;
    }
    template <bool Console, class Sync> void WriteAs(u16 address, u8 value, Sync& sync)
    {
        const u32 masked = MaskAs<Console>(address);
        const u32 page = masked >> PageShiftAs<Console>();
        if (const uintptr_t at = mPokeAt[page])
        {
            *reinterpret_cast<u8*>(at + masked) = value;
            return;
        }
        sync.BeforeDevice();
        mPageDevices[page]->Poke(address, value);
        sync.AfterDevice();
    }
    // An instruction fetch: the same as ReadAs, but a page with a direct read window is
    // remembered with the neighbouring pages whose windows continue its bytes, so that the
    // fetches that follow from them need no page-table lookup.
    template <class Sync> u8 FetchAs(u16 address, Sync& sync)
    {
        const u32 offset = static_cast<u32>(address) - mFetchFirst;
        if (offset < mFetchSize)
            return mFetchBase[offset];
        sync.BeforeDevice();
        const u8 value = FetchOutsideWindow(address);
        sync.AfterDevice();
        return value;
    }
    // Two fetches as one word, the low byte first.
    template <class Sync> u16 FetchWordAs(u16 address, Sync& sync)
    {
        if (FetchWindowHoldsWord(address))
            return FetchWindowWord(address);
        const u8 low = FetchAs(address, sync);
        return static_cast<u16>(low | (FetchAs(static_cast<u16>(address + 1), sync) << 8));
    }

    // FetchAs and FetchWordAs that leave the last byte on the data bus.
    u8 Fetch(u16 address)
    {
        NoSync none;
        mDataBus = FetchAs(address, none);
        return mDataBus;
    }
    u16 FetchWord(u16 address)
    {
        NoSync none;
        const u16 word = FetchWordAs(address, none);
        mDataBus = static_cast<u8>(word >> 8);
        return word;
    }

    // Whether the fetch window holds the address and the one after it; reading the word from
    // it then calls no device.
    bool FetchWindowHoldsWord(u16 address) const
    {
        return static_cast<u32>(address) - mFetchFirst < mFetchWordEnd;
    }
    u16 FetchWindowWord(u16 address) const
    {
        const u32 offset = static_cast<u32>(address) - mFetchFirst;
        return static_cast<u16>(mFetchBase[offset] | (mFetchBase[offset + 1] << 8));
    }

    // Whether the fetch window holds the address and the two after it (the longest
    // instruction), and its bytes from there, which a processor may fetch in place.
    bool FetchWindowHoldsInstruction(u16 address) const
    {
        return static_cast<u32>(address) - mFetchFirst < mFetchInstructionEnd;
    }
    const u8* FetchWindowAt(u16 address) const
    {
        return mFetchBase + (static_cast<u32>(address) - mFetchFirst);
    }
    void SetDataBus(u8 value) { mDataBus = value; }

    u32 Cycles() const { return mCycles; }
    void AddCycles(u32 n) { mCycles += n; }
    u8 DataBusValue() const { return mDataBus; }

    // Rebases every device's stamps (attach order), then sets the counter to 0.
    void ResetCycles();
    // ResetCycles, every device's Reset in attach order, then the processor's Reset.
    void Reset();

    Cpu6502* Processor() const { return mCpu; }
    u32 DeviceCount() const { return mDeviceCount; }
    BusDevice* Device(u32 index) const { return mDevices[index]; }

    u16 AddressMask() const { return static_cast<u16>(mAddressMask); }
    u16 PageShift() const { return static_cast<u16>(mPageShift); }
    u16 PageMask() const { return static_cast<u16>(mPageMask); }
    u16 PageCount() const { return static_cast<u16>(mPageCount); }

private:
    // The sync of the bus's own accesses, which keep the data bus in mDataBus.
    struct NoSync
    {
        void BeforeDevice() {}
        void AfterDevice() {}
    };

    // Moves the fetch window to the address's page when it has a direct read window, with the
    // pages around it whose windows continue its bytes.
    u8 FetchOutsideWindow(u16 address);

    template <bool Console> u32 MaskAs(u16 address) const
    {
        return address & (Console ? (1u << kConsoleAddressBits) - 1 : mAddressMask);
    }
    template <bool Console> u32 PageShiftAs() const
    {
        return Console ? kConsolePageBits : mPageShift;
    }

    u32 mAddressMask;
    u32 mPageShift;
    u32 mPageMask;
    u32 mPageCount;
    BusDevice* mDevices[kMaxDevices] = {};
    u32 mDeviceCount = 0;
    Cpu6502* mCpu = nullptr;
    u32 mCycles = 0;
    NullDevice mNullDevice;
    u8 mDataBus = 0;
    // The fetch window: mFetchSize bytes of consecutive pages' direct read windows from the
    // unmasked address mFetchFirst on (none when 0); words start before mFetchWordEnd and
    // instructions of three bytes before mFetchInstructionEnd.
    u32 mFetchFirst = 0;
    u32 mFetchSize = 0;
    u32 mFetchWordEnd = 0;
    u32 mFetchInstructionEnd = 0;
    const u8* mFetchBase = nullptr;
    ::PageAccess mPages[kMaxPages];
    // The page table as the accesses use it: a direct window's host address less the page's
    // first masked address, so that the masked address indexes it (0: none), and the device.
    uintptr_t mPeekAt[kMaxPages] = {};
    uintptr_t mPokeAt[kMaxPages] = {};
    BusDevice* mPageDevices[kMaxPages] = {};
};
