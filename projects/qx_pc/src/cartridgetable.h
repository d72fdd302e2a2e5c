// The collection's cartridges (CartridgeTable), the award texts and the intro clips, read from
// the game's data file; every row has usable names even when the file is missing or damaged.
#pragma once

#include "ptypes.h"

inline constexpr i32 CARTRIDGE_COUNT = 89;
// Patch ids 1 to 42 are awarded; 0 is never shown.
inline constexpr i32 PATCH_TITLE_COUNT = 43;
inline constexpr i32 INTRO_CLIP_COUNT = 3;
inline constexpr u32 CARTRIDGE_FLAG_PADDLES = 0x1;
inline constexpr u32 CARTRIDGE_FLAG_ARMED = 0x10;
inline constexpr char CARTRIDGE_TABLE_FILE[] = "/qx/data/cartridges.txt";

struct CartridgeRecord
{
    const char* romName; // stem + ".bin"
    const char* title;
    // Texture handles of the full_, ss_ and red_ art, 0 when missing (filled at run time).
    u32 fullArt;
    u32 shotArt;
    u32 redArt;
    const char* labelName;   // ends ".rtt"
    u32 flags;               // CARTRIDGE_FLAG_*
    const char* packagePath; // "/qx/rpf1/" or "/qx/rpf2/" + stem + ".rpf"
    // Movie clips in ".\qx\vis", or null.
    const char* commercialClip1;
    const char* commercialClip2;
};

// The 89 rows, then a zero row.
extern CartridgeRecord CartridgeTable[CARTRIDGE_COUNT + 1];
// Each text with a double quote before and after it.
extern const char* PatchTitleTable[PATCH_TITLE_COUNT];
// Quoted like the patch titles; null where the cartridge has no such commercial.
extern const char* CommercialTitleTable[CARTRIDGE_COUNT][2];
// Empty texts where the file names none.
extern const char* IntroClipTable[INTRO_CLIP_COUNT];

// Every row back to its default: stem "cNN" (row number), title empty, label "cNN.rtt", flags
// 0, package "/qx/rpf1/cNN.rpf", no clips and no art; quoted empty patch titles, no commercial
// titles, empty intro clips.
void ResetCartridgeTable();

// The defaults, then the file (ini-style, "#" comments): [CARTRIDGES] one line a row in row
// order, stem|title|label|flags|rpf1 or rpf2|clip1|clip2|commercial title 1|title 2 ("-" for
// none); [PATCHES] the titles of patches 1 to 42; [INTRO] three clip paths. A line without
// nine fields leaves its row at the default; a field that is too long or not of its form
// leaves that field at its default. False when the file cannot be read.
bool LoadCartridgeTable(const char* path = CARTRIDGE_TABLE_FILE);
