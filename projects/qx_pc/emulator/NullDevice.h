// Owner of every bus page that no device claimed; reports each access on stderr.
#pragma once

#include "BusDevice.h"

class NullDevice : public BusDevice
{
public:
    const char* Name() const override { return "NULL"; }
    void Reset() override {}
    void MapPages(SystemBus* bus) override { mBus = bus; }
    u8 Peek(u16 address) override;
    void Poke(u16 address, u8 value) override;
};
