// The engine services the room uses each frame.
#include "roomsound.h"

#include "prtenginecore.h"
#include "prtsoundsystem.h"

// Passes the room's requests to the engine singletons, testing for them at each call; the limiter
// gets a frame time of 1/60 s when on and 0 when off.
void RoomPlaySample(i32 sample)
{
    if (g_soundSystem != nullptr)
        g_soundSystem->PlaySongSample(sample);
}

f32 RoomFrameTime()
{
    return g_engineCore != nullptr ? g_engineCore->GetFrameTime() : 0.0f;
}

u32 RoomFrameCount()
{
    return g_engineCore != nullptr ? g_engineCore->GetFrameCount() : 0;
}

void RoomSetFrameLimit(bool on)
{
    if (g_engineCore != nullptr)
        g_engineCore->SetFrameLimit(on, on ? 1.0f / 60.0f : 0.0f);
}
