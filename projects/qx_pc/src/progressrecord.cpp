// The progress record's defaults and its checks on what a file gave.
#include "progressrecord.h"

#include <cstring>
#include <initializer_list>

// Holds the run's progress record and the two functions that put it into a valid state, one by
// setting defaults and one by correcting values read from a file. Both work in place, and the
// score, the saved flag and the reserved fields pass through the correction unchanged.
ProgressRecord g_progressRecord = {};

void ResetProgressRecord(ProgressRecord& record)
{
    // Clears the reserved fields too, since the whole block is what gets written to the file.
    std::memset(&record, 0, sizeof record);
    record.saved = 1;
    record.radioOn = 1;
    record.gameVolume = PROGRESS_VOLUME_MAX;
    record.musicVolume = PROGRESS_VOLUME_MAX;
    record.effectsVolume = PROGRESS_VOLUME_MAX;
}

void SanitizeProgressRecord(ProgressRecord& record)
{
    for (u32& flag : record.modeUnlocked)
        flag = flag != 0 ? 1 : 0;
    for (i32 m = GAMEPLAY_MODE_COUNT; m < GAMEPLAY_MODE_SLOTS; ++m)
        record.modeUnlocked[m] = 0;
    record.radioOn = record.radioOn != 0 ? 1 : 0;
    // The volumes are unsigned, so one upper limit is enough: 250 becomes 100, and so does a
    // stored -1, which reads as 4294967295.
    for (u32* volume : {&record.gameVolume, &record.musicVolume, &record.effectsVolume})
        if (*volume > PROGRESS_VOLUME_MAX)
            *volume = PROGRESS_VOLUME_MAX;
    for (CartridgeProgress& c : record.cartridges)
    {
        for (u8& id : c.patch)
            if (id >= PATCH_TITLE_COUNT)
                id = 0;
        for (u8& unlocked : c.commercial)
            unlocked = unlocked != 0 ? 1 : 0;
        if (c.modeUnlocked >= GAMEPLAY_MODE_COUNT)
            c.modeUnlocked = 0;
    }
}
