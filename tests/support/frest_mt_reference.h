// Reference MT19937 state built with the published 1812433253 seeding rule.
#pragma once

#include "ptypes.h"

namespace frest
{
// Fills 624 words as the reference generator's init_genrand(seed) does.
void ReferenceMtState(u32 seed, u32 state[624]);
} // namespace frest
