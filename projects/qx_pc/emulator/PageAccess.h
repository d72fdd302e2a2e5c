// One entry of the bus page table: direct byte windows or the owning device.
#pragma once

#include "ptypes.h"

class BusDevice;

// Kept for the bus's mapping queries; the accesses themselves read its flat per-page tables.
struct alignas(32) PageAccess
{
    // When set, reads (writes) of the page use base[address & page mask] without the device.
    u8* directPeekBase = nullptr;
    u8* directPokeBase = nullptr;
    // Called for reads when directPeekBase is null and for writes when directPokeBase is null.
    BusDevice* device = nullptr;
};
