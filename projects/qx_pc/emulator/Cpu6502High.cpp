// Cycle-exact 6502: one counted bus access per machine cycle.
#include "Cpu6502High.h"

#include "Cpu6502Core.h"

#include <cassert>

Cpu6502High::Cpu6502High(u32 systemCyclesPerProcessorCycle) : Cpu6502(systemCyclesPerProcessorCycle)
{
}

[[gnu::always_inline]] inline u8 Cpu6502High::Fetch(u16 address)
{
    CountAccess(address);
    return mBus->Fetch(address);
}

[[gnu::always_inline]] inline u8 Cpu6502High::FetchOperand(u16 address)
{
    CountNextAccess(address);
    return mBus->Fetch(address);
}

[[gnu::always_inline]] inline u16 Cpu6502High::FetchWord(u16 address)
{
    const u16 next = static_cast<u16>(address + 1);
    // From the fetch window no device sees the accesses, so both may be counted first.
    if (mBus->FetchWindowHoldsWord(address))
    {
        CountNextAccess(address);
        CountNextAccess(next);
        return mBus->FetchWindowWord(address);
    }
    const u8 low = FetchOperand(address);
    return static_cast<u16>(low | (FetchOperand(next) << 8));
}

[[gnu::always_inline]] inline u8 Cpu6502High::Peek(u16 address)
{
    CountAccess(address);
    return mBus->Peek(address);
}

[[gnu::always_inline]] inline void Cpu6502High::Poke(u16 address, u8 value)
{
    CountAccess(address);
    mBus->Poke(address, value);
}

[[gnu::always_inline]] inline void Cpu6502High::CountAccess(u16 address)
{
    // Without a branch: whether an access repeats the one before follows no pattern.
    mDistinctAccesses += address != mLastAddress ? 1 : 0;
    mLastAddress = address;
    mBus->AddCycles(mScale);
}

[[gnu::always_inline]] inline void Cpu6502High::CountNextAccess(u16 address)
{
    assert(address == static_cast<u16>(mLastAddress + 1));
    ++mDistinctAccesses;
    mLastAddress = address;
    mBus->AddCycles(mScale);
}

namespace
{
struct HighAccess
{
    Cpu6502High& cpu;

    [[gnu::always_inline]] u8 Fetch(u16 address) { return cpu.Fetch(address); }
    [[gnu::always_inline]] u8 FetchOperand(u16 address) { return cpu.FetchOperand(address); }
    [[gnu::always_inline]] u16 FetchWord(u16 address) { return cpu.FetchWord(address); }
    [[gnu::always_inline]] u8 Read(u16 address) { return cpu.Peek(address); }
    [[gnu::always_inline]] void Write(u16 address, u8 value) { cpu.Poke(address, value); }
    [[gnu::always_inline]] void IdleRead(u16 address) { cpu.Peek(address); }
    [[gnu::always_inline]] void IdleFetch(u16 address) { cpu.FetchOperand(address); }
    [[gnu::always_inline]] void IdleWrite(u16 address, u8 value) { cpu.Poke(address, value); }
    [[gnu::always_inline]] void Begin(u8) {}
    [[gnu::always_inline]] void ExtraCycles(u32) {}
    [[gnu::always_inline]] void Jam(u8) {}
};
} // namespace

[[gnu::flatten]] bool Cpu6502High::Run(u32 count)
{
    HighAccess access{*this};
    return Cpu6502Core<HighAccess>(*this, access).Run(count);
}
