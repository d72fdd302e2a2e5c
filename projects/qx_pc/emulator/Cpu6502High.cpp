// Cycle-exact 6502: one counted bus access per machine cycle.
#include "Cpu6502High.h"

#include "Cpu6502Core.h"

Cpu6502High::Cpu6502High(u32 systemCyclesPerProcessorCycle) : Cpu6502(systemCyclesPerProcessorCycle)
{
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
