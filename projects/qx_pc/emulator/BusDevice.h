// Interface of every chip mapped on the console's address bus.
#pragma once

#include "ptypes.h"

class SystemBus;

class BusDevice
{
public:
    BusDevice() = default;
    BusDevice(const BusDevice&) = delete;
    BusDevice& operator=(const BusDevice&) = delete;
    virtual ~BusDevice() = default;

    // Constant name of the device ("M6532", "TIA", "NULL", a cartridge class name).
    virtual const char* Name() const = 0;
    // Returns the device to its power-on state.
    virtual void Reset() = 0;
    // Subtracts the bus's current cycle count from every cycle stamp the device keeps, so the
    // stamps stay valid when the bus counter is set back to 0.
    virtual void RebaseCycles() {}
    // Stores the bus and claims pages with SystemBus::SetPageAccess; called once on attach.
    virtual void MapPages(SystemBus* bus) = 0;
    // Accesses of addresses in claimed pages; the address is the unmasked one the processor gave.
    virtual u8 Peek(u16 address) = 0;
    virtual void Poke(u16 address, u8 value) = 0;

    SystemBus* Bus() const { return mBus; }

protected:
    SystemBus* mBus = nullptr;
};
