// The process-wide Mersenne Twister and the engine's seeded random calls.
#pragma once

#include "ptypes.h"

class MT19937
{
public:
    static constexpr u32 kStateSize = 624;

    // state[i] = state[i - 1] * 69069; the generator is then due for regeneration.
    static void Seed(u32 seed);
    // An unseeded generator seeds itself with 4357 first.
    static u32 Next();

    // For tests: load a whole state (624 words) and mark it due for regeneration.
    static void SetState(const u32 state[kStateSize]);

private:
    static void Regenerate();
    static u32 s_state[kStateSize];
    static u32 s_index;
};

// Both seed the generator with 4325 on the first use of either in the process.
u32 RandomInt();
// (Next >> 16) x scale x 1.5258e-5: [0, scale) in 65,536 steps.
float RandomFloat(float scale);
