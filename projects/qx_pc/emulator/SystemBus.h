// The console's address bus: page decoding, attached devices, the processor and the one cycle
// counter of the emulator core.
#pragma once

#include "BusDevice.h"
#include "NullDevice.h"
#include "PageAccess.h"
#include "ptypes.h"

#include <memory>

class Cpu6502;

class SystemBus
{
public:
    static constexpr u32 kMaxDevices = 100;

    // The console uses 13 address bits and 6 page bits (128 pages of 64 bytes).
    SystemBus(u32 addressBits = 13, u32 pageBits = 6);
    SystemBus(const SystemBus&) = delete;
    SystemBus& operator=(const SystemBus&) = delete;
    // Deletes the devices in attach order, then the processor.
    virtual ~SystemBus();

    // Takes ownership and calls Cpu6502::MapPages.
    void AttachCpu(Cpu6502* cpu);
    // Takes ownership and calls BusDevice::MapPages; later devices override earlier claims.
    void AttachDevice(BusDevice* device);

    void SetPageAccess(u16 page, const ::PageAccess& access) { mPages[page] = access; }
    const ::PageAccess& PageAccess(u16 page) const { return mPages[page]; }

    u8 Peek(u16 address)
    {
        const ::PageAccess& entry = mPages[(address & mAddressMask) >> mPageShift];
        const u8 value = entry.directPeekBase ? entry.directPeekBase[address & mPageMask]
                                              : entry.device->Peek(address);
        mDataBus = value;
        return value;
    }

    void Poke(u16 address, u8 value)
    {
        const ::PageAccess& entry = mPages[(address & mAddressMask) >> mPageShift];
        if (entry.directPokeBase)
            entry.directPokeBase[address & mPageMask] = value;
        else
            entry.device->Poke(address, value);
        mDataBus = value;
    }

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

    u16 AddressMask() const { return mAddressMask; }
    u16 PageShift() const { return mPageShift; }
    u16 PageMask() const { return mPageMask; }
    u16 PageCount() const { return mPageCount; }

private:
    u16 mAddressMask;
    u16 mPageShift;
    u16 mPageMask;
    u16 mPageCount;
    std::unique_ptr<::PageAccess[]> mPages;
    BusDevice* mDevices[kMaxDevices] = {};
    u32 mDeviceCount = 0;
    Cpu6502* mCpu = nullptr;
    u32 mCycles = 0;
    NullDevice mNullDevice;
    u8 mDataBus = 0;
};
