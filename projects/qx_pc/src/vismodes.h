// The gameplay modes the room offers, made by their unlock index (their place in the progress
// record and in the room's list).
#pragma once

#include "ptypes.h"

class Visualization;

constexpr u32 VISUALIZATION_COUNT = 16;

// A new mode with its built-in settings; null for an index without a mode.
Visualization* CreateVisualization(u32 unlockIndex);
