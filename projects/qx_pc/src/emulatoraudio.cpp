// The emulator's audio stream callback.
#include "emulatoraudio.h"

#include "audioqueue.h"
#include "frontendapp.h"

#include <cstring>

// Connects the frame queue to the sound library's stream: the callback decides whether a call may
// consume, and the fill routine pops whole frames and pads what is left with a held level.
std::atomic<AudioFrameQueue*> g_audioFrameQueue{nullptr};

namespace
{
// Only the sound library's thread reads and writes it.
u32 g_lastCallbackFrame = 0;
} // namespace

void FillStreamBlock(AudioFrameQueue& queue, u8* buffer, i32 length, bool consume)
{
    i32 done = 0;
    if (consume && queue.Count() >= 3)
    {
        // Integer division: a block shorter than one frame pops nothing and is all padding.
        const i32 frames = length / AudioFrameQueue::FRAME_SAMPLES;
        for (i32 i = 0; i < frames && queue.Pop(buffer + done); ++i)
            done += AudioFrameQueue::FRAME_SAMPLES;
    }
    if (done < length)
        std::memset(buffer + done, queue.LastSample(), static_cast<size_t>(length - done));
}

bool EmulatorAudioCallback(void* buffer, i32 length)
{
    AudioFrameQueue* queue = g_audioFrameQueue.load();
    FrontEndApp* app = g_frontEndApp;
    if (!queue || !buffer || length < 0)
        return false;
    const u32 frame = app ? app->GetPublishedFrame() : 0;
    const bool consume = app && frame != g_lastCallbackFrame && app->IsPlayingUnpaused();
    FillStreamBlock(*queue, static_cast<u8*>(buffer), length, consume);
    // Stored even when nothing was consumed, so a second call within one engine frame only holds
    // the level.
    g_lastCallbackFrame = frame;
    return true;
}
