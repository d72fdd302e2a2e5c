// Every opcode against the instruction table: which ones jam, the base cycles, the page-cross
// costs of the two variants, and the run contract around jams.
#include "support/emucpu_harness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace
{
bool IsJam(u8 opcode)
{
    return std::strcmp(InstructionTable[opcode].mnemonic, "n/a") == 0;
}

// Read instructions whose indexed address costs the table variant a cycle when it crosses.
const std::set<u8> kPenaltyOpcodes = {
    0x1D, 0x19, 0x11, 0x3D, 0x39, 0x31, 0x5D, 0x59, 0x51, 0x7D, 0x79, 0x71, 0xDD, 0xD9, 0xD1, 0xFD,
    0xF9, 0xF1, 0xBD, 0xB9, 0xB1, 0xBE, 0xBC, 0xBB, 0xBF, 0x1C, 0x3C, 0x5C, 0x7C, 0xDC, 0xFC};

// Branches taken when every flag is clear (Z clear means notZ set).
const std::set<u8> kTakenOnClearFlags = {0x10, 0x50, 0x90, 0xD0};

class OpcodeTableTest : public ::testing::TestWithParam<EmuVariant>
{
};

TEST_P(OpcodeTableTest, EveryOpcodeRunsOrJamsAsTheTableSays)
{
    for (u32 op = 0; op < 256; ++op)
    {
        SCOPED_TRACE(::testing::Message() << "opcode 0x" << std::hex << op);
        EmuCpuRig<EmuFlatRam> rig(GetParam());
        rig.Put(0x0200, {static_cast<u8>(op)});
        rig.Start(0x0200);
        ::testing::internal::CaptureStderr();
        const bool ok = rig.cpu->Run(1);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, !IsJam(static_cast<u8>(op)));
        EXPECT_EQ((rig.cpu->ExecutionStatus() & Cpu6502::kFatal) != 0, IsJam(static_cast<u8>(op)));
        if (IsJam(static_cast<u8>(op)))
        {
            EXPECT_EQ(rig.cpu->PC(), 0x0201);
            char expected[32];
            std::snprintf(expected, sizeof expected, "Illegal Instruction! %x\n", op);
            EXPECT_EQ(err, GetParam() == EmuVariant::Low ? std::string(expected) : std::string());
        }
        else
            EXPECT_EQ(err, "");
    }
}

TEST_P(OpcodeTableTest, CyclesWithoutPageCrossingMatchTheTable)
{
    for (u32 op = 0; op < 256; ++op)
    {
        if (IsJam(static_cast<u8>(op)))
            continue;
        SCOPED_TRACE(::testing::Message() << "opcode 0x" << std::hex << op);
        // Zero operands, zero pointers and zero indexes never leave a page; branches go to
        // the next instruction.
        EmuCpuRig<EmuFlatRam> rig(GetParam());
        rig.Put(0x0200, {static_cast<u8>(op)});
        rig.Start(0x0200);
        ASSERT_TRUE(rig.cpu->Run(1));
        u32 expected = InstructionTable[op].cycles + (kTakenOnClearFlags.count(op) ? 1 : 0);
        // The table counts 4 for lax zp; the cycle-exact variant makes its 3 accesses.
        if (GetParam() == EmuVariant::High && op == 0xA7)
            expected = 3;
        EXPECT_EQ(rig.bus.Cycles(), expected);
    }
}

TEST_P(OpcodeTableTest, PageCrossingCosts)
{
    for (u32 op = 0; op < 256; ++op)
    {
        const AddressingMode mode = Cpu6502::AddressingModeOf(static_cast<u8>(op));
        if (mode != AddressingMode::AbsoluteX && mode != AddressingMode::AbsoluteY &&
            mode != AddressingMode::IndirectY)
            continue;
        SCOPED_TRACE(::testing::Message() << "opcode 0x" << std::hex << op);
        // Base 0x1080 indexed by 0xFF lands in the next page.
        EmuCpuRig<EmuFlatRam> rig(GetParam());
        rig.Put(0x0200, {static_cast<u8>(op), 0x80, 0x10});
        rig.Put(0x0080, {0x80, 0x10});
        rig.Start(0x0200);
        rig.cpu->SetX(0xFF);
        rig.cpu->SetY(0xFF);
        ASSERT_TRUE(rig.cpu->Run(1));
        bool extra = kPenaltyOpcodes.count(op) != 0;
        // The cycle-exact variant also re-reads for lax (zp),Y, which the table variant does
        // not charge.
        if (GetParam() == EmuVariant::High && op == 0xB3)
            extra = true;
        EXPECT_EQ(rig.bus.Cycles(), InstructionTable[op].cycles + (extra ? 1u : 0u));
    }
}

TEST_P(OpcodeTableTest, BranchCostsAcrossAPage)
{
    // BNE at 0x02F0 to 0x0312: taken, and the target is in the next page.
    EmuCpuRig<EmuFlatRam> rig(GetParam());
    rig.Put(0x02F0, {0xD0, 0x20});
    rig.Start(0x02F0);
    ASSERT_TRUE(rig.cpu->Run(1));
    EXPECT_EQ(rig.cpu->PC(), 0x0312);
    EXPECT_EQ(rig.bus.Cycles(), 4u);
}

TEST_P(OpcodeTableTest, RunContract)
{
    EmuCpuRig<EmuFlatRam> rig(GetParam());
    rig.Put(0x0200, {0xEA, 0xEA, 0x02, 0xEA});
    rig.Start(0x0200);

    EXPECT_TRUE(rig.cpu->Run(0));
    EXPECT_EQ(rig.cpu->PC(), 0x0200);
    EXPECT_EQ(rig.bus.Cycles(), 0u);

    EXPECT_TRUE(rig.cpu->Run(2));
    EXPECT_EQ(rig.cpu->PC(), 0x0202);

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(rig.cpu->Run(10));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              GetParam() == EmuVariant::Low ? "Illegal Instruction! 2\n" : "");
    EXPECT_EQ(rig.cpu->PC(), 0x0203);
    const u32 cycles = rig.bus.Cycles();
    EXPECT_FALSE(rig.cpu->Run(10));
    EXPECT_FALSE(rig.cpu->Run(0));
    EXPECT_EQ(rig.cpu->PC(), 0x0203);
    EXPECT_EQ(rig.bus.Cycles(), cycles);

    rig.bus.Reset();
    EXPECT_TRUE(rig.cpu->Run(1));
}

TEST_P(OpcodeTableTest, ResetState)
{
    EmuCpuRig<EmuFlatRam> rig(GetParam());
    rig.Put(0x0200, {0x00});
    rig.Put(0xFFFC, {0x34, 0x12});
    rig.bus.Reset();
    EXPECT_EQ(rig.cpu->StatusByte(), 0x20);
    EXPECT_EQ(rig.cpu->SP(), 0xFF);
    EXPECT_EQ(rig.cpu->PC(), 0x1234);
    EXPECT_EQ(rig.bus.Cycles(), 0u);
    EXPECT_EQ(rig.bus.DataBusValue(), 0x12);
}

TEST_P(OpcodeTableTest, PhpAfterResetAndAfterBrk)
{
    EmuCpuRig<EmuFlatRam> rig(GetParam());
    rig.Put(0x0200, {0x08, 0x00, 0x00});
    rig.Put(0xFFFE, {0x00, 0x03});
    rig.Put(0x0300, {0x08});
    rig.Start(0x0200);
    ASSERT_TRUE(rig.cpu->Run(1));
    EXPECT_EQ(rig.ram->memory[0x01FF], 0x20);
    ASSERT_TRUE(rig.cpu->Run(2)); // BRK, then PHP in the handler
    EXPECT_EQ(rig.ram->memory[0x01FE], 0x02);
    EXPECT_EQ(rig.ram->memory[0x01FD], 0x03);
    EXPECT_EQ(rig.ram->memory[0x01FC], 0x30); // BRK: B set before the push
    EXPECT_EQ(rig.ram->memory[0x01FB], 0x34); // PHP: B and I
}

// Page 0x40 reads as RAM; a write of 0 halts the processor, 1 raises an IRQ, 2 an NMI.
class SignalDevice : public EmuFlatRam
{
public:
    void MapPages(SystemBus* bus) override
    {
        EmuFlatRam::MapPages(bus);
        bus->SetPageAccess(0x40, PageAccess{memory + 0x4000, nullptr, this});
    }
    void Poke(u16 address, u8 value) override
    {
        EmuFlatRam::Poke(address, value);
        Cpu6502* cpu = mBus->Processor();
        if (value == 0)
            cpu->Halt();
        else if (value == 1)
            cpu->RaiseIrq();
        else if (value == 2)
            cpu->RaiseNmi();
    }
};

TEST_P(OpcodeTableTest, HaltEndsTheRunAfterTheCurrentInstruction)
{
    EmuCpuRig<SignalDevice> rig(GetParam());
    rig.Put(0x0200, {0xEA, 0x8D, 0x00, 0x40, 0xEA, 0xEA});
    rig.Start(0x0200);
    EXPECT_TRUE(rig.cpu->Run(100));
    EXPECT_EQ(rig.cpu->PC(), 0x0204);
    // The stop request does not outlive the run.
    EXPECT_TRUE(rig.cpu->Run(1));
    EXPECT_EQ(rig.cpu->PC(), 0x0205);
}

TEST_P(OpcodeTableTest, InterruptRaisedDuringARun)
{
    EmuCpuRig<SignalDevice> rig(GetParam());
    rig.Put(0x0200, {0x8D, 0x00, 0x40, 0xEA, 0xEA});
    rig.Put(0xFFFE, {0x00, 0x03});
    rig.Put(0xFFFA, {0x00, 0x05});
    rig.Put(0x0300, {0xEA});

    // With I = 0 the IRQ is entered after the instruction: 7 cycles at once, B clear on the stack.
    rig.Start(0x0200);
    rig.SetRegisters(1, 0, 0, 0xFF, 0x39);
    ASSERT_TRUE(rig.cpu->Run(2));
    EXPECT_EQ(rig.cpu->PC(), 0x0301);
    EXPECT_EQ(rig.bus.Cycles(), 4u + 7u + 2u);
    EXPECT_EQ(rig.ram->memory[0x01FF], 0x02);
    EXPECT_EQ(rig.ram->memory[0x01FE], 0x03);
    EXPECT_EQ(rig.ram->memory[0x01FD], 0x29);
    EXPECT_EQ(rig.cpu->StatusByte(), 0x35); // D cleared, I set, B as stored

    // With I = 1 it is dropped, not kept pending.
    rig.Start(0x0200);
    rig.SetRegisters(1, 0, 0, 0xFF, 0x24);
    ASSERT_TRUE(rig.cpu->Run(2));
    EXPECT_EQ(rig.cpu->PC(), 0x0204);
    rig.cpu->SetStatusByte(0x20);
    ASSERT_TRUE(rig.cpu->Run(1));
    EXPECT_EQ(rig.cpu->PC(), 0x0205);

    // NMI ignores I and leaves it alone.
    rig.Start(0x0200);
    rig.SetRegisters(2, 0, 0, 0xFF, 0x24);
    ASSERT_TRUE(rig.cpu->Run(1));
    EXPECT_EQ(rig.cpu->PC(), 0x0500);
    EXPECT_EQ(rig.cpu->StatusByte(), 0x24);
}

// A request raised between runs is dropped by the next run.
TEST_P(OpcodeTableTest, InterruptRaisedBetweenRunsIsDropped)
{
    EmuCpuRig<EmuFlatRam> rig(GetParam());
    rig.Put(0x0200, {0xEA, 0xEA});
    rig.Put(0xFFFE, {0x00, 0x03});
    rig.Start(0x0200);
    rig.cpu->RaiseIrq();
    ASSERT_TRUE(rig.cpu->Run(1));
    EXPECT_EQ(rig.cpu->PC(), 0x0201);
}

INSTANTIATE_TEST_SUITE_P(Variants, OpcodeTableTest,
                         ::testing::Values(EmuVariant::Low, EmuVariant::High),
                         [](const auto& test) { return EmuVariantName(test.param); });

TEST(InstructionTable, Texts)
{
    EXPECT_STREQ(InstructionTable[0x0A].mnemonic, "ASLA");
    EXPECT_STREQ(InstructionTable[0x6A].mnemonic, "RORA");
    EXPECT_STREQ(InstructionTable[0xA7].mnemonic, "lax");
    EXPECT_EQ(InstructionTable[0xA7].cycles, 4);
    EXPECT_EQ(InstructionTable[0x6C].mode, AddressingMode::Indirect);
    EXPECT_EQ(Cpu6502::BcdToBinary[0xFF], 165);
    EXPECT_EQ(Cpu6502::BinaryToBcd[99], 0x99);
    EXPECT_EQ(Cpu6502::BinaryToBcd[165], 0x65);
    int jams = 0;
    for (u32 op = 0; op < 256; ++op)
        jams += IsJam(static_cast<u8>(op)) ? 1 : 0;
    EXPECT_EQ(jams, 12);
}
} // namespace
