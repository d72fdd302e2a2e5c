// The application's side of the console's sound path.
#include "CartridgeTKX.h"
#include "audioqueue.h"
#include "emulatoraudio.h"
#include "frontendapp.h"
#include "prtsoundsystem.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// Supplies the console's sound to the stream one frame at a time. PumpEmulatorAudio has
// MixEmulatorAudio fill a stack buffer and pushes the result onto the shared g_audioFrameQueue.
// OpenEmulatorAudio and CloseEmulatorAudio bracket this: the queue is in place before the stream
// is created and is deleted only after the stream is closed.
constexpr i32 kTkxCartridge = 35;
constexpr u32 kStreamBytes = 3 * AudioFrameQueue::FRAME_SAMPLES;
} // namespace

void FrontEndApp::OpenEmulatorAudio()
{
    if (!g_soundSystem)
        return;
    g_soundSystem->Init(31000);
    g_soundSystem->LoadSong(".\\qx\\audio\\qx_sfx.fsb", 19);
    // Published before CreateStream, so the callback can find it from its first call; a failed
    // allocation leaves null, which PumpEmulatorAudio tests for.
    delete g_audioFrameQueue.exchange(new (std::nothrow) AudioFrameQueue);
    g_soundSystem->CreateStream(kStreamBytes, EmulatorAudioCallback);
}

void FrontEndApp::CloseEmulatorAudio()
{
    // Once the stream is closed its callback no longer runs, so the queue can go.
    if (g_soundSystem)
        g_soundSystem->CloseStream();
    delete g_audioFrameQueue.exchange(nullptr);
}

void FrontEndApp::MixEmulatorAudio(u8* buffer, i32 count)
{
    count = std::clamp(count, 0, AudioFrameQueue::FRAME_SAMPLES);
    if (!IsPlayingUnpaused())
    {
        std::memset(buffer, 0, static_cast<size_t>(count));
        return;
    }
    m_emulator.RenderSound(buffer, count);
    // Stays all zero for other cartridges, so the mixing loop needs no separate path.
    u8 music[AudioFrameQueue::FRAME_SAMPLES] = {};
    if (m_emulator.GetCartridge() == kTkxCartridge)
    {
        TkxMusicSoftEdges = 1;
        RenderTkxMusic(music, static_cast<u32>(count));
    }
    for (i32 i = 0; i < count; ++i)
        buffer[i] = MixSample(buffer[i], music[i]);
}

void FrontEndApp::PumpEmulatorAudio()
{
    u8 frame[AudioFrameQueue::FRAME_SAMPLES];
    MixEmulatorAudio(frame, AudioFrameQueue::FRAME_SAMPLES);
    if (AudioFrameQueue* queue = g_audioFrameQueue.load())
        queue->Push(frame);
}
