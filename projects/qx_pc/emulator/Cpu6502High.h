// 6502 variant that makes every bus access of the real chip, one per machine cycle.
#pragma once

#include "Cpu6502.h"
#include "SystemBus.h"

#include <cassert>

class Cpu6502High : public Cpu6502
{
public:
    explicit Cpu6502High(u32 systemCyclesPerProcessorCycle);
    bool Run(u32 count) override;

    // Accesses that went to another address than the access before; never reset.
    u32 DistinctAccesses() const { return mDistinctAccesses; }

    // A counted read: distinct-address count, the cycle, then the bus.
    u8 Peek(u16 address) { return PeekAs<false>(*mBus, address); }

private:
    template <bool Console> struct Access;

    // The counted accesses, on the processor's own bus passed in (checked in debug builds), which a
    // running core holds in a local; Console: the bus has the console's geometry and one bus cycle
    // is one processor cycle, both known to the compiler.
    template <bool Console> u8 FetchAs(SystemBus& bus, u16 address);
    template <bool Console> u8 PeekAs(SystemBus& bus, u16 address);
    template <bool Console> void PokeAs(SystemBus& bus, u16 address, u8 value);
    template <bool Console> u8 FetchOperandAs(SystemBus& bus, u16 address);
    template <bool Console> u16 FetchWordAs(SystemBus& bus, u16 address);
    template <bool Console> void CountAccess(SystemBus& bus, u16 address);
    template <bool Console> void CountNextAccess(SystemBus& bus, u16 address);

    u32 mDistinctAccesses = 0;
    u16 mLastAddress = 0;
};

template <bool Console> u8 Cpu6502High::FetchAs(SystemBus& bus, u16 address)
{
    CountAccess<Console>(bus, address);
    return bus.Fetch(address);
}

template <bool Console> u8 Cpu6502High::FetchOperandAs(SystemBus& bus, u16 address)
{
    CountNextAccess<Console>(bus, address);
    return bus.Fetch(address);
}

template <bool Console> u16 Cpu6502High::FetchWordAs(SystemBus& bus, u16 address)
{
    const u16 next = static_cast<u16>(address + 1);
    // From the fetch window no device sees the accesses, so both may be counted first.
    if (bus.FetchWindowHoldsWord(address))
    {
        CountNextAccess<Console>(bus, address);
        CountNextAccess<Console>(bus, next);
        return bus.FetchWindowWord(address);
    }
    const u8 low = FetchOperandAs<Console>(bus, address);
    return static_cast<u16>(low | (FetchOperandAs<Console>(bus, next) << 8));
}

template <bool Console> u8 Cpu6502High::PeekAs(SystemBus& bus, u16 address)
{
    CountAccess<Console>(bus, address);
    return bus.PeekAs<Console>(address);
}

template <bool Console> void Cpu6502High::PokeAs(SystemBus& bus, u16 address, u8 value)
{
    CountAccess<Console>(bus, address);
    bus.PokeAs<Console>(address, value);
}

template <bool Console> void Cpu6502High::CountAccess(SystemBus& bus, u16 address)
{
    assert(&bus == mBus);
    // Without a branch: whether an access repeats the one before follows no pattern.
    mDistinctAccesses += address != mLastAddress ? 1 : 0;
    mLastAddress = address;
    bus.AddCycles(Console ? 1 : mScale);
}

template <bool Console> void Cpu6502High::CountNextAccess(SystemBus& bus, u16 address)
{
    assert(&bus == mBus);
    assert(address == static_cast<u16>(mLastAddress + 1));
    ++mDistinctAccesses;
    mLastAddress = address;
    bus.AddCycles(Console ? 1 : mScale);
}
