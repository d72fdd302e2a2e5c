// Table-cycle 6502: data accesses only, cycles charged per instruction.
#include "Cpu6502Low.h"

#include "Cpu6502Core.h"

#include <cstdio>

namespace
{
// The cycles and the data bus of a running loop of instructions are kept here, in registers, and
// handed over to the bus before each device call and at the loop's end, so that a device
// sees them as if each access had stored them. Console: the bus has the console's geometry,
// known to the compiler.
template <bool Console> struct LowAccess
{
    SystemBus& bus;
    const u32* cycleTable;
    u32 scale;
    // Cycles not yet added and the data bus.
    u32 cycles = 0;
    u8 dataBus = 0;

    LowAccess(SystemBus& processorBus, const u32* table, u32 cycleScale)
        : bus(processorBus), cycleTable(table), scale(cycleScale)
    {
    }

    void Resume() { dataBus = bus.DataBusValue(); }
    void Suspend() { BeforeDevice(); }
    void BeforeDevice()
    {
        bus.AddCycles(cycles);
        cycles = 0;
        bus.SetDataBus(dataBus);
    }
    void AfterDevice() {}

    // The first access of an instruction.
    [[gnu::always_inline]] u8 Fetch(u16 address) { return FetchOperand(address); }
    [[gnu::always_inline]] u8 FetchOperand(u16 address)
    {
        return dataBus = bus.FetchAs(address, *this);
    }
    [[gnu::always_inline]] u16 FetchWord(u16 address)
    {
        const u16 word = bus.FetchWordAs(address, *this);
        dataBus = static_cast<u8>(word >> 8);
        return word;
    }
    [[gnu::always_inline]] u8 Read(u16 address)
    {
        return dataBus = bus.ReadAs<Console>(address, *this);
    }
    [[gnu::always_inline]] void Write(u16 address, u8 value)
    {
        bus.WriteAs<Console>(address, value, *this);
        dataBus = value;
    }
    [[gnu::always_inline]] void IdleRead(u16) {}
    [[gnu::always_inline]] void IdleFetch(u16) {}
    [[gnu::always_inline]] void IdleWrite(u16, u8) {}
    static constexpr bool kWindowed = Console;
    [[gnu::always_inline]] bool InWindow(u16 pc) { return bus.FetchWindowHoldsInstruction(pc); }
    [[gnu::always_inline]] const u8* WindowAt(u16 pc) { return bus.FetchWindowAt(pc); }
    [[gnu::always_inline]] u8 OperandFromWindow(u16, u8 value) { return dataBus = value; }
    [[gnu::always_inline]] u8 OpcodeFromWindow(u16 pc, u8 value)
    {
        return OperandFromWindow(pc, value);
    }
    [[gnu::always_inline]] void OperandFromWindowUnseen(u16) {}
    [[gnu::always_inline]] void IdleFetchFromWindow(u16, u8) {}
    [[gnu::always_inline]] void Begin(u8 opcode) { cycles += cycleTable[opcode]; }
    [[gnu::always_inline]] void ExtraCycles(u32 n) { cycles += n * scale; }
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
[[gnu::flatten]] bool RunCore(Cpu6502Low& cpu, const u32* cycleTable, u32 count)
{
    LowAccess<Console> access(*cpu.Bus(), cycleTable, cpu.CycleScale());
    return Cpu6502Core<LowAccess<Console>>(cpu, access).Run(count);
}
} // namespace

bool Cpu6502Low::Run(u32 count)
{
    if (mBus->HasConsoleGeometry())
        return RunCore<true>(*this, mCycleTable, count);
    return RunCore<false>(*this, mCycleTable, count);
}
