// The console's two-channel sound generator: register writes in, unsigned 8-bit samples out.
#pragma once

#include "ptypes.h"

namespace TiaSound
{
// Fills the noise table and sets every channel to silence; outputRate must not be 0.
void Init(u32 generatorRate, u32 outputRate);
// address is a TiaRegister from AUDC0 to AUDV1; others are ignored.
void SetRegister(u32 address, u8 value);
// Writes count samples (0..240), continuing the waveforms of the previous call.
void Process(u8* buffer, u32 count);
} // namespace TiaSound
