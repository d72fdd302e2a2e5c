// Instructions per second of Cpu6502Low and Cpu6502High on the console's bus geometry: a loop of
// loads, stores, arithmetic, read-modify-write, indexed and indirect reads, branches, a
// subroutine call and stack traffic, with one device page taking the register writes.
#include "BusDevice.h"
#include "Cpu6502High.h"
#include "Cpu6502Low.h"
#include "SystemBus.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace
{
// 8 KB behind direct windows, except the first page, which is a device like the video chip.
class BenchMemory : public BusDevice
{
public:
    u8 memory[0x2000] = {};
    u8 registers[64] = {};

    const char* Name() const override { return "BENCH"; }
    void Reset() override {}
    void MapPages(SystemBus* bus) override
    {
        mBus = bus;
        for (u16 page = 1; page < bus->PageCount(); ++page)
            bus->SetPageAccess(page, PageAccess{memory + page * 64, memory + page * 64, this});
        bus->SetPageAccess(0, PageAccess{nullptr, nullptr, this});
    }
    u8 Peek(u16 address) override { return registers[address & 63]; }
    void Poke(u16 address, u8 value) override { registers[address & 63] = value; }
};

const u8 kProgram[] = {
    0xA2, 0x10,       // 1000 LDX #$10
    0xB5, 0x80,       // 1002 LDA $80,X
    0x18,             // 1004 CLC
    0x69, 0x03,       // 1005 ADC #$03
    0x95, 0x80,       // 1007 STA $80,X
    0xE6, 0x90,       // 1009 INC $90
    0xBD, 0x00, 0x11, // 100B LDA $1100,X
    0x51, 0xA0,       // 100E EOR ($A0),Y
    0x85, 0x02,       // 1010 STA $02 (device)
    0xC9, 0x40,       // 1012 CMP #$40
    0xD0, 0x01,       // 1014 BNE $1017
    0xEA,             // 1016 NOP
    0x20, 0x22, 0x10, // 1017 JSR $1022
    0xCA,             // 101A DEX
    0xD0, 0xE5,       // 101B BNE $1002
    0x4C, 0x00, 0x10, // 101D JMP $1000
    0xEA, 0xEA,       // 1020
    0x48,             // 1022 PHA
    0x68,             // 1023 PLA
    0x60,             // 1024 RTS
};

template <class Cpu> void RunMix(benchmark::State& state)
{
    SystemBus bus(13, 6);
    auto* cpu = new Cpu(1);
    auto* memory = new BenchMemory;
    bus.AttachCpu(cpu);
    bus.AttachDevice(memory);
    std::memcpy(memory->memory + 0x1000, kProgram, sizeof kProgram);
    memory->memory[0xA0] = 0x00;
    memory->memory[0xA1] = 0x12;
    memory->memory[0x1FFC] = 0x00;
    memory->memory[0x1FFD] = 0x10;
    bus.Reset();

    constexpr u32 kInstructions = 20000;
    for (auto _ : state)
    {
        cpu->Run(kInstructions);
        bus.ResetCycles();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kInstructions);
    state.counters["instructions/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kInstructions, benchmark::Counter::kIsRate);
}

void BM_Cpu6502Low(benchmark::State& state)
{
    RunMix<Cpu6502Low>(state);
}

void BM_Cpu6502High(benchmark::State& state)
{
    RunMix<Cpu6502High>(state);
}
} // namespace

BENCHMARK(BM_Cpu6502Low);
BENCHMARK(BM_Cpu6502High);
BENCHMARK_MAIN();
