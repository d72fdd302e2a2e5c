// MT19937 with the engine's 69069 seeding rule and the first-use seed of its random calls.
#include "prandom.h"

namespace
{
// Lies beyond the valid indices, so Next calls Regenerate, which recognises the value and seeds
// the state first.
constexpr u32 kUnseeded = 625;
constexpr u32 kMatrixA = 0x9908B0DFu;
constexpr u32 kUpperMask = 0x80000000u;
constexpr u32 kLowerMask = 0x7FFFFFFFu;
constexpr u32 kM = 397;

bool g_randomSeeded = false;

// Serves RandomInt and RandomFloat; MT19937::Next called directly on an unseeded state starts from
// 4357 instead.
void SeedOnFirstUse()
{
    if (!g_randomSeeded)
    {
        MT19937::Seed(4325);
        g_randomSeeded = true;
    }
}
} // namespace

u32 MT19937::s_state[MT19937::kStateSize];
u32 MT19937::s_index = kUnseeded;

void MT19937::Seed(u32 seed)
{
    s_state[0] = seed;
    for (u32 i = 1; i < kStateSize; ++i)
        s_state[i] = s_state[i - 1] * 69069u;
    s_index = kStateSize;
}

void MT19937::SetState(const u32 state[kStateSize])
{
    for (u32 i = 0; i < kStateSize; ++i)
        s_state[i] = state[i];
    s_index = kStateSize;
}

void MT19937::Regenerate()
{
    if (s_index == kUnseeded)
        Seed(4357);
    // Updating in place depends on ascending order: with 624 words, i = 227 already reads the new
    // word 0 through i + kM.
    for (u32 i = 0; i < kStateSize; ++i)
    {
        const u32 y = (s_state[i] & kUpperMask) | (s_state[(i + 1) % kStateSize] & kLowerMask);
        s_state[i] = s_state[(i + kM) % kStateSize] ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
    }
    s_index = 0;
}

u32 MT19937::Next()
{
    if (s_index >= kStateSize)
        Regenerate();
    // Tempering changes the returned copy; the stored word stays as it is for the next Regenerate.
    u32 y = s_state[s_index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

u32 RandomInt()
{
    SeedOnFirstUse();
    return MT19937::Next();
}

float RandomFloat(float scale)
{
    SeedOnFirstUse();
    // The upper 16 bits give 0..65535, and 65535 * 1.5258e-5 is about 0.99993, so the result stays
    // just below a positive scale.
    return static_cast<float>(MT19937::Next() >> 16) * scale * 1.5258e-5f;
}
