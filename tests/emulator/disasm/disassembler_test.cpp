// One line per addressing mode, branch targets, invalid opcodes and register access.
#include "support/emucpu_flatram.h"

#include "Cartridge.h"
#include "CartridgeProperties.h"
#include "Cpu6502Low.h"
#include "Disassembler6502.h"
#include "Machine.h"
#include "SystemBus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One case: the instruction's bytes, the exact text expected, and the byte count that Disassemble
// returns.
struct Line
{
    std::vector<u8> bytes;
    const char* text;
    u16 length;
};

class Disassemble : public ::testing::TestWithParam<Line>
{
};

// A bus of 13 address bits and 64-byte pages, so 0xF000 and 0x1000 reach the same byte of RAM.
struct DisBus
{
    SystemBus bus{13, 6};
    EmuFlatRam* ram = new EmuFlatRam;
    DisBus()
    {
        bus.AttachCpu(new Cpu6502Low(1));
        bus.AttachDevice(ram);
    }
};
} // namespace

TEST_P(Disassemble, WritesTheLine)
{
    DisBus d;
    // 0xF000 & 0x1FFF is 0x1000, hence the bytes go there while the disassembly starts at 0xF000.
    for (size_t i = 0; i < GetParam().bytes.size(); ++i)
        d.ram->memory[0x1000 + i] = GetParam().bytes[i];
    Disassembler6502 dis(&d.bus);
    char text[32];
    EXPECT_EQ(dis.Disassemble(0xF000, text), GetParam().length);
    EXPECT_EQ(std::string(text), GetParam().text);
}

// Branch targets count from the next instruction and keep all 16 bits: 0xF002 - 2 is $F000, and
// 0xF002 + 0x10 is $F012. An invalid opcode becomes one data byte of length 1.
INSTANTIATE_TEST_SUITE_P(
    Modes, Disassemble,
    ::testing::Values(Line{{0xAD, 0x34, 0x12}, "LDA $1234", 3},
                      Line{{0xBD, 0x80, 0xF0}, "LDA $F080,x", 3},
                      Line{{0x99, 0x00, 0x01}, "STA $0100,y", 3}, Line{{0xA9, 0x0F}, "LDA #$0F", 2},
                      Line{{0xE8}, "INX", 1}, Line{{0x0A}, "ASLA", 1},
                      Line{{0x6C, 0xFF, 0x12}, "JMP ($12FF)", 3},
                      Line{{0xA1, 0x80}, "LDA ($80,x)", 2}, Line{{0xB1, 0x80}, "LDA ($80),y", 2},
                      Line{{0x85, 0x09}, "STA $09", 2}, Line{{0xB5, 0x80}, "LDA $80,x", 2},
                      Line{{0xB6, 0x80}, "LDX $80,y", 2},
                      // A branch back to itself, and one forward.
                      Line{{0xD0, 0xFE}, "BNE $F000", 2}, Line{{0x10, 0x10}, "BPL $F012", 2},
                      Line{{0xA7, 0x80}, "lax $80", 2}, Line{{0x02}, "dc  $02", 1}));

TEST(Disassembler, ReadsThroughTheBusAndReachesTheRegisters)
{
    DisBus d;
    d.ram->memory[0x1FFC] = 0x34;
    d.ram->memory[0x1FFD] = 0x12;
    Disassembler6502 dis(&d.bus);
    // The word is read at 0x1FFC and 0x1FFD after the address is cut to 13 bits, low byte first.
    EXPECT_EQ(dis.ReadWord(0xFFFC), 0x1234);
    dis.SetA(1);
    dis.SetX(2);
    dis.SetY(3);
    dis.SetSP(0x80);
    dis.SetPC(0xF123);
    dis.SetStatus(0xC3);
    EXPECT_EQ(d.bus.Processor()->A(), 1);
    EXPECT_EQ(dis.X(), 2);
    EXPECT_EQ(dis.Y(), 3);
    EXPECT_EQ(dis.SP(), 0x80);
    EXPECT_EQ(dis.PC(), 0xF123);
    // Bit 5 reads back set whatever was written: 0xC3 becomes 0xE3.
    EXPECT_EQ(dis.Status(), 0xE3);
}

TEST(Disassembler, ReadingAHotspotSwitchesTheBank)
{
    std::vector<u8> image(8192);
    // Fills the first 4 KB with 0 and the second with 1, so a byte read at 0x1000 tells which bank
    // is in.
    for (u32 i = 0; i < image.size(); ++i)
        image[i] = static_cast<u8>(i / 4096);
    CartridgeProperties props(Machine::DefaultProperties());
    props.Set("Cartridge.Type", "F8");
    SystemBus bus(13, 6);
    bus.AttachDevice(Cartridge::Create(image.data(), 8192, props).release());
    bus.Reset();
    Disassembler6502 dis(&bus);
    char text[32];
    EXPECT_EQ(bus.Peek(0x1000), 1);
    // The operand byte of an instruction at 0x1FF7 is the hotspot 0x1FF8.
    dis.Disassemble(0x1FF7, text);
    // The byte at 0x1FF7 is 1 in the starting bank, a two-byte ORA ($nn,x), so the disassembler
    // goes on to read 0x1FF8 and bank 0 comes in. A one-byte opcode would not get there.
    EXPECT_EQ(bus.Peek(0x1000), 0);
}
