// One-line disassembly over the shared instruction table.
#include "Disassembler6502.h"

#include "Cpu6502.h"
#include "SystemBus.h"

#include <cstdio>

// Turns the instruction at a bus address into one line of text, and passes register reads and
// writes on to the processor attached to the bus. Disassemble looks the opcode up in
// InstructionTable and lets the addressing mode choose both the operand format and the length it
// returns; a caller adds that length to the address to reach the next instruction. ReadWord
// supplies the two-byte operands. The only state held is the bus pointer, so register values are
// fetched from the processor at each call.
u16 Disassembler6502::ReadWord(u16 address)
{
    // Low byte first: bytes $34 $12 give $1234. The cast wraps the second address from $FFFF to
    // $0000.
    const u8 low = mBus->Peek(address);
    const u8 high = mBus->Peek(static_cast<u16>(address + 1));
    return static_cast<u16>(low | (high << 8));
}

u16 Disassembler6502::Disassemble(u16 address, char* text)
{
    constexpr size_t kSize = 32;
    const u8 opcode = mBus->Peek(address);
    const InstructionInfo& info = InstructionTable[opcode];
    const char* m = info.mnemonic;
    const u16 next = static_cast<u16>(address + 1);
    switch (info.mode)
    {
    case AddressingMode::Absolute:
        std::snprintf(text, kSize, "%s $%04X", m, ReadWord(next));
        return 3;
    case AddressingMode::AbsoluteX:
        std::snprintf(text, kSize, "%s $%04X,x", m, ReadWord(next));
        return 3;
    case AddressingMode::AbsoluteY:
        std::snprintf(text, kSize, "%s $%04X,y", m, ReadWord(next));
        return 3;
    case AddressingMode::Immediate:
        std::snprintf(text, kSize, "%s #$%02X", m, mBus->Peek(next));
        return 2;
    case AddressingMode::Implied:
        std::snprintf(text, kSize, "%s", m);
        return 1;
    case AddressingMode::Indirect:
        std::snprintf(text, kSize, "%s ($%04X)", m, ReadWord(next));
        return 3;
    case AddressingMode::IndirectX:
        std::snprintf(text, kSize, "%s ($%02X,x)", m, mBus->Peek(next));
        return 2;
    case AddressingMode::IndirectY:
        std::snprintf(text, kSize, "%s ($%02X),y", m, mBus->Peek(next));
        return 2;
    case AddressingMode::Relative:
    {
        // The offset is signed and counts from the end of the two-byte branch: at $F000, offset
        // byte $FE is -2 and gives $F000, while $10 gives $F012.
        const i8 offset = static_cast<i8>(mBus->Peek(next));
        std::snprintf(text, kSize, "%s $%04X", m, static_cast<u16>(address + 2 + offset));
        return 2;
    }
    case AddressingMode::Zero:
        std::snprintf(text, kSize, "%s $%02X", m, mBus->Peek(next));
        return 2;
    case AddressingMode::ZeroX:
        std::snprintf(text, kSize, "%s $%02X,x", m, mBus->Peek(next));
        return 2;
    case AddressingMode::ZeroY:
        std::snprintf(text, kSize, "%s $%02X,y", m, mBus->Peek(next));
        return 2;
    // An opcode without a usable mode is shown as a data byte; length 1 lets a listing go on at
    // the very next byte.
    case AddressingMode::Invalid:
    default:
        std::snprintf(text, kSize, "dc  $%02X", opcode);
        return 1;
    }
}

// Precondition, shared by the accessors below: the bus has a processor attached.
void Disassembler6502::SetA(u8 value)
{
    mBus->Processor()->SetA(value);
}
u8 Disassembler6502::X() const
{
    return mBus->Processor()->X();
}
void Disassembler6502::SetX(u8 value)
{
    mBus->Processor()->SetX(value);
}
u8 Disassembler6502::Y() const
{
    return mBus->Processor()->Y();
}
void Disassembler6502::SetY(u8 value)
{
    mBus->Processor()->SetY(value);
}
u8 Disassembler6502::SP() const
{
    return mBus->Processor()->SP();
}
void Disassembler6502::SetSP(u8 value)
{
    mBus->Processor()->SetSP(value);
}
u16 Disassembler6502::PC() const
{
    return mBus->Processor()->PC();
}
void Disassembler6502::SetPC(u16 value)
{
    mBus->Processor()->SetPC(value);
}
u8 Disassembler6502::Status() const
{
    return mBus->Processor()->StatusByte();
}
void Disassembler6502::SetStatus(u8 value)
{
    mBus->Processor()->SetStatusByte(value);
}
