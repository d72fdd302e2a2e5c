// 6502 variant that makes every bus access of the real chip, one per machine cycle.
#pragma once

#include "Cpu6502.h"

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
