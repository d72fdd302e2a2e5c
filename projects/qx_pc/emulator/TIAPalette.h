// The TIA's colour tables: 256 entries of 0x00RRGGBB, indexed by a frame-buffer byte.
#pragma once

#include "ptypes.h"

extern const u32 NtscPalette[256];
extern const u32 PalPalette[256];
