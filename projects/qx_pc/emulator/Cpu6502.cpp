// Shared 6502 state: opcode tables, decimal tables, status packing, reset and interrupt entry.
#include "Cpu6502.h"

#include "SystemBus.h"

#include <ostream>

namespace
{
using M = AddressingMode;

// Takes the high nibble as tens and the low nibble as ones, so 0x42 gives 42. Nibbles above 9 are
// not rejected but weighted the same way: 0x1F gives 25, and the largest result, 165 for 0xFF,
// still fits a byte.
constexpr std::array<u8, 256> MakeBcdToBinary()
{
    std::array<u8, 256> table{};
    for (u32 i = 0; i < 256; ++i)
        table[i] = static_cast<u8>(((i >> 4) * 10 + (i & 15)) & 0xFF);
    return table;
}

// Keeps the last two decimal digits and drops the hundreds: 42 gives 0x42, and 137 gives 0x37.
// Code that needs a decimal carry has to test for 100 or more on the binary value, because the
// result no longer shows it.
constexpr std::array<u8, 256> MakeBinaryToBcd()
{
    std::array<u8, 256> table{};
    for (u32 i = 0; i < 256; ++i)
        table[i] = static_cast<u8>((((i % 100) / 10) << 4) | (i % 10));
    return table;
}
} // namespace

// The position of an entry is its opcode, so entries can't be moved or left out: entry 0x00 is BRK
// and entry 0x20 is JSR. Lowercase mnemonics mark the undocumented opcodes, and "n/a" with the
// Invalid mode marks those that jam the processor. The cycle counts are processor cycles before
// scaling; the constructor turns them into system cycles.
const InstructionInfo InstructionTable[256] = {
    {"BRK", M::Implied, 7},   {"ORA", M::IndirectX, 6}, {"n/a", M::Invalid, 2},
    {"slo", M::IndirectX, 8}, {"nop", M::Zero, 3},      {"ORA", M::Zero, 3},
    {"ASL", M::Zero, 5},      {"slo", M::Zero, 5},      {"PHP", M::Implied, 3},
    {"ORA", M::Immediate, 2}, {"ASLA", M::Implied, 2},  {"anc", M::Immediate, 2},
    {"nop", M::Absolute, 4},  {"ORA", M::Absolute, 4},  {"ASL", M::Absolute, 6},
    {"slo", M::Absolute, 6},  {"BPL", M::Relative, 2},  {"ORA", M::IndirectY, 5},
    {"n/a", M::Invalid, 2},   {"slo", M::IndirectY, 8}, {"nop", M::ZeroX, 4},
    {"ORA", M::ZeroX, 4},     {"ASL", M::ZeroX, 6},     {"slo", M::ZeroX, 6},
    {"CLC", M::Implied, 2},   {"ORA", M::AbsoluteY, 4}, {"nop", M::Implied, 2},
    {"slo", M::AbsoluteY, 7}, {"nop", M::AbsoluteX, 4}, {"ORA", M::AbsoluteX, 4},
    {"ASL", M::AbsoluteX, 7}, {"slo", M::AbsoluteX, 7}, {"JSR", M::Absolute, 6},
    {"AND", M::IndirectX, 6}, {"n/a", M::Invalid, 2},   {"rla", M::IndirectX, 8},
    {"BIT", M::Zero, 3},      {"AND", M::Zero, 3},      {"ROL", M::Zero, 5},
    {"rla", M::Zero, 5},      {"PLP", M::Implied, 4},   {"AND", M::Immediate, 2},
    {"ROLA", M::Implied, 2},  {"anc", M::Immediate, 2}, {"BIT", M::Absolute, 4},
    {"AND", M::Absolute, 4},  {"ROL", M::Absolute, 6},  {"rla", M::Absolute, 6},
    {"BMI", M::Relative, 2},  {"AND", M::IndirectY, 5}, {"n/a", M::Invalid, 2},
    {"rla", M::IndirectY, 8}, {"nop", M::ZeroX, 4},     {"AND", M::ZeroX, 4},
    {"ROL", M::ZeroX, 6},     {"rla", M::ZeroX, 6},     {"SEC", M::Implied, 2},
    {"AND", M::AbsoluteY, 4}, {"nop", M::Implied, 2},   {"rla", M::AbsoluteY, 7},
    {"nop", M::AbsoluteX, 4}, {"AND", M::AbsoluteX, 4}, {"ROL", M::AbsoluteX, 7},
    {"rla", M::AbsoluteX, 7}, {"RTI", M::Implied, 6},   {"EOR", M::IndirectX, 6},
    {"n/a", M::Invalid, 2},   {"sre", M::IndirectX, 8}, {"nop", M::Zero, 3},
    {"EOR", M::Zero, 3},      {"LSR", M::Zero, 5},      {"sre", M::Zero, 5},
    {"PHA", M::Implied, 3},   {"EOR", M::Immediate, 2}, {"LSRA", M::Implied, 2},
    {"asr", M::Immediate, 2}, {"JMP", M::Absolute, 3},  {"EOR", M::Absolute, 4},
    {"LSR", M::Absolute, 6},  {"sre", M::Absolute, 6},  {"BVC", M::Relative, 2},
    {"EOR", M::IndirectY, 5}, {"n/a", M::Invalid, 2},   {"sre", M::IndirectY, 8},
    {"nop", M::ZeroX, 4},     {"EOR", M::ZeroX, 4},     {"LSR", M::ZeroX, 6},
    {"sre", M::ZeroX, 6},     {"CLI", M::Implied, 2},   {"EOR", M::AbsoluteY, 4},
    {"nop", M::Implied, 2},   {"sre", M::AbsoluteY, 7}, {"nop", M::AbsoluteX, 4},
    {"EOR", M::AbsoluteX, 4}, {"LSR", M::AbsoluteX, 7}, {"sre", M::AbsoluteX, 7},
    {"RTS", M::Implied, 6},   {"ADC", M::IndirectX, 6}, {"n/a", M::Invalid, 2},
    {"rra", M::IndirectX, 8}, {"nop", M::Zero, 3},      {"ADC", M::Zero, 3},
    {"ROR", M::Zero, 5},      {"rra", M::Zero, 5},      {"PLA", M::Implied, 4},
    {"ADC", M::Immediate, 2}, {"RORA", M::Implied, 2},  {"arr", M::Immediate, 2},
    {"JMP", M::Indirect, 5},  {"ADC", M::Absolute, 4},  {"ROR", M::Absolute, 6},
    {"rra", M::Absolute, 6},  {"BVS", M::Relative, 2},  {"ADC", M::IndirectY, 5},
    {"n/a", M::Invalid, 2},   {"rra", M::IndirectY, 8}, {"nop", M::ZeroX, 4},
    {"ADC", M::ZeroX, 4},     {"ROR", M::ZeroX, 6},     {"rra", M::ZeroX, 6},
    {"SEI", M::Implied, 2},   {"ADC", M::AbsoluteY, 4}, {"nop", M::Implied, 2},
    {"rra", M::AbsoluteY, 7}, {"nop", M::AbsoluteX, 4}, {"ADC", M::AbsoluteX, 4},
    {"ROR", M::AbsoluteX, 7}, {"rra", M::AbsoluteX, 7}, {"nop", M::Immediate, 2},
    {"STA", M::IndirectX, 6}, {"nop", M::Immediate, 2}, {"sax", M::IndirectX, 6},
    {"STY", M::Zero, 3},      {"STA", M::Zero, 3},      {"STX", M::Zero, 3},
    {"sax", M::Zero, 3},      {"DEY", M::Implied, 2},   {"nop", M::Immediate, 2},
    {"TXA", M::Implied, 2},   {"ane", M::Immediate, 2}, {"STY", M::Absolute, 4},
    {"STA", M::Absolute, 4},  {"STX", M::Absolute, 4},  {"sax", M::Absolute, 4},
    {"BCC", M::Relative, 2},  {"STA", M::IndirectY, 6}, {"n/a", M::Invalid, 2},
    {"sha", M::IndirectY, 6}, {"STY", M::ZeroX, 4},     {"STA", M::ZeroX, 4},
    {"STX", M::ZeroY, 4},     {"sax", M::ZeroY, 4},     {"TYA", M::Implied, 2},
    {"STA", M::AbsoluteY, 5}, {"TXS", M::Implied, 2},   {"shs", M::AbsoluteY, 5},
    {"shy", M::AbsoluteX, 5}, {"STA", M::AbsoluteX, 5}, {"shx", M::AbsoluteY, 5},
    {"sha", M::AbsoluteY, 5}, {"LDY", M::Immediate, 2}, {"LDA", M::IndirectX, 6},
    {"LDX", M::Immediate, 2}, {"lax", M::IndirectX, 6}, {"LDY", M::Zero, 3},
    {"LDA", M::Zero, 3},      {"LDX", M::Zero, 3},      {"lax", M::Zero, 4},
    {"TAY", M::Implied, 2},   {"LDA", M::Immediate, 2}, {"TAX", M::Implied, 2},
    {"lxa", M::Immediate, 2}, {"LDY", M::Absolute, 4},  {"LDA", M::Absolute, 4},
    {"LDX", M::Absolute, 4},  {"lax", M::Absolute, 4},  {"BCS", M::Relative, 2},
    {"LDA", M::IndirectY, 5}, {"n/a", M::Invalid, 2},   {"lax", M::IndirectY, 5},
    {"LDY", M::ZeroX, 4},     {"LDA", M::ZeroX, 4},     {"LDX", M::ZeroY, 4},
    {"lax", M::ZeroY, 4},     {"CLV", M::Implied, 2},   {"LDA", M::AbsoluteY, 4},
    {"TSX", M::Implied, 2},   {"las", M::AbsoluteY, 4}, {"LDY", M::AbsoluteX, 4},
    {"LDA", M::AbsoluteX, 4}, {"LDX", M::AbsoluteY, 4}, {"lax", M::AbsoluteY, 4},
    {"CPY", M::Immediate, 2}, {"CMP", M::IndirectX, 6}, {"nop", M::Immediate, 2},
    {"dcp", M::IndirectX, 8}, {"CPY", M::Zero, 3},      {"CMP", M::Zero, 3},
    {"DEC", M::Zero, 5},      {"dcp", M::Zero, 5},      {"INY", M::Implied, 2},
    {"CMP", M::Immediate, 2}, {"DEX", M::Implied, 2},   {"sbx", M::Immediate, 2},
    {"CPY", M::Absolute, 4},  {"CMP", M::Absolute, 4},  {"DEC", M::Absolute, 6},
    {"dcp", M::Absolute, 6},  {"BNE", M::Relative, 2},  {"CMP", M::IndirectY, 5},
    {"n/a", M::Invalid, 2},   {"dcp", M::IndirectY, 8}, {"nop", M::ZeroX, 4},
    {"CMP", M::ZeroX, 4},     {"DEC", M::ZeroX, 6},     {"dcp", M::ZeroX, 6},
    {"CLD", M::Implied, 2},   {"CMP", M::AbsoluteY, 4}, {"nop", M::Implied, 2},
    {"dcp", M::AbsoluteY, 7}, {"nop", M::AbsoluteX, 4}, {"CMP", M::AbsoluteX, 4},
    {"DEC", M::AbsoluteX, 7}, {"dcp", M::AbsoluteX, 7}, {"CPX", M::Immediate, 2},
    {"SBC", M::IndirectX, 6}, {"nop", M::Immediate, 2}, {"isb", M::IndirectX, 8},
    {"CPX", M::Zero, 3},      {"SBC", M::Zero, 3},      {"INC", M::Zero, 5},
    {"isb", M::Zero, 5},      {"INX", M::Implied, 2},   {"SBC", M::Immediate, 2},
    {"NOP", M::Implied, 2},   {"sbc", M::Immediate, 2}, {"CPX", M::Absolute, 4},
    {"SBC", M::Absolute, 4},  {"INC", M::Absolute, 6},  {"isb", M::Absolute, 6},
    {"BEQ", M::Relative, 2},  {"SBC", M::IndirectY, 5}, {"n/a", M::Invalid, 2},
    {"isb", M::IndirectY, 8}, {"nop", M::ZeroX, 4},     {"SBC", M::ZeroX, 4},
    {"INC", M::ZeroX, 6},     {"isb", M::ZeroX, 6},     {"SED", M::Implied, 2},
    {"SBC", M::AbsoluteY, 4}, {"nop", M::Implied, 2},   {"isb", M::AbsoluteY, 7},
    {"nop", M::AbsoluteX, 4}, {"SBC", M::AbsoluteX, 4}, {"INC", M::AbsoluteX, 7},
    {"isb", M::AbsoluteX, 7},
};

// constinit makes the build fail unless the table can be computed at compile time. Both tables are
// therefore filled before any constructor of a static object runs, whichever source file that
// object is in.
constinit const std::array<u8, 256> Cpu6502::BcdToBinary = MakeBcdToBinary();
constinit const std::array<u8, 256> Cpu6502::BinaryToBcd = MakeBinaryToBcd();

Cpu6502::Cpu6502(u32 systemCyclesPerProcessorCycle) : mScale(systemCyclesPerProcessorCycle)
{
    // Scaling once here spares a multiplication per instruction: at a scale of 3, a 2-cycle
    // immediate load is stored as 6. The table belongs to the instance because the scale does.
    for (u32 i = 0; i < 256; ++i)
        mCycleTable[i] = InstructionTable[i].cycles * mScale;
}

void Cpu6502::Reset()
{
    // Clears the stop and fatal bits along with pending interrupts, so a processor that had met a
    // jam opcode can run again.
    mStatus = 0;
    mA = mX = mY = 0;
    mSP = 0xFF;
    mN = mV = mB = mD = mI = mC = 0;
    // The zero flag is held inverted, so 1 here means that Z is clear.
    mNotZ = 1;
    // The vector is read through the bus, so MapPages must have stored one before the first Reset.
    // It is little-endian: bytes 0x00 and 0xF0 give a start address of 0xF000.
    const u8 low = mBus->Peek(0xFFFC);
    const u8 high = mBus->Peek(0xFFFD);
    mPC = static_cast<u16>(low | (high << 8));
}

// Packs the separately held flags into the 6502's layout N V 1 B D I Z C. Each flag except mNotZ
// has to be exactly 0 or 1, since a larger value would spill into neighbouring bits; mNotZ may be
// any nonzero value for a clear Z. With N and C set and the rest clear the result is 0xA1, as bit
// 5 always reads 1.
u8 Cpu6502::StatusByte() const
{
    return static_cast<u8>((mN << 7) | (mV << 6) | 0x20 | (mB << 4) | (mD << 3) | (mI << 2) |
                           ((mNotZ ? 0 : 1) << 1) | mC);
}

// The reverse of StatusByte, leaving every flag at 0 or 1 as the packing needs. Bit 5 has no field
// and is ignored, so a value of 0x02 sets only Z and reads back as 0x22.
void Cpu6502::SetStatusByte(u8 value)
{
    mN = (value >> 7) & 1;
    mV = (value >> 6) & 1;
    mB = (value >> 4) & 1;
    mD = (value >> 3) & 1;
    mI = (value >> 2) & 1;
    mNotZ = ((value >> 1) & 1) ? 0 : 1;
    mC = value & 1;
}

void Cpu6502::ServiceInterrupt()
{
    // Zero stands for no interrupt to enter, which works because neither vector address is zero.
    u16 vector = 0;
    if ((mStatus & kIrqPending) && !mI)
        vector = 0xFFFE;
    else if (mStatus & kNmiPending)
        vector = 0xFFFA;
    if (vector)
    {
        // The whole entry is charged here at once, in system cycles: 21 at a scale of 3.
        mBus->AddCycles(7 * mScale);
        // The return address goes high byte first, so that it lies little-endian in memory. From
        // SP 0xFF and PC 0xF123, 0xF1 lands at 0x1FF, 0x23 at 0x1FE and the status at 0x1FD,
        // leaving SP at 0xFC. As mSP is one byte, it wraps from 0 to 0xFF and the stack stays in
        // page 1.
        mBus->Poke(static_cast<u16>(0x100 + mSP--), static_cast<u8>(mPC >> 8));
        mBus->Poke(static_cast<u16>(0x100 + mSP--), static_cast<u8>(mPC & 0xFF));
        // Bit 4 is cleared in the pushed copy so that a handler can tell this entry from a BRK.
        // The byte has to be packed before the flags change below, or the interrupted program
        // would get altered flags back on return.
        mBus->Poke(static_cast<u16>(0x100 + mSP--), static_cast<u8>(StatusByte() & ~0x10));
        mD = 0;
        if (vector == 0xFFFE)
            mI = 1;
        // The handler address is stored low byte first, like the reset vector; for 0xFFFE the high
        // byte comes from 0xFFFF.
        const u8 low = mBus->Peek(vector);
        const u8 high = mBus->Peek(static_cast<u16>(vector + 1));
        mPC = static_cast<u16>(low | (high << 8));
    }
    // Only the two pending bits are cleared; a stop request or the fatal bit stays for the run to
    // see.
    mStatus &= static_cast<u8>(~(kIrqPending | kNmiPending));
}

void Cpu6502::WriteModeName(std::ostream& out, AddressingMode mode)
{
    // The strings follow the order of the AddressingMode enumerators, so a new mode needs its
    // string at the same place: IndirectY has value 7 and finds "(zp),Y". Implied and Invalid have
    // no operand and write an empty string.
    static const char* const names[] = {"abs",   "abs,X",  "abs,Y",  "#imm", "",
                                        "(abs)", "(zp,X)", "(zp),Y", "",     "rel",
                                        "zp",    "zp,X",   "zp,Y"};
    const auto index = static_cast<u32>(mode);
    // A value outside the enumeration writes nothing instead of reading past the array.
    if (index < sizeof(names) / sizeof(names[0]))
        out << names[index];
}
