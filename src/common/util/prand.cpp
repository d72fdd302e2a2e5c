// The engine's 15-bit rand().
#include "prand.h"

namespace
{
u32 g_randState = 1;
} // namespace

void PSeedRand(u32 seed)
{
    g_randState = seed;
}

u32 PRand()
{
    g_randState = g_randState * 214013u + 2531011u;
    return (g_randState >> 16) & PRAND_MAX;
}
