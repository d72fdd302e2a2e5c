// One entry of the bus page table: direct byte windows or the owning device.
#pragma once

#include "ptypes.h"

class BusDevice;

// 32 bytes, so that an entry's offset in the table is one shift of the page number.
struct alignas(32) PageAccess
{
    // When set, reads (writes) of the page use base[address & page mask] without the device.
    u8* directPeekBase = nullptr;
    u8* directPokeBase = nullptr;
    // Called for reads when directPeekBase is null and for writes when directPokeBase is null.
    BusDevice* device = nullptr;
};
