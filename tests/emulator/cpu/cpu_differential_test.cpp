// Both variants against each other from random states: the same registers, memory and cycle
// count, except where the cycle-exact variant deliberately differs (lax zp counts its 3
// accesses; lax (zp),Y re-reads across a page without a table charge).
#include "support/emucpu_harness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
// Goes by the table's addressing mode, not its mnemonic; opcodes with no valid mode are the ones
// that make Run return false.
bool IsJam(u8 opcode)
{
    return InstructionTable[opcode].mode == AddressingMode::Invalid;
}

// Two rigs with a RAM each, one per variant, stepped in lockstep. A test changes both memories
// alike, or the next comparison fails.
struct Pair
{
    EmuCpuRig<EmuFlatRam> low{EmuVariant::Low};
    EmuCpuRig<EmuFlatRam> high{EmuVariant::High};

    // Leaves both rigs in the same random state with PC at pc. The reset vector goes in, low byte
    // first, before the copy and the resets, because a reset loads PC from it.
    void Fill(std::mt19937& random, u16 pc)
    {
        for (u32 i = 0; i < 0x10000; i += 4)
        {
            const u32 word = static_cast<u32>(random());
            std::memcpy(low.ram->memory + i, &word, 4);
        }
        low.ram->memory[0xFFFC] = static_cast<u8>(pc);
        low.ram->memory[0xFFFD] = static_cast<u8>(pc >> 8);
        std::memcpy(high.ram->memory, low.ram->memory, sizeof low.ram->memory);
        low.bus.Reset();
        high.bus.Reset();
        // One declarator per draw fixes the order of the draws, so a seed gives the same registers
        // everywhere; as arguments of one call their order would be unspecified.
        const u8 a = static_cast<u8>(random()), x = static_cast<u8>(random()),
                 y = static_cast<u8>(random()), sp = static_cast<u8>(random()),
                 p = static_cast<u8>(random());
        // Has to follow the resets, which set SP and the status themselves.
        low.SetRegisters(a, x, y, sp, p);
        high.SetRegisters(a, x, y, sp, p);
    }

    // Jams end both runs alike; the programs may write them, so they are replaced before each step.
    void AvoidJam()
    {
        const u16 pc = low.cpu->PC();
        if (IsJam(low.ram->memory[pc]))
            low.ram->memory[pc] = high.ram->memory[pc] = 0xEA;
    }

    // Cycles the variants may legitimately disagree on for the next instruction.
    i32 AllowedCycleDifference() const
    {
        // The result is high minus low. It reads PC, Y and the pointer as they stand, so it must
        // be called before the instruction runs.
        const u16 pc = low.cpu->PC();
        const u8 opcode = low.ram->memory[pc];
        if (opcode == 0xA7)
            return -1;
        if (opcode == 0xB3)
        {
            // With a pointer of 0x10F0 and Y = 0x20 the sum is 0x1110; the exclusive or is 0x01E0,
            // its high byte is not zero, and one cycle is allowed. The casts wrap as the processor
            // does: a pointer at 0xFF takes its high byte from 0x00.
            const u8 zp = low.ram->memory[static_cast<u16>(pc + 1)];
            const u16 base = static_cast<u16>(low.ram->memory[zp] |
                                              (low.ram->memory[static_cast<u8>(zp + 1)] << 8));
            if (((base + low.cpu->Y()) ^ base) & 0xFF00)
                return 1;
        }
        return 0;
    }

    // A failed ASSERT returns from this function alone, so callers test HasFatalFailure
    // afterwards.
    void ExpectSame() const
    {
        ASSERT_EQ(low.cpu->A(), high.cpu->A());
        ASSERT_EQ(low.cpu->X(), high.cpu->X());
        ASSERT_EQ(low.cpu->Y(), high.cpu->Y());
        ASSERT_EQ(low.cpu->SP(), high.cpu->SP());
        ASSERT_EQ(low.cpu->PC(), high.cpu->PC());
        ASSERT_EQ(low.cpu->StatusByte(), high.cpu->StatusByte());
        ASSERT_EQ(0, std::memcmp(low.ram->memory, high.ram->memory, sizeof low.ram->memory));
    }
};

TEST(Differential, RandomProgramsFromRandomStates)
{
    std::mt19937 random(20240611);
    auto pair = std::make_unique<Pair>();
    for (int round = 0; round < 40; ++round)
    {
        pair->Fill(random, static_cast<u16>(random()));
        i64 allowed = 0;
        for (int step = 0; step < 2000; ++step)
        {
            // Built before AvoidJam, so a trace that names a jam opcode means 0xEA ran in its
            // place.
            SCOPED_TRACE(::testing::Message()
                         << "round " << round << " step " << step << " opcode 0x" << std::hex
                         << int(pair->low.ram->memory[pair->low.cpu->PC()]));
            pair->AvoidJam();
            allowed += pair->AllowedCycleDifference();
            ASSERT_TRUE(pair->low.cpu->Run(1));
            ASSERT_TRUE(pair->high.cpu->Run(1));
            pair->ExpectSame();
            if (::testing::Test::HasFatalFailure())
                return;
            // Totals since the round's reset. The cast makes the subtraction signed, as the
            // difference can fall below zero.
            ASSERT_EQ(static_cast<i64>(pair->high.bus.Cycles()) - pair->low.bus.Cycles(), allowed);
        }
    }
}

TEST(Differential, EveryOpcodeFromRandomStates)
{
    std::mt19937 random(777);
    auto pair = std::make_unique<Pair>();
    for (u32 op = 0; op < 256; ++op)
    {
        if (IsJam(static_cast<u8>(op)))
            continue;
        for (int trial = 0; trial < 16; ++trial)
        {
            SCOPED_TRACE(::testing::Message()
                         << "opcode 0x" << std::hex << op << " trial " << std::dec << trial);
            const u16 pc = static_cast<u16>(random());
            pair->Fill(random, pc);
            // Comes after Fill, which would overwrite it. PC is loaded by then, so a pc inside the
            // reset vector does no harm.
            pair->low.ram->memory[pc] = pair->high.ram->memory[pc] = static_cast<u8>(op);
            const i32 allowed = pair->AllowedCycleDifference();
            ASSERT_TRUE(pair->low.cpu->Run(1));
            ASSERT_TRUE(pair->high.cpu->Run(1));
            pair->ExpectSame();
            if (::testing::Test::HasFatalFailure())
                return;
            ASSERT_EQ(static_cast<i64>(pair->high.bus.Cycles()) - pair->low.bus.Cycles(), allowed);
        }
    }
}
} // namespace
