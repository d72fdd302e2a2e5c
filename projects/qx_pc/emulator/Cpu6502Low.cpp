// Table-cycle 6502: data accesses only, cycles charged per instruction.
#include "Cpu6502Low.h"

#include "Cpu6502Core.h"

#include <cstdio>

namespace
{
// Console: the bus has the console's geometry, known to the compiler.
template <bool Console> struct LowAccess
{
    SystemBus& bus;
    const u32* cycleTable;
    u32 scale;

    [[gnu::always_inline]] u8 Fetch(u16 address) { return bus.Fetch(address); }
    [[gnu::always_inline]] u8 FetchOperand(u16 address) { return bus.Fetch(address); }
    [[gnu::always_inline]] u16 FetchWord(u16 address) { return bus.FetchWord(address); }
    [[gnu::always_inline]] u8 Read(u16 address) { return bus.PeekAs<Console>(address); }
    [[gnu::always_inline]] void Write(u16 address, u8 value)
    {
        bus.PokeAs<Console>(address, value);
    }
    [[gnu::always_inline]] void IdleRead(u16) {}
    [[gnu::always_inline]] void IdleFetch(u16) {}
    [[gnu::always_inline]] void IdleWrite(u16, u8) {}
    static constexpr bool kWindowed = Console;
    [[gnu::always_inline]] bool InWindow(u16 pc) { return bus.FetchWindowHoldsInstruction(pc); }
    [[gnu::always_inline]] const u8* WindowAt(u16 pc) { return bus.FetchWindowAt(pc); }
    [[gnu::always_inline]] u8 OperandFromWindow(u16, u8 value)
    {
        bus.WindowByteFetched(value);
        return value;
    }
    [[gnu::always_inline]] u8 OpcodeFromWindow(u16 pc, u8 value)
    {
        return OperandFromWindow(pc, value);
    }
    [[gnu::always_inline]] void OperandFromWindowUnseen(u16) {}
    [[gnu::always_inline]] void IdleFetchFromWindow(u16, u8) {}
    [[gnu::always_inline]] void Begin(u8 opcode) { bus.AddCycles(cycleTable[opcode]); }
    [[gnu::always_inline]] void ExtraCycles(u32 n) { bus.AddCycles(n * scale); }
    [[gnu::always_inline]] void Jam(u8 opcode)
    {
        std::fprintf(stderr, "Illegal Instruction! %x\n", static_cast<unsigned>(opcode));
        std::fflush(stderr);
    }
};
} // namespace

Cpu6502Low::Cpu6502Low(u32 systemCyclesPerProcessorCycle) : Cpu6502(systemCyclesPerProcessorCycle)
{
}

namespace
{
// One core for the console and one for any other bus.
template <bool Console>
[[gnu::flatten]] bool RunCore(Cpu6502Low& cpu, LowAccess<Console> access, u32 count)
{
    return Cpu6502Core<LowAccess<Console>>(cpu, access).Run(count);
}
} // namespace

bool Cpu6502Low::Run(u32 count)
{
    if (mBus->HasConsoleGeometry())
        return RunCore<true>(*this, LowAccess<true>{*mBus, mCycleTable, mScale}, count);
    return RunCore<false>(*this, LowAccess<false>{*mBus, mCycleTable, mScale}, count);
}
