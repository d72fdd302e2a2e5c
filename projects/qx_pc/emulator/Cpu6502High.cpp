// Cycle-exact 6502: one counted bus access per machine cycle.
#include "Cpu6502High.h"

#include "Cpu6502Core.h"
#include "SystemBus.h"

#include <cassert>

Cpu6502High::Cpu6502High(u32 systemCyclesPerProcessorCycle) : Cpu6502(systemCyclesPerProcessorCycle)
{
}

// The counted accesses. The cycles, accesses, last address and data bus of a running loop of
// instructions are kept here, in registers, and handed over to the bus and processor before each
// device call (cycles, accesses, data bus) and at the loop's end, so that a device sees them as
// if each access had stored them; an access to the address of the one before is counted at
// once, in the processor. Console: the bus has the console's geometry and one bus cycle is one
// processor cycle (and one access), both known to the compiler.
template <bool Console> struct Cpu6502High::Access
{
    Cpu6502High& cpu;
    SystemBus& bus;
    // Cycles and accesses not yet added (on the console the cycles are the accesses), the last
    // address and the data bus.
    u32 cycles = 0;
    u32 accesses = 0;
    u16 last = 0;
    u8 dataBus = 0;

    Access(Cpu6502High& processor, SystemBus& processorBus) : cpu(processor), bus(processorBus)
    {
        assert(&bus == cpu.mBus);
    }

    // Takes over what the processor and the bus hold: only devices, between BeforeDevice and
    // AfterDevice, see the bus while an instruction loop runs, and none makes counted accesses.
    void Resume()
    {
        last = cpu.mLastAddress;
        dataBus = bus.DataBusValue();
    }
    void Suspend()
    {
        BeforeDevice();
        cpu.mLastAddress = last;
    }
    void BeforeDevice()
    {
        bus.AddCycles(cycles);
        cpu.mAccesses += Console ? cycles : accesses;
        cycles = 0;
        accesses = 0;
        bus.SetDataBus(dataBus);
    }
    void AfterDevice() {}

    [[gnu::always_inline]] void Count(u16 address)
    {
        if (address == last) [[unlikely]]
            ++cpu.mRepeatedAccesses;
        Advance(address);
    }
    [[gnu::always_inline]] void CountNext(u16 address)
    {
        assert(address == static_cast<u16>(last + 1));
        Advance(address);
    }
    [[gnu::always_inline]] void Advance(u16 address)
    {
        last = address;
        cycles += Console ? 1 : cpu.mScale;
        if constexpr (!Console)
            ++accesses;
    }

    // The first access of an instruction.
    [[gnu::always_inline]] u8 Fetch(u16 address)
    {
        Count(address);
        return dataBus = bus.FetchAs(address, *this);
    }
    [[gnu::always_inline]] u8 FetchOperand(u16 address)
    {
        CountNext(address);
        return dataBus = bus.FetchAs(address, *this);
    }
    [[gnu::always_inline]] u16 FetchWord(u16 address)
    {
        const u16 next = static_cast<u16>(address + 1);
        // From the fetch window no device sees the accesses, so both may be counted first.
        if (bus.FetchWindowHoldsWord(address))
        {
            CountNext(address);
            CountNext(next);
            const u16 word = bus.FetchWindowWord(address);
            dataBus = static_cast<u8>(word >> 8);
            return word;
        }
        const u8 low = FetchOperand(address);
        return static_cast<u16>(low | (FetchOperand(next) << 8));
    }
    [[gnu::always_inline]] u8 Read(u16 address)
    {
        Count(address);
        return dataBus = bus.ReadAs<Console>(address, *this);
    }
    [[gnu::always_inline]] void Write(u16 address, u8 value)
    {
        Count(address);
        bus.WriteAs<Console>(address, value, *this);
        dataBus = value;
    }
    [[gnu::always_inline]] void IdleRead(u16 address) { Read(address); }
    [[gnu::always_inline]] void IdleFetch(u16 address) { FetchOperand(address); }
    [[gnu::always_inline]] void IdleWrite(u16 address, u8 value) { Write(address, value); }
    static constexpr bool kWindowed = Console;
    [[gnu::always_inline]] bool InWindow(u16 pc) { return bus.FetchWindowHoldsInstruction(pc); }
    [[gnu::always_inline]] const u8* WindowAt(u16 pc) { return bus.FetchWindowAt(pc); }
    [[gnu::always_inline]] u8 OpcodeFromWindow(u16 address, u8 value)
    {
        Count(address);
        return dataBus = value;
    }
    [[gnu::always_inline]] u8 OperandFromWindow(u16 address, u8 value)
    {
        CountNext(address);
        return dataBus = value;
    }
    [[gnu::always_inline]] void OperandFromWindowUnseen(u16 address) { CountNext(address); }
    [[gnu::always_inline]] void IdleFetchFromWindow(u16 address, u8 value)
    {
        OperandFromWindow(address, value);
    }
    [[gnu::always_inline]] void Begin(u8) {}
    [[gnu::always_inline]] void ExtraCycles(u32) {}
    [[gnu::always_inline]] void Jam(u8) {}
};

u8 Cpu6502High::Peek(u16 address)
{
    Access<false> access(*this, *mBus);
    access.Resume();
    const u8 value = access.Read(address);
    access.Suspend();
    return value;
}

namespace
{
// One core for the console and one for any other bus.
template <class Access, class Cpu> [[gnu::flatten]] bool RunCore(Cpu& cpu, u32 count)
{
    Access access(cpu, *cpu.Bus());
    return Cpu6502Core<Access>(cpu, access).Run(count);
}
} // namespace

bool Cpu6502High::Run(u32 count)
{
    if (mScale == 1 && mBus->HasConsoleGeometry())
        return RunCore<Access<true>>(*this, count);
    return RunCore<Access<false>>(*this, count);
}
