// The engine's own rand(): a 15-bit linear congruential generator with one seeding call, so
// that every caller sees the same range (0 to 32,767) on every platform.
#pragma once

#include "ptypes.h"

constexpr u32 PRAND_MAX = 32767;

// Starts the sequence again from seed; an unseeded generator behaves as if seeded with 1.
void PSeedRand(u32 seed);
// The next value, 0 to PRAND_MAX.
u32 PRand();
