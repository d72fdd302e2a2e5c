/*
 * Runs one short program on each variant over a flat 16-bit bus: load 5, add 3, store at 0x10,
 * then jam. The reset vector must be in memory before the reset, which takes PC 0x8000 from it.
 */
#include "Cpu6502High.h"
#include "Cpu6502Low.h"
#include "SystemBus.h"
#include "support/emucpu_flatram.h"

#include <gtest/gtest.h>

TEST(CpuSmoke, ResetAndRunBothVariants)
{
    for (int variant = 0; variant < 2; ++variant)
    {
        SystemBus bus(16, 8);
        auto* ram = new EmuFlatRam;
        Cpu6502* cpu = variant ? static_cast<Cpu6502*>(new Cpu6502High(1)) : new Cpu6502Low(1);
        bus.AttachCpu(cpu);
        bus.AttachDevice(ram);
        ram->memory[0xFFFC] = 0x00;
        ram->memory[0xFFFD] = 0x80;
        const u8 program[] = {0xA9, 0x05, 0x69, 0x03, 0x85, 0x10, 0x02};
        std::copy(std::begin(program), std::end(program), ram->memory + 0x8000);
        bus.Reset();
        EXPECT_EQ(cpu->StatusByte(), 0x20);
        // False comes from the jam, the fourth instruction.
        EXPECT_FALSE(cpu->Run(100));
        EXPECT_EQ(ram->memory[0x10], 8);
    }
}
