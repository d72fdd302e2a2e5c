/*
 * Gives the engine four kinds of sound over FMOD, each on a channel of its own: samples of a
 * loaded song, a stream filled by a callback, a network stream and a plain file. Init opens the
 * library and sets up the channels, so it comes before any playing. The network stream is a small
 * state machine: OpenNetStream starts it, and UpdateNetStream has to be called repeatedly to move
 * it from connecting to playing and to close it at its end or on a timeout.
 */
#include "pdxwsoundsystem.h"

#include "pfile.h"

#include <fmod/fmod.h>
#include <win32/mmsystem.h>

#include <atomic>
#include <cstring>
#include <strings.h>

namespace
{
// Init opens 16 channels, numbered 0 to 15, and these are the top four.
constexpr i32 kEffectsChannel = 15;
constexpr i32 kUserChannel = 14;
constexpr i32 kFileChannel = 13;
constexpr i32 kNetChannel = 12;
constexpr unsigned int kNetMode = FSOUND_16BITS | FSOUND_STEREO | FSOUND_SIGNED;

// Written once by CreateStream before the stream plays; read on the sound library's thread.
std::atomic<PRTStreamCallback> g_streamCallback{nullptr};

bool HasBlaExtension(const char* name)
{
    // The last dot counts, and letter case does not: a.b.BLA matches, a.bla.mp3 does not.
    const char* dot = std::strrchr(name, '.');
    return dot && ::strcasecmp(dot + 1, "bla") == 0;
}
} // namespace

PDXWSoundSystem::PDXWSoundSystem() : m_stateTime(timeGetTime()) {}

PDXWSoundSystem::~PDXWSoundSystem()
{
    if (m_bank)
        FMUSIC_FreeSong(m_bank);
    m_bank = nullptr;
    if (m_userStream)
        FSOUND_Stream_Close(m_userStream);
    m_userStream = nullptr;
    if (m_fileStream)
        FSOUND_Stream_Close(m_fileStream);
    m_fileStream = nullptr;
    if (m_netStream)
        FSOUND_Stream_Close(m_netStream);
    m_netStream = nullptr;
    m_netInfo = nullptr;
    FSOUND_Close();
}

signed char PDXWSoundSystem::StreamTrampoline(FSOUND_STREAM*, void* buffer, int length, int)
{
    // Returning 0 tells the library to end the stream, which also happens while no callback is
    // set.
    const PRTStreamCallback callback = g_streamCallback.load();
    return callback && callback(buffer, length) ? 1 : 0;
}

bool PDXWSoundSystem::Init(u32 mixRate)
{
    m_mixRate = static_cast<i32>(mixRate);
    if (FSOUND_Init(m_mixRate, 16, 0) != 1)
    {
        FSOUND_GetError();
        return false;
    }
    m_effectsChannel = kEffectsChannel;
    m_userChannel = kUserChannel;
    m_fileChannel = kFileChannel;
    m_netChannel = kNetChannel;
    // A reserved channel is left out when the library picks a free one, so other sounds cannot
    // take it over.
    FSOUND_SetReserved(m_effectsChannel, 1);
    FSOUND_SetReserved(m_userChannel, 1);
    FSOUND_SetReserved(m_fileChannel, 1);
    FSOUND_SetReserved(m_netChannel, 1);
    FSOUND_Stream_SetBufferSize(100);
    FSOUND_Stream_Net_SetBufferProperties(72000, 70, 80);
    return true;
}

void PDXWSoundSystem::PlaySample(i32 index, i32, i32)
{
    PlaySongSample(index);
}

void PDXWSoundSystem::PlaySongSample(i32 index)
{
    if (!m_bank || index < 0 || static_cast<u32>(index) >= m_sampleCount)
        return;
    FSOUND_SAMPLE* sample = FMUSIC_GetSample(m_bank, index);
    if (!sample)
        return;
    // The volume follows the start because starting a sample resets the channel to the sample's
    // defaults. One channel serves all effects, so a new one cuts off the last.
    FSOUND_PlaySound(m_effectsChannel, sample);
    FSOUND_SetVolume(m_effectsChannel, m_effectsVolume);
}

bool PDXWSoundSystem::LoadSong(const char* file, i32)
{
    // The old song goes first, so after a failed load there is no bank and PlaySongSample does
    // nothing.
    if (m_bank)
        FreeSong();
    m_bank = FMUSIC_LoadSong(file);
    if (!m_bank)
        return false;
    m_sampleCount = static_cast<u32>(FMUSIC_GetNumSamples(m_bank));
    return true;
}

bool PDXWSoundSystem::FreeSong()
{
    if (!m_bank)
        return true;
    const bool freed = FMUSIC_FreeSong(m_bank) == 1;
    m_bank = nullptr;
    m_sampleCount = 0;
    return freed;
}

// The samples are 8-bit mono, so a byte is a sample: at a mix rate of 22050, 2205 bytes last 100
// ms. The rate is the one given to Init.
bool PDXWSoundSystem::CreateStream(u32 lengthBytes, PRTStreamCallback callback)
{
    // A stream made again replaces the earlier one, which would otherwise keep playing and
    // pulling through the new callback.
    if (m_userStream)
        FSOUND_Stream_Close(m_userStream);
    // Signed samples: a zero byte is silence, as the callback's queue and pauses write it.
    m_userStream =
        FSOUND_Stream_Create(&PDXWSoundSystem::StreamTrampoline, static_cast<int>(lengthBytes),
                             FSOUND_8BITS | FSOUND_MONO | FSOUND_SIGNED, m_mixRate, 40);
    g_streamCallback = callback;
    return m_userStream != nullptr;
}

u32 PDXWSoundSystem::GetStreamLength()
{
    return m_userStream ? static_cast<u32>(FSOUND_Stream_GetLength(m_userStream)) : 0;
}

bool PDXWSoundSystem::PlayStream()
{
    if (m_userStream)
    {
        // The stream starts paused and is let go only after the volume is set, so nothing is heard
        // at the default volume.
        FSOUND_Stream_PlayEx(m_userChannel, m_userStream, nullptr, 1);
        FSOUND_SetVolume(m_userChannel, m_userVolume);
        FSOUND_SetPaused(m_userChannel, 0);
    }
    return m_userChannel >= 0;
}

bool PDXWSoundSystem::StopStream()
{
    return m_userStream && FSOUND_Stream_Stop(m_userStream) == 1;
}

bool PDXWSoundSystem::CloseStream()
{
    if (m_userStream)
        FSOUND_Stream_Close(m_userStream);
    m_userStream = nullptr;
    return false;
}

i32 PDXWSoundSystem::OpenNetStream(const char* name, bool blocking)
{
    // A stream that will not close blocks a new one, since m_netStream still holds it.
    if (m_netStream && StopNetStream() == RTNET_CLOSE_FAILED)
        return RTNET_CLOSE_FAILED;
    if (!name || !*name)
        return RTNET_OPEN_FAILED;
    unsigned int mode = kNetMode;
    if (!blocking)
        mode |= FSOUND_NONBLOCKING;
    if (HasBlaExtension(name))
    {
        // These files carry three bytes before the audio. One shorter than that holds no audio.
        PFile file;
        if (file.Open(name, PFile::MODE_RB))
        {
            const i32 size = file.Seek(0, PFile::SEEK_CODE_SIZE);
            file.Close();
            // A file of 1003 bytes is opened at offset 3 with a length of 1000.
            if (size > 3)
                m_netStream = FSOUND_Stream_Open(name, mode, 3, size - 3);
        }
    }
    else
    {
        m_netStream = FSOUND_Stream_Open(name, mode, 0, 0);
    }
    if (!m_netStream)
    {
        FSOUND_GetError();
        return RTNET_OPEN_FAILED;
    }
    return UpdateNetStream(nullptr, nullptr);
}

i32 PDXWSoundSystem::StopNetStream()
{
    m_netInfo = nullptr;
    if (m_netStream)
    {
        FSOUND_Stream_Stop(m_netStream);
        if (FSOUND_Stream_Close(m_netStream) != 1)
        {
            // The stream pointer is kept on failure, and this state makes PlayNetStream and
            // UpdateNetStream try the close again.
            m_netState = RTNET_CLOSE_FAILED;
            return RTNET_CLOSE_FAILED;
        }
        m_netStream = nullptr;
    }
    m_netState = RTNET_IDLE;
    return RTNET_IDLE;
}

i32 PDXWSoundSystem::PlayNetStream()
{
    if (m_netState == RTNET_CLOSE_FAILED)
        return StopNetStream();
    if (m_netStream && m_netChannel >= 0)
    {
        const int r = FSOUND_Stream_PlayEx(m_netChannel, m_netStream, nullptr, 1);
        FSOUND_SetVolume(m_netChannel, m_netVolume);
        FSOUND_SetPaused(m_netChannel, 0);
        if (r != -1 && FSOUND_IsPlaying(m_netChannel))
            return RTNET_PLAYING;
    }
    return 0;
}

i32 PDXWSoundSystem::UpdateNetStream(void** outInfo, void** outTags)
{
    if (!m_netStream)
        return RTNET_IDLE;
    if (m_netState == RTNET_CLOSE_FAILED)
    {
        m_netState = StopNetStream();
        return m_netState;
    }
    // The two earlier returns leave the out values untouched, so the caller has to initialise
    // them.
    if (outInfo)
        *outInfo = nullptr;
    if (outTags)
        *outTags = nullptr;
    const i32 previous = m_netState;
    // A silent channel in the playing state means that the stream has stopped, so it is closed.
    if (!FSOUND_IsPlaying(m_netChannel) && m_netState == RTNET_PLAYING)
    {
        m_netState = StopNetStream();
        return m_netState;
    }
    m_netInfo = FSOUND_Stream_Net_GetInfo(m_netStream);
    if (m_netInfo)
    {
        switch (m_netInfo->status)
        {
        case FSOUND_STREAM_NET_NOTCONNECTED:
            m_netState = RTNET_IDLE;
            break;
        case FSOUND_STREAM_NET_CONNECTING:
            m_netState = RTNET_BUFFERING;
            if (outInfo)
                *outInfo = m_netInfo;
            break;
        case FSOUND_STREAM_NET_BUFFERING:
            m_netState = RTNET_READY;
            break;
        case FSOUND_STREAM_NET_READY:
            if (m_netState != RTNET_PLAYING)
            {
                if (outInfo)
                    *outInfo = m_netInfo;
                if (outTags)
                    *outTags = m_netInfo->tags;
                // Set before the start attempt: if that fails, the state stays short of playing
                // and the next update tries again, until the timeout below.
                m_netState = RTNET_READY_TAGS;
                if (PlayNetStream() == RTNET_PLAYING)
                    m_netState = RTNET_PLAYING;
            }
            break;
        default:
            m_netState = StopNetStream();
            break;
        }
    }
    else if (!FSOUND_IsPlaying(m_netChannel))
    {
        // Without network info the open state decides: 0 starts playback, -1 and -3 close the
        // stream, -4 counts as buffering, and other values leave the state as it was.
        const int open = FSOUND_Stream_GetOpenState(m_netStream);
        if (m_netState != RTNET_PLAYING && open == 0)
        {
            m_netState = PlayNetStream();
            if (m_netState != RTNET_PLAYING)
            {
                m_netState = StopNetStream();
                return m_netState;
            }
        }
        else if (open == -1 || open == -3)
        {
            m_netState = StopNetStream();
            // The failure is reported once; after a successful close, the next call finds no
            // stream and returns RTNET_IDLE.
            return RTNET_OPEN_FAILED;
        }
        else if (open == -4)
        {
            m_netState = RTNET_BUFFERING;
        }
    }
    const u32 now = timeGetTime();
    if (m_netState != previous)
        m_stateTime = now;
    // The unsigned difference survives the wrap of the millisecond clock: from FFFFFF00 to 100 hex
    // it is 200 hex, or 512 ms. The start time moves at each state change, so the limit applies to
    // each waiting state and not to the whole opening.
    if (now - m_stateTime > m_netTimeout &&
        (m_netState == RTNET_BUFFERING || m_netState == RTNET_READY ||
         m_netState == RTNET_READY_TAGS))
        m_netState = StopNetStream();
    return m_netState;
}

const char* PDXWSoundSystem::GetNetStreamName()
{
    // The text belongs to the stream's info, so the pointer must not be kept past StopNetStream.
    return m_netInfo ? m_netInfo->name : nullptr;
}

i32 PDXWSoundSystem::Reserved20()
{
    return m_netInfo ? m_netInfo->bufferPercent : 0;
}

i32 PDXWSoundSystem::Reserved21()
{
    return m_netInfo ? m_netInfo->bitrate : 0;
}

char** PDXWSoundSystem::GetNetTags(i32& outCount)
{
    if (!m_netInfo)
    {
        outCount = 0;
        return nullptr;
    }
    outCount = m_netInfo->numTags;
    return m_netInfo->tags;
}

bool PDXWSoundSystem::PlayFile(const char* name, i32, bool loop)
{
    if (m_fileStream)
        StopAll();
    m_fileStream = FSOUND_Stream_Open(name, loop ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF, 0, 0);
    if (!m_fileStream)
        return false;
    FSOUND_Stream_Play(m_fileChannel, m_fileStream);
    FSOUND_SetVolume(m_fileChannel, m_fileVolume);
    return true;
}

void PDXWSoundSystem::StopAll()
{
    // Only the file stream and its channel are stopped; effects and the other streams play on.
    if (m_fileStream)
    {
        FSOUND_Stream_Stop(m_fileStream);
        FSOUND_Stream_Close(m_fileStream);
        m_fileStream = nullptr;
    }
    if (FSOUND_IsPlaying(m_fileChannel))
        FSOUND_StopSound(m_fileChannel);
}

bool PDXWSoundSystem::IsPlaying()
{
    return FSOUND_IsPlaying(m_fileChannel) == 1;
}

void PDXWSoundSystem::SetChannelVolume(i32 channel, i32& stored, f32 level)
{
    if (channel < 0)
        return;
    // The fraction is dropped, so 0.5 gives 127. The level is not clamped here, so the caller
    // keeps it within 0 to 1. A negative channel returns earlier and leaves the stored volume as
    // it was.
    stored = static_cast<i32>(level * 255.0f);
    FSOUND_SetVolume(channel, stored);
}
