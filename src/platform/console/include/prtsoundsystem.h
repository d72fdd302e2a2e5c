// The platform-neutral sound system: effect samples of a sample bank, one user-fed stream,
// file streams and internet streams. Every operation has a harmless default.
#pragma once

#include "ptypes.h"

// Fills `buffer` with `length` bytes of the user stream; false stops the stream.
using PRTStreamCallback = bool (*)(void* buffer, i32 length);

// States of the internet stream.
enum PRTNetStreamState : i32
{
    RTNET_IDLE = 1,
    RTNET_BUFFERING = 2,
    RTNET_READY = 3,
    RTNET_READY_TAGS = 4,
    RTNET_OPEN_FAILED = 5,
    RTNET_PLAYING = 6,
    RTNET_CLOSE_FAILED = 7
};

class PRTSoundSystem
{
public:
    PRTSoundSystem() = default;
    PRTSoundSystem(const PRTSoundSystem&) = delete;
    PRTSoundSystem& operator=(const PRTSoundSystem&) = delete;
    virtual ~PRTSoundSystem() = default;

    virtual bool Init(u32 /*mixRate*/) { return false; }
    virtual void PlaySample(i32 /*index*/, i32 /*a*/, i32 /*b*/) {}
    // Plays sample `index` of the loaded sample bank on the effects channel.
    virtual void PlaySongSample(i32 /*index*/) {}
    // Loads a sample bank, freeing the previous one.
    virtual bool LoadSong(const char* /*file*/, i32 /*a*/) { return false; }
    virtual bool FreeSong() { return false; }
    virtual bool Reserved6() { return false; }
    virtual bool Reserved7() { return false; }
    virtual bool Reserved8() { return false; }
    virtual bool CreateStream(u32 /*lengthBytes*/, PRTStreamCallback /*callback*/) { return false; }
    virtual u32 GetStreamLength() { return 0; }
    virtual bool PlayStream() { return false; }
    virtual bool StopStream() { return false; }
    virtual bool CloseStream() { return false; }
    virtual i32 OpenNetStream(const char* /*name*/, bool /*blocking*/) { return RTNET_OPEN_FAILED; }
    virtual i32 PlayNetStream() { return RTNET_OPEN_FAILED; }
    virtual i32 StopNetStream() { return RTNET_OPEN_FAILED; }
    virtual i32 UpdateNetStream(void** /*outInfo*/, void** /*outTags*/)
    {
        return RTNET_OPEN_FAILED;
    }
    virtual i32 GetNetStreamState() { return RTNET_OPEN_FAILED; }
    virtual const char* GetNetStreamName() { return nullptr; }
    virtual i32 Reserved20() { return 0; }
    virtual i32 Reserved21() { return 0; }
    virtual char** GetNetTags(i32& outCount)
    {
        outCount = 0;
        return nullptr;
    }
    virtual void SetNetTimeout(u32 /*milliseconds*/) {}
    virtual bool PlayFile(const char* /*name*/, i32 /*a*/, bool /*loop*/) { return false; }
    virtual void StopAll() {}
    virtual bool IsPlaying() { return false; }
    // Channel groups in slot order: file, effects, user stream, net stream. SetVolume2 sets
    // the group to (left + right) x 0.5; SetVolume takes a level from 0 to 1.
    virtual void SetFileVolume2(f32 /*left*/, f32 /*right*/) {}
    virtual void SetFileVolume(f32 /*level*/) {}
    virtual void SetEffectsVolume2(f32 /*left*/, f32 /*right*/) {}
    virtual void SetEffectsVolume(f32 /*level*/) {}
    virtual void SetStreamVolume2(f32 /*left*/, f32 /*right*/) {}
    virtual void SetStreamVolume(f32 /*level*/) {}
    virtual void SetNetVolume2(f32 /*left*/, f32 /*right*/) {}
    virtual void SetNetVolume(f32 /*level*/) {}
};

// The one sound system of the program; set and cleared by the platform's engine core.
extern PRTSoundSystem* g_soundSystem;
