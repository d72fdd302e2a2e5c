// Each variant runs a core of its own on a bus with the console's geometry: the same random
// programs give the same registers, memory, cycles, distinct accesses and data bus on it as on
// a 16-bit bus that mirrors the same 8 KB, and the same accesses of the device page.
#include "Cpu6502High.h"
#include "Cpu6502Low.h"
#include "SystemBus.h"
#include "support/emucpu_harness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <tuple>
#include <vector>

namespace
{
// 8 KB of RAM behind every page of the bus, through direct windows but for the first 256 bytes
// of each mirror, whose accesses the device makes and logs: the address, the value, the bus's
// cycle and data bus and the distinct accesses so far (of the cycle-exact variant).
class MirroredRam : public BusDevice
{
public:
    using Access = std::tuple<u16, u8, u32, u8, u32>;

    u8 memory[0x2000] = {};
    std::vector<Access> log;

    const char* Name() const override { return "MirroredRam"; }
    void Reset() override {}
    void MapPages(SystemBus* bus) override
    {
        mBus = bus;
        for (u32 page = 0; page < bus->PageCount(); ++page)
        {
            const u32 address = (page << bus->PageShift()) & 0x1FFF;
            u8* base = address < 0x100 ? nullptr : memory + address;
            bus->SetPageAccess(static_cast<u16>(page), PageAccess{base, base, this});
        }
    }
    u8 Peek(u16 address) override
    {
        Log(address, memory[address & 0x1FFF]);
        return memory[address & 0x1FFF];
    }
    void Poke(u16 address, u8 value) override
    {
        Log(address, value);
        memory[address & 0x1FFF] = value;
    }

private:
    void Log(u16 address, u8 value)
    {
        const auto* high = dynamic_cast<Cpu6502High*>(mBus->Processor());
        log.emplace_back(address, value, mBus->Cycles(), mBus->DataBusValue(),
                         high ? high->DistinctAccesses() : 0);
    }
};

struct Machine8K
{
    SystemBus bus;
    MirroredRam* ram = new MirroredRam;
    Cpu6502* cpu;

    Machine8K(u32 addressBits, u32 pageBits, EmuVariant variant) : bus(addressBits, pageBits)
    {
        cpu = variant == EmuVariant::High ? static_cast<Cpu6502*>(new Cpu6502High(1))
                                          : static_cast<Cpu6502*>(new Cpu6502Low(1));
        bus.AttachCpu(cpu);
        bus.AttachDevice(ram);
    }
};

class ConsoleBus : public ::testing::TestWithParam<EmuVariant>
{
};

TEST_P(ConsoleBus, RunsLikeAnyOtherBus)
{
    std::mt19937 random(1234);
    for (int program = 0; program < 40; ++program)
    {
        SCOPED_TRACE(program);
        Machine8K console(13, 6, GetParam());
        Machine8K flat(16, 8, GetParam());
        ASSERT_TRUE(console.bus.HasConsoleGeometry());
        ASSERT_FALSE(flat.bus.HasConsoleGeometry());
        for (u32 i = 0; i < sizeof console.ram->memory; ++i)
            console.ram->memory[i] = static_cast<u8>(random());
        std::memcpy(flat.ram->memory, console.ram->memory, sizeof console.ram->memory);
        console.bus.Reset();
        flat.bus.Reset();
        for (int step = 0; step < 300; ++step)
        {
            // Jams would end the runs early; the programs may write them, so each is replaced
            // before its step.
            u8& opcode = console.ram->memory[console.cpu->PC() & 0x1FFF];
            if (Cpu6502::AddressingModeOf(opcode) == AddressingMode::Invalid)
                opcode = flat.ram->memory[flat.cpu->PC() & 0x1FFF] = 0xEA;
            ASSERT_TRUE(console.cpu->Run(1));
            ASSERT_TRUE(flat.cpu->Run(1));
        }
        EXPECT_EQ(console.cpu->A(), flat.cpu->A());
        EXPECT_EQ(console.cpu->X(), flat.cpu->X());
        EXPECT_EQ(console.cpu->Y(), flat.cpu->Y());
        EXPECT_EQ(console.cpu->SP(), flat.cpu->SP());
        EXPECT_EQ(console.cpu->PC(), flat.cpu->PC());
        EXPECT_EQ(console.cpu->StatusByte(), flat.cpu->StatusByte());
        EXPECT_EQ(console.bus.Cycles(), flat.bus.Cycles());
        EXPECT_EQ(console.bus.DataBusValue(), flat.bus.DataBusValue());
        EXPECT_EQ(0, std::memcmp(console.ram->memory, flat.ram->memory, sizeof flat.ram->memory));
        EXPECT_FALSE(console.ram->log.empty());
        EXPECT_EQ(console.ram->log, flat.ram->log);
        if (GetParam() == EmuVariant::High)
        {
            EXPECT_EQ(static_cast<Cpu6502High*>(console.cpu)->DistinctAccesses(),
                      static_cast<Cpu6502High*>(flat.cpu)->DistinctAccesses());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, ConsoleBus, ::testing::Values(EmuVariant::Low, EmuVariant::High),
                         [](const auto& test) { return EmuVariantName(test.param); });
} // namespace
