// A processor on a flat 16-bit test bus, with helpers to place code and state and to describe
// the bus accesses a recording RAM saw.
#pragma once

#include "Cpu6502High.h"
#include "Cpu6502Low.h"
#include "SystemBus.h"
#include "support/emucpu_flatram.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

enum class EmuVariant
{
    Low,
    High
};

inline const char* EmuVariantName(EmuVariant v)
{
    return v == EmuVariant::High ? "High" : "Low";
}

// Ram is EmuFlatRam or EmuRecordingRam.
template <class Ram> struct EmuCpuRig
{
    SystemBus bus{16, 8};
    Ram* ram = new Ram;
    Cpu6502* cpu;

    explicit EmuCpuRig(EmuVariant variant)
    {
        cpu = variant == EmuVariant::High ? static_cast<Cpu6502*>(new Cpu6502High(1))
                                          : static_cast<Cpu6502*>(new Cpu6502Low(1));
        bus.AttachCpu(cpu);
        bus.AttachDevice(ram);
    }

    void Put(u16 address, std::initializer_list<u8> bytes)
    {
        for (u8 b : bytes)
            ram->memory[address++] = b;
    }
    void Put(u16 address, const std::vector<u8>& bytes)
    {
        for (u8 b : bytes)
            ram->memory[address++] = b;
    }

    // Resets through the vector so that the processor starts at pc with power-on registers.
    void Start(u16 pc)
    {
        ram->memory[0xFFFC] = static_cast<u8>(pc & 0xFF);
        ram->memory[0xFFFD] = static_cast<u8>(pc >> 8);
        bus.Reset();
    }

    void SetRegisters(u8 a, u8 x, u8 y, u8 sp, u8 p)
    {
        cpu->SetA(a);
        cpu->SetX(x);
        cpu->SetY(y);
        cpu->SetSP(sp);
        cpu->SetStatusByte(p);
    }
};

// "R0200 W0080=05 ..." for the accesses a recording RAM saw.
inline std::string EmuDescribe(const std::vector<EmuBusAccess>& log)
{
    std::string text;
    char item[16];
    for (const EmuBusAccess& a : log)
    {
        if (a.write)
            std::snprintf(item, sizeof item, "W%04X=%02X", a.address, a.value);
        else
            std::snprintf(item, sizeof item, "R%04X", a.address);
        if (!text.empty())
            text += ' ';
        text += item;
    }
    return text;
}
