// Linear congruential sequence shared by every power-on.
#include "RandomSource.h"

namespace
{
u32 sSeed = 0;
bool sSeedSet = false;
} // namespace

RandomSource::RandomSource()
{
    if (!sSeedSet)
    {
        sSeed = 1117;
        sSeedSet = true;
    }
    mValue = sSeed;
}

u32 RandomSource::Next()
{
    // Values stay below 1771875, so the product fits in 32 bits.
    mValue = (mValue * 2416 + 374441) % 1771875;
    return mValue;
}

void RandomSource::SetSeed(u32 seed)
{
    sSeed = seed;
    sSeedSet = true;
}
