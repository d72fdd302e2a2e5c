// The bus accesses each addressing kind makes, in order, in both variants, and what devices see of
// them.
#include "support/emucpu_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Runs short 6502 programs on the cycle-exact (High) and table-driven (Low) processors and
// compares their bus traffic with expected text. The first test takes single instructions from a
// table, runs each on recording RAM and checks the order, values and cycle stamps of the accesses.
// The second follows the High processor's count of distinct accesses across three instructions.
// The last maps direct RAM around one device page and checks that calls to the device carry the
// right cycle count, data bus value and distinct count, even though the accesses before them
// bypass the device.
struct Poke
{
    u16 address;
    u8 value;
};

// One instruction with its starting state. In the expected text, "R0200" is a read of 0x0200 and
// "W0080=05" a write of 0x05 to 0x0080.
struct AccessCase
{
    const char* name;
    u16 start;
    // The opcode must come first, since the test looks up the cycle count by code[0].
    std::vector<u8> code;
    // The accumulator is not listed: the test sets it to 0, which is why the plain stores and PHA
    // write 00. The stack pointer is an offset into page 1, so JSR with 0xFD pushes to 0x01FD and
    // then 0x01FC.
    u8 x, y, sp, p;
    // Operands and pointers placed before the run, low byte first: 0x34 at 0x80 and 0x12 at 0x81
    // point to 0x1234.
    std::vector<Poke> memory;
    const char* high; // every access of the cycle-exact variant
    const char* low;  // the data accesses of the table variant
};

// The two expected strings differ mostly by idle accesses, which High makes and Low leaves out.
// INC 0x80 on a 5 shows this: High reads 05, writes 05 back, then writes 06, while Low writes only
// 06. Some idle reads are kept in Low too, such as the stack read at 0x01FD in JSR.
const std::vector<AccessCase>& Cases()
{
    // Indexing across a page first reads with the carry missing from the high byte: 0x10FF + 1
    // gives 0x1000, then 0x1100. A taken branch does the same: from 0x02F2 by 0x20 it reads 0x0212
    // although the target is 0x0312. JMP (0x12FF) takes its high byte from 0x1200, as the pointer
    // does not carry into the next page. BRK pushes 0x0202, two past its opcode, and status 0x21
    // as 0x31, with bit 4 set.
    static const std::vector<AccessCase> cases = {
        {"implied", 0x0200, {0x18}, 0, 0, 0xFF, 0x20, {}, "R0200 R0201", "R0200"},
        {"accumulator", 0x0200, {0x0A}, 0, 0, 0xFF, 0x20, {}, "R0200 R0201", "R0200"},
        {"immediate", 0x0200, {0xA9, 0x01}, 0, 0, 0xFF, 0x20, {}, "R0200 R0201", "R0200 R0201"},
        {"zero page",
         0x0200,
         {0xA5, 0x80},
         0,
         0,
         0xFF,
         0x20,
         {},
         "R0200 R0201 R0080",
         "R0200 R0201 R0080"},
        {"zero page store",
         0x0200,
         {0x85, 0x80},
         0,
         0,
         0xFF,
         0x20,
         {},
         "R0200 R0201 W0080=00",
         "R0200 R0201 W0080=00"},
        {"zero page,X",
         0x0200,
         {0xB5, 0x80},
         1,
         0,
         0xFF,
         0x20,
         {},
         "R0200 R0201 R0080 R0081",
         "R0200 R0201 R0081"},
        {"absolute",
         0x0200,
         {0xAD, 0x34, 0x12},
         0,
         0,
         0xFF,
         0x20,
         {},
         "R0200 R0201 R0202 R1234",
         "R0200 R0201 R0202 R1234"},
        {"absolute,X",
         0x0200,
         {0xBD, 0x34, 0x12},
         1,
         0,
         0xFF,
         0x20,
         {},
         "R0200 R0201 R0202 R1235",
         "R0200 R0201 R0202 R1235"},
        {"absolute,X across a page",
         0x0200,
         {0xBD, 0xFF, 0x10},
         1,
         0,
         0xFF,
         0x20,
         {},
         "R0200 R0201 R0202 R1000 R1100",
         "R0200 R0201 R0202 R1100"},
        {"absolute,X store",
         0x0200,
         {0x9D, 0x34, 0x12},
         1,
         0,
         0xFF,
         0x20,
         {},
         "R0200 R0201 R0202 R1235 W1235=00",
         "R0200 R0201 R0202 W1235=00"},
        {"absolute,Y store across a page",
         0x0200,
         {0x99, 0xFF, 0x10},
         0,
         1,
         0xFF,
         0x20,
         {},
         "R0200 R0201 R0202 R1000 W1100=00",
         "R0200 R0201 R0202 W1100=00"},
        {"(zp,X)",
         0x0200,
         {0xA1, 0x80},
         2,
         0,
         0xFF,
         0x20,
         {{0x82, 0x34}, {0x83, 0x12}},
         "R0200 R0201 R0080 R0082 R0083 R1234",
         "R0200 R0201 R0082 R0083 R1234"},
        {"(zp),Y",
         0x0200,
         {0xB1, 0x80},
         0,
         1,
         0xFF,
         0x20,
         {{0x80, 0x34}, {0x81, 0x12}},
         "R0200 R0201 R0080 R0081 R1235",
         "R0200 R0201 R0080 R0081 R1235"},
        {"(zp),Y across a page",
         0x0200,
         {0xB1, 0x80},
         0,
         1,
         0xFF,
         0x20,
         {{0x80, 0xFF}, {0x81, 0x10}},
         "R0200 R0201 R0080 R0081 R1000 R1100",
         "R0200 R0201 R0080 R0081 R1100"},
        {"(zp),Y store",
         0x0200,
         {0x91, 0x80},
         0,
         1,
         0xFF,
         0x20,
         {{0x80, 0x34}, {0x81, 0x12}},
         "R0200 R0201 R0080 R0081 R1235 W1235=00",
         "R0200 R0201 R0080 R0081 W1235=00"},
        {"read-modify-write zero page",
         0x0200,
         {0xE6, 0x80},
         0,
         0,
         0xFF,
         0x20,
         {{0x80, 0x05}},
         "R0200 R0201 R0080 W0080=05 W0080=06",
         "R0200 R0201 R0080 W0080=06"},
        {"read-modify-write zero page,X",
         0x0200,
         {0x16, 0x80},
         1,
         0,
         0xFF,
         0x20,
         {{0x81, 0x41}},
         "R0200 R0201 R0080 R0081 W0081=41 W0081=82",
         "R0200 R0201 R0081 W0081=82"},
        {"read-modify-write absolute",
         0x0200,
         {0xCE, 0x34, 0x12},
         0,
         0,
         0xFF,
         0x20,
         {{0x1234, 0x01}},
         "R0200 R0201 R0202 R1234 W1234=01 W1234=00",
         "R0200 R0201 R0202 R1234 W1234=00"},
        {"read-modify-write absolute,X",
         0x0200,
         {0xFE, 0xFF, 0x10},
         1,
         0,
         0xFF,
         0x20,
         {{0x1100, 0x07}},
         "R0200 R0201 R0202 R1000 R1100 W1100=07 W1100=08",
         "R0200 R0201 R0202 R1100 W1100=08"},
        {"slo (zp,X)",
         0x0200,
         {0x03, 0x80},
         2,
         0,
         0xFF,
         0x20,
         {{0x82, 0x34}, {0x83, 0x12}, {0x1234, 0x01}},
         "R0200 R0201 R0080 R0082 R0083 R1234 W1234=01 W1234=02",
         "R0200 R0201 R0082 R0083 R1234 W1234=02"},
        {"dcp (zp),Y",
         0x0200,
         {0xD3, 0x80},
         0,
         1,
         0xFF,
         0x20,
         {{0x80, 0x34}, {0x81, 0x12}, {0x1235, 0x01}},
         "R0200 R0201 R0080 R0081 R1235 R1235 W1235=01 W1235=00",
         "R0200 R0201 R0080 R0081 R1235 W1235=00"},
        {"PHA", 0x0200, {0x48}, 0, 0, 0xFD, 0x20, {}, "R0200 R0201 W01FD=00", "R0200 W01FD=00"},
        {"PLA",
         0x0200,
         {0x68},
         0,
         0,
         0xFD,
         0x20,
         {},
         "R0200 R0201 R01FD R01FE",
         "R0200 R01FD R01FE"},
        {"JSR",
         0x0200,
         {0x20, 0x34, 0x12},
         0,
         0,
         0xFD,
         0x20,
         {},
         "R0200 R0201 R01FD W01FD=02 W01FC=02 R0202",
         "R0200 R0201 R01FD W01FD=02 W01FC=02 R0202"},
        {"RTS",
         0x0200,
         {0x60},
         0,
         0,
         0xFB,
         0x20,
         {{0x01FC, 0x33}, {0x01FD, 0x12}},
         "R0200 R0201 R01FB R01FC R01FD R1233",
         "R0200 R01FB R01FC R01FD R1233"},
        {"RTI",
         0x0200,
         {0x40},
         0,
         0,
         0xFB,
         0x20,
         {{0x01FD, 0x34}, {0x01FE, 0x12}},
         "R0200 R0201 R01FB R01FC R01FD R01FE",
         "R0200 R01FB R01FC R01FD R01FE"},
        {"BRK",
         0x0200,
         {0x00},
         0,
         0,
         0xFD,
         0x21,
         {},
         "R0200 R0201 W01FD=02 W01FC=02 W01FB=31 RFFFE RFFFF",
         "R0200 R0201 W01FD=02 W01FC=02 W01FB=31 RFFFE RFFFF"},
        {"branch not taken",
         0x0200,
         {0xF0, 0x10},
         0,
         0,
         0xFF,
         0x20,
         {},
         "R0200 R0201",
         "R0200 R0201"},
        {"branch taken",
         0x0200,
         {0xD0, 0x10},
         0,
         0,
         0xFF,
         0x20,
         {},
         "R0200 R0201 R0202",
         "R0200 R0201"},
        {"branch taken across a page",
         0x02F0,
         {0xD0, 0x20},
         0,
         0,
         0xFF,
         0x20,
         {},
         "R02F0 R02F1 R02F2 R0212",
         "R02F0 R02F1"},
        {"JMP absolute",
         0x0200,
         {0x4C, 0x34, 0x12},
         0,
         0,
         0xFF,
         0x20,
         {},
         "R0200 R0201 R0202",
         "R0200 R0201 R0202"},
        {"JMP indirect",
         0x0200,
         {0x6C, 0xFF, 0x12},
         0,
         0,
         0xFF,
         0x20,
         {},
         "R0200 R0201 R0202 R12FF R1200",
         "R0200 R0201 R0202 R12FF R1200"},
        {"nop absolute,X reads the addressed byte",
         0x0200,
         {0x1C, 0xFF, 0x10},
         1,
         0,
         0xFF,
         0x20,
         {},
         "R0200 R0201 R0202 R1000 R1100",
         "R0200 R0201 R0202 R1100"},
        {"nop zero page,X",
         0x0200,
         {0x54, 0x80},
         1,
         0,
         0xFF,
         0x20,
         {},
         "R0200 R0201 R0080 R0081",
         "R0200 R0201 R0081"},
        {"shx stores after the uncorrected read",
         0x0200,
         {0x9E, 0xFF, 0x10},
         0xFF,
         1,
         0xFF,
         0x20,
         {},
         "R0200 R0201 R0202 R1000 W1100=12",
         "R0200 R0201 R0202 W1100=12"},
    };
    return cases;
}

// The parameter is the processor variant; both the sequence test and the device view test below
// run for each.
class AccessTest : public ::testing::TestWithParam<EmuVariant>
{
};

TEST_P(AccessTest, SequencePerAddressingKind)
{
    const bool high = GetParam() == EmuVariant::High;
    for (const AccessCase& t : Cases())
    {
        SCOPED_TRACE(t.name);
        // A new rig for each case, so memory, registers and cycle count do not carry over.
        EmuCpuRig<EmuRecordingRam> rig(GetParam());
        rig.Put(t.start, t.code);
        for (const Poke& p : t.memory)
            rig.ram->memory[p.address] = p.value;
        rig.Start(t.start);
        // Registers are set after the start and the log is cleared last, so the log holds only
        // what the one instruction does.
        rig.SetRegisters(0, t.x, t.y, t.sp, t.p);
        rig.ram->log.clear();
        // Has to stop the test on failure, because the checks below index into the log.
        ASSERT_TRUE(rig.cpu->Run(1));
        EXPECT_EQ(EmuDescribe(rig.ram->log), high ? t.high : t.low);
        if (high)
        {
            // One cycle per access, charged before the device sees it.
            for (size_t i = 0; i < rig.ram->log.size(); ++i)
                EXPECT_EQ(rig.ram->log[i].cycle, i + 1);
            // Together with the loop, this shows that High spends no cycle without an access.
            EXPECT_EQ(rig.bus.Cycles(), rig.ram->log.size());
        }
        else
        {
            // The table cycles are charged right after the opcode fetch.
            EXPECT_EQ(rig.ram->log[0].cycle, 0u);
            // Implied instructions such as CLC make just the opcode fetch in Low, so there is no
            // second access to look at.
            if (rig.ram->log.size() > 1)
            {
                // The whole table value is already charged by the second access: LDA zero page
                // stands at 3 there, where High stands at 2.
                EXPECT_EQ(rig.ram->log[1].cycle, InstructionTable[t.code[0]].cycles);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, AccessTest, ::testing::Values(EmuVariant::Low, EmuVariant::High),
                         [](const auto& test) { return EmuVariantName(test.param); });

TEST(DistinctAccesses, CountsOnlyChangesOfAddress)
{
    EmuCpuRig<EmuFlatRam> rig(EmuVariant::High);
    // The cast is valid only because the rig was built with the High variant.
    auto* cpu = static_cast<Cpu6502High*>(rig.cpu);
    // CLC, CLC, INC 0x80.
    rig.Put(0x0200, {0x18, 0x18, 0xE6, 0x80});
    rig.Start(0x0200);
    EXPECT_EQ(cpu->DistinctAccesses(), 0u); // the reset vector is read without counting

    // CLC reads 0x0200 and 0x0201; the next fetch at 0x0201 is not counted.
    ASSERT_TRUE(cpu->Run(1));
    EXPECT_EQ(cpu->DistinctAccesses(), 2u);
    ASSERT_TRUE(cpu->Run(1));
    // The second CLC repeats 0x0201 without counting it and then reads 0x0202, which adds one.
    EXPECT_EQ(cpu->DistinctAccesses(), 3u);

    // INC 0x80: the fetch at 0x0202 repeats the last address; 0x0203 counts, and the read and
    // both writes of 0x0080 count once.
    ASSERT_TRUE(cpu->Run(1));
    EXPECT_EQ(cpu->DistinctAccesses(), 5u);
}
} // namespace

namespace
{
// The console's bus with direct RAM everywhere but one device page at 0x1000, which logs what
// it sees at each access: "R1000 c6 d10 n5" (read of 0x1000 at cycle 6 with 0x10 on the data
// bus after 5 distinct accesses; the distinct count only for the cycle-exact variant).
class ViewingDevice : public BusDevice
{
public:
    // Backs the whole 8 KB address space, including the device page, so tests can place code and
    // data anywhere without going through the bus.
    u8 memory[0x2000] = {};
    std::string log;

    const char* Name() const override { return "VIEW"; }
    void Reset() override {}
    void MapPages(SystemBus* bus) override
    {
        // Kept for Log, which asks the bus for its cycles, data bus value and processor.
        mBus = bus;
        for (u32 page = 0; page < bus->PageCount(); ++page)
        {
            const u32 address = page << bus->PageShift();
            // A null base sends accesses of this page to Peek and Poke. The other pages get a
            // pointer into memory, so their accesses never show up in the log.
            u8* base = address == 0x1000 ? nullptr : memory + address;
            bus->SetPageAccess(static_cast<u16>(page), PageAccess{base, base, this});
        }
    }
    u8 Peek(u16 address) override
    {
        // Logged before the byte is fetched, so the entry shows what the previous access left on
        // the data bus.
        Log('R', address);
        // The mask keeps the index inside the array, whatever the address bits above the low 13
        // are.
        return memory[address & 0x1FFF];
    }
    void Poke(u16 address, u8 value) override
    {
        // As with reads, the entry comes first: a store of 0x5A logs the operand byte 0x10 that
        // was on the bus before it.
        Log('W', address);
        memory[address & 0x1FFF] = value;
    }

private:
    void Log(char kind, u16 address)
    {
        // Large enough for the longest entry: 5 characters for kind and address, 12 each for two
        // ten-digit counters, 4 for the data byte and the terminator make 34.
        char item[40];
        // Null for the Low variant, which has no distinct count to print.
        const auto* high = dynamic_cast<Cpu6502High*>(mBus->Processor());
        if (high)
            std::snprintf(item, sizeof item, "%c%04X c%u d%02X n%u", kind, address, mBus->Cycles(),
                          mBus->DataBusValue(), high->DistinctAccesses());
        else
            std::snprintf(item, sizeof item, "%c%04X c%u d%02X", kind, address, mBus->Cycles(),
                          mBus->DataBusValue());
        if (!log.empty())
            log += ", ";
        log += item;
    }
};

// A short program with the device log expected from each variant and the bus state it must leave
// behind.
struct ViewCase
{
    const char* name;
    std::vector<u8> code; // at 0x0200, run instruction by instruction
    // Counts instructions, not bytes; the code must hold at least this many, unless it jumps into
    // the device page.
    u32 instructions;
    const char* high;
    const char* low;
    // Also covers cycles spent after the last device call, which the log cannot show.
    u32 highCycles, lowCycles; // the bus's counter afterwards
    u8 dataBus;                // the data bus afterwards
};

// Accesses of RAM and of the code no device sees, but every device call sees the cycles, the
// data bus and the distinct accesses as if each of those accesses had been made on the bus.
TEST_P(AccessTest, DevicesSeeTheAccessesBeforeThem)
{
    // In the first case High reads 0x0200 to 0x0204 and then writes 0x1000: six cycles, six
    // distinct addresses, with operand byte 0x10 still on the bus. In the indexed case 0x0F01 +
    // 0xFF is 0x1000; High first reads 0x0F00 and leaves 0x77 on the bus, while Low skips that
    // read and leaves operand byte 0x0F. After the jump, Low fetches at cycle 8, because the NOP's
    // two cycles are charged only after its fetch; High charges one before and logs 9.
    const std::vector<ViewCase> cases = {
        {"store after an immediate load",
         {0xA9, 0x5A, 0x8D, 0x00, 0x10},
         2,
         "W1000 c6 d10 n6",
         "W1000 c6 d10",
         6,
         6,
         0x5A},
        {"read after an implied instruction, whose next fetch repeats its idle read",
         {0xEA, 0xAD, 0x02, 0x10},
         2,
         "R1002 c6 d10 n5",
         "R1002 c6 d10",
         6,
         6,
         0x33},
        {"read-modify-write",
         {0xEE, 0x01, 0x10},
         1,
         "R1001 c4 d10 n4, W1001 c5 d41 n4, W1001 c6 d41 n4",
         "R1001 c6 d10, W1001 c6 d41",
         6,
         6,
         0x42},
        {"indexed read across into the device page after an idle read of RAM",
         {0xA2, 0xFF, 0xBD, 0x01, 0x0F},
         2,
         "R1000 c7 d77 n7",
         "R1000 c7 d0F",
         7,
         7,
         0x21},
        {"opcode fetch from the device page after a jump",
         {0xA9, 0x5A, 0x85, 0x80, 0x4C, 0x03, 0x10},
         4,
         "R1003 c9 d10 n9, R1004 c10 dEA n10",
         "R1003 c8 d10",
         10,
         10,
         0xEA},
    };
    const bool high = GetParam() == EmuVariant::High;
    for (const ViewCase& t : cases)
    {
        SCOPED_TRACE(t.name);
        SystemBus bus;
        auto* device = new ViewingDevice;
        // The casts give both arms of the conditional the same pointer type, without which it
        // would not compile.
        Cpu6502* cpu = high ? static_cast<Cpu6502*>(new Cpu6502High(1))
                            : static_cast<Cpu6502*>(new Cpu6502Low(1));
        bus.AttachCpu(cpu);
        bus.AttachDevice(device);
        ASSERT_TRUE(bus.HasConsoleGeometry());
        // Written straight into the array, so loading the program costs no cycles and logs
        // nothing.
        std::copy(t.code.begin(), t.code.end(), device->memory + 0x0200);
        // Distinct values show which byte was read: 0x21 is left by the indexed load, 0x41 is what
        // INC raises to 0x42, and 0x33 comes from the plain load.
        device->memory[0x1000] = 0x21;
        device->memory[0x1001] = 0x41;
        device->memory[0x1002] = 0x33;
        // Two NOPs: the jump target, and the byte after it that High reads idly.
        device->memory[0x1003] = 0xEA;
        device->memory[0x1004] = 0xEA;
        // The byte the indexed case reads before the carry is applied.
        device->memory[0x0F00] = 0x77;
        // The reset vector, low byte first, pointing to 0x0200. It has to be in place before the
        // bus is reset.
        device->memory[0x1FFC] = 0x00;
        device->memory[0x1FFD] = 0x02;
        bus.Reset();
        for (u32 i = 0; i < t.instructions; ++i)
            ASSERT_TRUE(cpu->Run(1));
        EXPECT_EQ(device->log, high ? t.high : t.low);
        EXPECT_EQ(bus.Cycles(), high ? t.highCycles : t.lowCycles);
        // The last byte moved: the value written by a store or INC, or the one read by a load or
        // opcode fetch.
        EXPECT_EQ(bus.DataBusValue(), t.dataBus);
    }
}
} // namespace
