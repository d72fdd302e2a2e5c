// The fixed pseudo-random sequence that fills console and cartridge RAM at power-on.
#pragma once

#include "ptypes.h"

class RandomSource
{
public:
    // Starts from the shared seed, which is 1117 unless SetSeed chose another.
    RandomSource();
    // value = (value x 2416 + 374441) mod 1771875; callers take the low byte.
    u32 Next();
    static void SetSeed(u32 seed);

private:
    u32 mValue;
};
