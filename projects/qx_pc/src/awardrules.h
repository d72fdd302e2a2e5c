// The award rules: one checker per cartridge reads the console's RAM each armed frame and
// writes best scores, patches, commercials and gameplay modes into the progress record.
#pragma once

#include "cartridgetable.h"
#include "progressrecord.h"
#include "ptypes.h"

using AwardChecker = void (*)();

// Indexed by cartridge; empty rules for cartridges without awards, null for 17.
extern AwardChecker AwardCheckerTable[CARTRIDGE_COUNT];
// "\"Classic Gameplay Mode.\"" and the others, in mode order.
extern const char* const GameplayModeTitleTable[GAMEPLAY_MODE_COUNT];

// Effect samples the awards play.
inline constexpr i32 AWARD_SAMPLE_COMMERCIAL = 2;
inline constexpr i32 AWARD_SAMPLE_PATCH = 3;
inline constexpr i32 AWARD_SAMPLE_MODE = 10;

void FillAwardCheckerTable();
// Clears the elapsed seconds and the rule words and makes `cartridge` the current one.
void ResetAwardChecks(i32 cartridge);
// Clears the count of Game Resets one rule keeps across resets.
void ResetAwardCounter();
void ClearAwardMessage();
// The text of the last award since ClearAwardMessage, or null.
const char* GetAwardMessage();

// Shared operations of the rules.
u8 ReadRam(i32 n);
i32 ReadRamBcd(i32 n);
// Score digits drawn as shape offsets; a value not in the map is returned as it is.
i32 MapRamValue(i32 n);
// Each is given once per slot or flag; they clear the record's saved flag when they give.
void AwardPatch(i32 patchId, i32 level);
void AwardCommercial(u8 value, i32 slot);
void UnlockGameplayMode(i32 mode);
void BestScoreIfGreater(i32 value);
