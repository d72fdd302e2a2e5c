// The queue of emulated sound frames between the main thread, which pushes one frame after each
// emulated frame, and the sound library's thread, which pops whole frames for the stream.
#pragma once

#include "ptypes.h"

#include <mutex>

class AudioFrameQueue
{
public:
    // 31,000 samples a second over the 17 ms frame period.
    static constexpr i32 FRAME_SAMPLES = 527;
    static constexpr i32 CAPACITY = 30;
    // A reset queue holds this many silent frames: the consumer's head start.
    static constexpr i32 RESET_COUNT = 10;

    AudioFrameQueue();
    AudioFrameQueue(const AudioFrameQueue&) = delete;
    AudioFrameQueue& operator=(const AudioFrameQueue&) = delete;

    // False, with the queue reset and the frame dropped, when it already holds CAPACITY.
    bool Push(const u8* frame);
    // False when empty.
    bool Pop(u8* out);
    i32 Count() const;
    // The last sample of the most recently written frame.
    u8 LastSample() const;
    void Reset();

private:
    void ResetLocked();

    // Held only for the copy of one frame, so neither thread waits long for the other.
    mutable std::mutex m_lock;
    u8 m_frames[CAPACITY][FRAME_SAMPLES];
    i32 m_count = 0;
    i32 m_read = 0;
    i32 m_write = 0;
};
