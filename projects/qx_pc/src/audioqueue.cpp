// The audio frame queue.
#include "audioqueue.h"

#include <cstring>

// A ring of fixed-size frames under one mutex, which each public call takes for itself.
// ResetLocked takes no lock, so its callers must hold it; the constructor need not, as no other
// thread knows the object yet. m_write is the newest frame, so Push advances before copying, while
// Pop copies before advancing.
AudioFrameQueue::AudioFrameQueue()
{
    ResetLocked();
}

void AudioFrameQueue::ResetLocked()
{
    std::memset(m_frames, 0, sizeof m_frames);
    m_count = RESET_COUNT;
    m_read = 0;
    // The silent frames fill slots 0 to 9, so the next Push writes slot 10.
    m_write = RESET_COUNT - 1;
}

bool AudioFrameQueue::Push(const u8* frame)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_count >= CAPACITY)
    {
        // The producer ran ahead: skip rather than lag.
        ResetLocked();
        return false;
    }
    ++m_count;
    m_write = (m_write + 1) % CAPACITY;
    std::memcpy(m_frames[m_write], frame, FRAME_SAMPLES);
    return true;
}

bool AudioFrameQueue::Pop(u8* out)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_count < 1)
        return false;
    std::memcpy(out, m_frames[m_read], FRAME_SAMPLES);
    --m_count;
    m_read = (m_read + 1) % CAPACITY;
    return true;
}

i32 AudioFrameQueue::Count() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_count;
}

u8 AudioFrameQueue::LastSample() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_frames[m_write][FRAME_SAMPLES - 1];
}

void AudioFrameQueue::Reset()
{
    std::lock_guard<std::mutex> guard(m_lock);
    ResetLocked();
}
