// Cycle-exact 6502: one counted bus access per machine cycle.
#include "Cpu6502High.h"

#include "Cpu6502Core.h"

Cpu6502High::Cpu6502High(u32 systemCyclesPerProcessorCycle) : Cpu6502(systemCyclesPerProcessorCycle)
{
}

template <bool Console> struct Cpu6502High::Access
{
    Cpu6502High& cpu;
    SystemBus& bus;

    [[gnu::always_inline]] u8 Fetch(u16 address) { return cpu.FetchAs<Console>(bus, address); }
    [[gnu::always_inline]] u8 FetchOperand(u16 address)
    {
        return cpu.FetchOperandAs<Console>(bus, address);
    }
    [[gnu::always_inline]] u16 FetchWord(u16 address)
    {
        return cpu.FetchWordAs<Console>(bus, address);
    }
    [[gnu::always_inline]] u8 Read(u16 address) { return cpu.PeekAs<Console>(bus, address); }
    [[gnu::always_inline]] void Write(u16 address, u8 value)
    {
        cpu.PokeAs<Console>(bus, address, value);
    }
    [[gnu::always_inline]] void IdleRead(u16 address) { cpu.PeekAs<Console>(bus, address); }
    [[gnu::always_inline]] void IdleFetch(u16 address)
    {
        cpu.FetchOperandAs<Console>(bus, address);
    }
    [[gnu::always_inline]] void IdleWrite(u16 address, u8 value)
    {
        cpu.PokeAs<Console>(bus, address, value);
    }
    static constexpr bool kWindowed = Console;
    [[gnu::always_inline]] bool InWindow(u16 pc) { return bus.FetchWindowHoldsInstruction(pc); }
    [[gnu::always_inline]] const u8* WindowAt(u16 pc) { return bus.FetchWindowAt(pc); }
    [[gnu::always_inline]] u8 OpcodeFromWindow(u16 address, u8 value)
    {
        cpu.CountAccess<Console>(bus, address);
        bus.WindowByteFetched(value);
        return value;
    }
    [[gnu::always_inline]] u8 OperandFromWindow(u16 address, u8 value)
    {
        cpu.CountNextAccess<Console>(bus, address);
        bus.WindowByteFetched(value);
        return value;
    }
    [[gnu::always_inline]] void OperandFromWindowUnseen(u16 address)
    {
        cpu.CountNextAccess<Console>(bus, address);
    }
    [[gnu::always_inline]] void IdleFetchFromWindow(u16 address, u8 value)
    {
        OperandFromWindow(address, value);
    }
    [[gnu::always_inline]] void Begin(u8) {}
    [[gnu::always_inline]] void ExtraCycles(u32) {}
    [[gnu::always_inline]] void Jam(u8) {}
};

namespace
{
// One core for the console and one for any other bus.
template <class Access, class Cpu> [[gnu::flatten]] bool RunCore(Cpu& cpu, u32 count)
{
    Access access{cpu, *cpu.Bus()};
    return Cpu6502Core<Access>(cpu, access).Run(count);
}
} // namespace

bool Cpu6502High::Run(u32 count)
{
    if (mScale == 1 && mBus->HasConsoleGeometry())
        return RunCore<Access<true>>(*this, count);
    return RunCore<Access<false>>(*this, count);
}
