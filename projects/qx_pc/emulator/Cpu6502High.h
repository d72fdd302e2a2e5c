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

    // A counted access: distinct-address count, the cycle, then the bus.
    u8 Fetch(u16 address);
    u8 Peek(u16 address);
    void Poke(u16 address, u8 value);
    // The same for the operand bytes, which are read right after the byte before them (the
    // opcode or the operand's first byte): their address differs from the last one.
    u8 FetchOperand(u16 address);
    u16 FetchWord(u16 address);

private:
    void CountAccess(u16 address);
    void CountNextAccess(u16 address);

    u32 mDistinctAccesses = 0;
    u16 mLastAddress = 0;
};

inline u8 Cpu6502High::Fetch(u16 address)
{
    CountAccess(address);
    return mBus->Fetch(address);
}

inline u8 Cpu6502High::FetchOperand(u16 address)
{
    CountNextAccess(address);
    return mBus->Fetch(address);
}

inline u16 Cpu6502High::FetchWord(u16 address)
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

inline u8 Cpu6502High::Peek(u16 address)
{
    CountAccess(address);
    return mBus->Peek(address);
}

inline void Cpu6502High::Poke(u16 address, u8 value)
{
    CountAccess(address);
    mBus->Poke(address, value);
}

inline void Cpu6502High::CountAccess(u16 address)
{
    // Without a branch: whether an access repeats the one before follows no pattern.
    mDistinctAccesses += address != mLastAddress ? 1 : 0;
    mLastAddress = address;
    mBus->AddCycles(mScale);
}

inline void Cpu6502High::CountNextAccess(u16 address)
{
    assert(address == static_cast<u16>(mLastAddress + 1));
    ++mDistinctAccesses;
    mLastAddress = address;
    mBus->AddCycles(mScale);
}
