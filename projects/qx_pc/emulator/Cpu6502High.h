// 6502 variant that makes every bus access of the real chip, one per machine cycle.
#pragma once

#include "Cpu6502.h"

class Cpu6502High : public Cpu6502
{
public:
    explicit Cpu6502High(u32 systemCyclesPerProcessorCycle);
    bool Run(u32 count) override;

    // Accesses that went to another address than the access before; never reset.
    u32 DistinctAccesses() const { return mAccesses - mRepeatedAccesses; }

    // A counted read: distinct-address count, the cycle, then the bus.
    u8 Peek(u16 address);

private:
    template <bool Console> struct Access;

    // Every counted access, and those to the address of the access before.
    u32 mAccesses = 0;
    u32 mRepeatedAccesses = 0;
    u16 mLastAddress = 0;
};
