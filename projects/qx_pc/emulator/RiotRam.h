// The console's 128 bytes of working RAM; the award rules read the running game's variables here.
#pragma once

#include "ptypes.h"

extern u8 RiotRam[128];
