// Reference MT19937 seeding for the generator tests.
#include "support/frest_mt_reference.h"

namespace frest
{
void ReferenceMtState(u32 seed, u32 state[624])
{
    state[0] = seed;
    for (u32 i = 1; i < 624; ++i)
        state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + i;
}
} // namespace frest
