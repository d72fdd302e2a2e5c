// Sample banks (FSB3) through the sound library's loader, every sample checked and played
// through the mixer.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include <fmod/fmod.h>
#include <fmod/fmodinternal.h>
#include <fmod/fmodoutput.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace qxfuzz
{

// Stores the input in a temporary file, because the loader takes a path, and loads it as a bank.
// The samples are checked before the first four at most are played and mixed into memory. The
// library stays up between calls, so the sounds are stopped before the bank that holds their
// samples is freed.
void FuzzSoundBank(const std::uint8_t* data, std::size_t size)
{
    // Runs once, with manual output chosen before the library starts. A failed start is
    // remembered, and later calls return at once.
    static const bool ready = []
    {
        compat::fmod::SetManualOutput(true);
        return FSOUND_Init(31000, 8, 0) != 0;
    }();
    if (!ready)
        return;
    const std::string path = WriteTempFile("bank.fsb", data, size);
    FMUSIC_MODULE* bank = path.empty() ? nullptr : FMUSIC_LoadSong(path.c_str());
    if (bank == nullptr)
        return;
    const int count = FMUSIC_GetNumSamples(bank);
    for (int i = 0; i < count; ++i)
    {
        const FSOUND_SAMPLE* sample = FMUSIC_GetSample(bank, i);
        Check(sample != nullptr, "every counted sample exists");
        // The data counts single values, so 100 stereo frames take 200.
        Check(sample->pcm.size() == static_cast<std::size_t>(sample->frames) * sample->channels,
              "a sample holds its frames");
        // The loop end is itself a frame of the loop: with 100 frames it is at most 99, and it may
        // equal the start.
        Check(!sample->loop ||
                  (sample->loopStart <= sample->loopEnd && sample->loopEnd < sample->frames),
              "a looping sample loops inside its frames");
    }
    for (int i = 0; i < std::min(count, 4); ++i)
        FSOUND_PlaySound(FSOUND_FREE, FMUSIC_GetSample(bank, i));
    std::vector<std::int16_t> out(2 * 2048);
    compat::fmod::MixOutput(out.data(), 2048);
    FSOUND_StopSound(FSOUND_ALL);
    FMUSIC_FreeSong(bank);
}

} // namespace qxfuzz
