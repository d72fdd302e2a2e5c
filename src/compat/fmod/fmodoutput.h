// Control of where the mixed output goes: the audio device, or a caller that pulls it (tests
// and tools that check what would be heard).
#pragma once

#include <cstdint>

namespace compat::fmod
{
// When on at FSOUND_Init, no audio device is opened and nothing is mixed until MixOutput is
// called.
void SetManualOutput(bool on);

// Mixes `frames` stereo frames of signed 16-bit samples at the initialised rate into `out`.
void MixOutput(std::int16_t* out, int frames);

// Waits until no stream is still opening and every stream playing on an unpaused channel has
// `frames` frames decoded ahead (or has ended), so that what the next MixOutput of that many
// frames hears does not depend on how fast the streams' threads are; false when that has not
// come within `timeoutSeconds`.
bool AwaitStreams(int frames, double timeoutSeconds);

// The rate given to FSOUND_Init, 0 before it.
int OutputRate();
} // namespace compat::fmod
