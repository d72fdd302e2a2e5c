// The engine services the room uses each frame: effect samples, frame time and count, the
// frame limiter. Without the engine singleton they play nothing and answer 0.
#pragma once

#include "ptypes.h"

void RoomPlaySample(i32 sample);
f32 RoomFrameTime();
u32 RoomFrameCount();
// On at 1/60 s, or off.
void RoomSetFrameLimit(bool on);
