// Test helpers for the bus and processor: a flat RAM device that claims every page directly and
// a recording device that logs each access it receives.
#pragma once

#include "BusDevice.h"
#include "SystemBus.h"

#include <vector>

// Owns 64 KB and publishes every page of the bus as a direct window.
class EmuFlatRam : public BusDevice
{
public:
    u8 memory[0x10000] = {};

    const char* Name() const override { return "RAM"; }
    void Reset() override {}
    void MapPages(SystemBus* bus) override
    {
        mBus = bus;
        const u32 pageSize = bus->PageMask() + 1u;
        for (u32 page = 0; page < bus->PageCount(); ++page)
            bus->SetPageAccess(static_cast<u16>(page), PageAccess{memory + page * pageSize,
                                                                  memory + page * pageSize, this});
    }
    u8 Peek(u16 address) override { return memory[address]; }
    void Poke(u16 address, u8 value) override { memory[address] = value; }
};

struct EmuBusAccess
{
    bool write;
    u16 address;
    u8 value;
    u32 cycle; // bus counter when the device was called

    bool operator==(const EmuBusAccess&) const = default;
};

// 64 KB behind device calls only, recording every access in order.
class EmuRecordingRam : public BusDevice
{
public:
    u8 memory[0x10000] = {};
    std::vector<EmuBusAccess> log;

    const char* Name() const override { return "REC"; }
    void Reset() override {}
    void MapPages(SystemBus* bus) override
    {
        mBus = bus;
        for (u32 page = 0; page < bus->PageCount(); ++page)
            bus->SetPageAccess(static_cast<u16>(page), PageAccess{nullptr, nullptr, this});
    }
    u8 Peek(u16 address) override
    {
        log.push_back({false, address, memory[address], mBus->Cycles()});
        return memory[address];
    }
    void Poke(u16 address, u8 value) override
    {
        log.push_back({true, address, value, mBus->Cycles()});
        memory[address] = value;
    }
};
