// Bus construction, attachment, reset and teardown.
#include "SystemBus.h"

#include "Cpu6502.h"

#include <cassert>
#include <cstdint>

SystemBus::SystemBus(u32 addressBits, u32 pageBits)
    : mAddressMask((1u << addressBits) - 1), mPageShift(pageBits), mPageMask((1u << pageBits) - 1),
      mPageCount(1u << (addressBits - pageBits))
{
    assert(addressBits <= 16 && pageBits <= addressBits && mPageCount <= kMaxPages);
    for (u32 i = 0; i < mPageCount; ++i)
        SetPageAccess(static_cast<u16>(i), ::PageAccess{nullptr, nullptr, &mNullDevice});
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

namespace
{
constexpr u32 kFetchReach = 8;

// Whether the read window of page b continues the bytes of page a's.
bool Continues(const PageAccess& a, const PageAccess& b, u32 pageSize)
{
    return a.directPeekBase && b.directPeekBase &&
           reinterpret_cast<uintptr_t>(a.directPeekBase) + pageSize ==
               reinterpret_cast<uintptr_t>(b.directPeekBase);
}
} // namespace

u8 SystemBus::FetchOutsideWindow(u16 address)
{
    const u32 page = (address & mAddressMask) >> mPageShift;
    const ::PageAccess& entry = mPages[page];
    if (!entry.directPeekBase)
        return entry.device->Peek(address);
    // The window spans the pages next to this one whose read windows continue its bytes (the
    // pages of one bank), within this mirror of the address space and kFetchReach pages on
    // either side, so that finding it stays cheap for code that moves from window to window.
    const u32 pageSize = mPageMask + 1;
    u32 first = page;
    while (first > 0 && page - first < kFetchReach &&
           Continues(mPages[first - 1], mPages[first], pageSize))
        --first;
    u32 last = page;
    while (last + 1 < mPageCount && last - page < kFetchReach &&
           Continues(mPages[last], mPages[last + 1], pageSize))
        ++last;
    mFetchFirst = (address & ~mAddressMask & 0xFFFFu) | (first << mPageShift);
    mFetchSize = (last - first + 1) * pageSize;
    mFetchWordEnd = mFetchSize - 1;
    mFetchInstructionEnd = mFetchSize > 2 ? mFetchSize - 2 : 0;
    mFetchBase = mPages[first].directPeekBase;
    return mFetchBase[address - mFetchFirst];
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
