// The console's sound path to the speakers: one frame of samples mixed after each emulated
// frame on the main thread and queued; the stream callback, on the sound library's thread,
// pops whole frames and never touches the console's sound state.
#pragma once

#include "ptypes.h"

#include <atomic>

class AudioFrameQueue;

// The one queue; null until the emulator audio is opened and after it is closed.
extern std::atomic<AudioFrameQueue*> g_audioFrameQueue;

// A stream sample from a TIA sample (0..240) and a music sample (0..120): signed 8-bit with
// silence at 0, as the stream carries it.
inline u8 MixSample(u8 tia, u8 music)
{
    return static_cast<u8>((tia + music) >> 1);
}

// Fills a stream block: with consume, whole frames popped while three or more are queued and
// the rest with the last level; without, the last level throughout.
void FillStreamBlock(AudioFrameQueue& queue, u8* buffer, i32 length, bool consume);

// The stream's fill function: consumes only while a game plays unpaused and the engine frame
// has moved since the previous call; false without a queue.
bool EmulatorAudioCallback(void* buffer, i32 length);
