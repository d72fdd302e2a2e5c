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
