// Debugging aid: the instruction at a bus address as text, and the processor's registers.
#pragma once

#include "ptypes.h"

class SystemBus;

class Disassembler6502
{
public:
    explicit Disassembler6502(SystemBus* bus) : mBus(bus) {}
    virtual ~Disassembler6502() = default;

    // Writes one line into text (at least 32 bytes) and returns the instruction's length.
    // Reading goes through the bus, with the side effects of any processor read.
    u16 Disassemble(u16 address, char* text);
    u16 ReadWord(u16 address);

    void SetA(u8 value);
    u8 X() const;
    void SetX(u8 value);
    u8 Y() const;
    void SetY(u8 value);
    u8 SP() const;
    void SetSP(u8 value);
    u16 PC() const;
    void SetPC(u16 value);
    u8 Status() const;
    void SetStatus(u8 value);

private:
    SystemBus* mBus;
};
