// Bus construction, attachment, reset and teardown.
#include "SystemBus.h"

#include "Cpu6502.h"

#include <cassert>

SystemBus::SystemBus(u32 addressBits, u32 pageBits)
    : mAddressMask((1u << addressBits) - 1), mPageShift(pageBits), mPageMask((1u << pageBits) - 1),
      mPageCount(1u << (addressBits - pageBits))
{
    assert(addressBits <= 16 && pageBits <= addressBits && mPageCount <= kMaxPages);
    for (u32 i = 0; i < mPageCount; ++i)
        mPages[i] = ::PageAccess{nullptr, nullptr, &mNullDevice};
}

SystemBus::~SystemBus()
{
    for (u32 i = 0; i < mDeviceCount; ++i)
        delete mDevices[i];
    delete mCpu;
}

void SystemBus::AttachCpu(Cpu6502* cpu)
{
    mCpu = cpu;
    cpu->MapPages(this);
}

void SystemBus::AttachDevice(BusDevice* device)
{
    mDevices[mDeviceCount++] = device;
    device->MapPages(this);
}

u8 SystemBus::FetchOutsideWindow(u16 address)
{
    const ::PageAccess& entry = Entry(address);
    if (!entry.directPeekBase)
        return entry.device->Peek(address);
    mFetchFirst = address & ~mPageMask;
    mFetchSize = mPageMask + 1;
    mFetchWordEnd = mPageMask;
    mFetchBase = entry.directPeekBase;
    return mFetchBase[address & mPageMask];
}

void SystemBus::ResetCycles()
{
    for (u32 i = 0; i < mDeviceCount; ++i)
        mDevices[i]->RebaseCycles();
    mCycles = 0;
}

void SystemBus::Reset()
{
    ResetCycles();
    for (u32 i = 0; i < mDeviceCount; ++i)
        mDevices[i]->Reset();
    if (mCpu)
        mCpu->Reset();
}
