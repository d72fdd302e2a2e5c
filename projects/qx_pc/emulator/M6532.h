// The console's RAM-I/O-timer chip: RAM pages mapped straight onto RiotRam, the joystick and
// switch ports, and an interval timer computed from cycle stamps when read.
#pragma once

#include "BusDevice.h"

class Machine;

class M6532 : public BusDevice
{
public:
    // Fills RiotRam with the power-on pattern.
    explicit M6532(Machine& machine);

    // Registers by address & 7 (INTIM and TIMINT also answer at 6 and 7), and the timer
    // writes by address & 0x17.
    enum RiotRegister : u8
    {
        SWCHA = 0,
        SWACNT = 1,
        SWCHB = 2,
        SWBCNT = 3,
        INTIM = 4,
        TIMINT = 5,
        TIM1T = 0x14,
        TIM8T = 0x15,
        TIM64T = 0x16,
        T1024T = 0x17,
    };

    const char* Name() const override { return "M6532"; }
    void Reset() override;
    void RebaseCycles() override;
    void MapPages(SystemBus* bus) override;
    u8 Peek(u16 address) override;
    void Poke(u16 address, u8 value) override;

private:
    // The timer register and the interrupt flag; signed arithmetic as the chip counts past 0.
    u8 ReadTimer();
    u8 ReadInterruptFlag();

    Machine& mMachine;
    u32 mTimer = 0;
    u32 mIntervalShift = 0;
    u32 mCyclesWhenSet = 0;
    u32 mCyclesWhenFirstReadAfterExpiry = 0;
    u8 mReadAfterExpiry = 0;
    u8 mDdra = 0;
    u8 mDdrb = 0;
};
