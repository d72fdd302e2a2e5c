// The saved-progress file (info.sga) through the progress store's load: a file that is not
// exactly one record leaves the record as it was; one that loads leaves every field the room
// indexes with inside its range.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "progressstore.h"

#include <cstring>

namespace qxfuzz
{

void FuzzProgress(const std::uint8_t* data, std::size_t size)
{
    MemoryFiles files;
    files.Add(PROGRESS_FILE, std::vector<std::uint8_t>(data, data + size));
    ProgressRecord record;
    ResetProgressRecord(record);
    const ProgressRecord before = record;
    ProgressStore store;
    store.SetRecord(&record, PROGRESS_RECORD_SIZE);
    if (!store.Load(PROGRESS_FILE))
    {
        Check(std::memcmp(&record, &before, sizeof record) == 0, "a refused file changes nothing");
        return;
    }
    Check(size == PROGRESS_RECORD_SIZE, "only a whole record loads");
    for (i32 m = 0; m < GAMEPLAY_MODE_SLOTS; ++m)
        Check(record.modeUnlocked[m] <= (m < GAMEPLAY_MODE_COUNT ? 1u : 0u), "mode flags");
    Check(record.radioOn <= 1, "the radio's power");
    for (u32 volume : {record.gameVolume, record.musicVolume, record.effectsVolume})
        Check(volume <= PROGRESS_VOLUME_MAX, "volumes");
    for (const CartridgeProgress& c : record.cartridges)
    {
        for (u8 id : c.patch)
            Check(id < PATCH_TITLE_COUNT, "patch ids");
        for (u8 unlocked : c.commercial)
            Check(unlocked <= 1, "commercial flags");
        Check(c.modeUnlocked < GAMEPLAY_MODE_COUNT, "a cartridge's mode");
    }
}

} // namespace qxfuzz
