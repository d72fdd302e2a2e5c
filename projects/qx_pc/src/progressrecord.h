// The progress record: modes unlocked, each cartridge's patches, commercials and best score, and
// the radio's settings, kept as one fixed 1,832-byte little-endian block that is also the file.
#pragma once

#include "cartridgetable.h"
#include "ptypes.h"

#include <bit>

static_assert(std::endian::native == std::endian::little, "the record is stored as it lies");

inline constexpr i32 GAMEPLAY_MODE_COUNT = 16;
inline constexpr i32 GAMEPLAY_MODE_SLOTS = 20;
inline constexpr u32 PROGRESS_VOLUME_MAX = 100;

struct CartridgeProgress
{
    i32 bestScore;
    u32 reserved0;
    u8 patch[4]; // patch id per level, 0 = none
    u8 commercial[2];
    u8 reserved1;
    u8 modeUnlocked; // the mode this cartridge unlocked
};
static_assert(sizeof(CartridgeProgress) == 16);

struct ProgressRecord
{
    u32 reserved0;
    u32 saved;
    u32 modeUnlocked[GAMEPLAY_MODE_SLOTS];
    u32 reserved1[16];
    u32 radioOn;
    u32 gameVolume;
    u32 musicVolume;
    u32 effectsVolume;
    u32 reserved2[16];
    CartridgeProgress cartridges[CARTRIDGE_COUNT];
    u8 reserved3[176];
};
inline constexpr u32 PROGRESS_RECORD_SIZE = 1832;
static_assert(sizeof(ProgressRecord) == PROGRESS_RECORD_SIZE);

// The one record of the run.
extern ProgressRecord g_progressRecord;

// All zero, then saved, the radio on and every volume 100.
void ResetProgressRecord(ProgressRecord& record);
// Fields a damaged file may hold out of range are left out: patch ids above the last title
// and mode bytes past the last mode become 0, unused mode flags 0, volumes at most 100, the
// radio's power 0 or 1.
void SanitizeProgressRecord(ProgressRecord& record);
