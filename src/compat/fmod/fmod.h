// The sound library's programming interface (version 3 names) as the game calls it: software
// channels, sample banks, user-fed, file and internet streams. Implemented over SDL2 and FFmpeg.
#pragma once

#include <cstdint>

struct FSOUND_SAMPLE;
struct FSOUND_STREAM;
struct FSOUND_DSPUNIT;
struct FMUSIC_MODULE;

// Pull callback of a user stream: fill exactly `length` bytes of `buffer`. Runs on the audio
// thread; the result is TRUE to go on.
typedef signed char (*FSOUND_STREAMCALLBACK)(FSOUND_STREAM* stream, void* buffer, int length,
                                             int param);

// What the library knows about an internet stream. Owned by the library; valid until the next
// FSOUND_Stream_Net_GetInfo or the close of its stream.
struct FSOUND_NETINFO
{
    int status;  // FSOUND_STREAM_NET_*
    char** tags; // "NAME=value" texts
    int numTags;
    const char* name;  // the station's name, or the address when it gives none
    int bufferPercent; // how full the prebuffer is
    int bitrate;       // kbit/s, 0 when unknown
};

enum
{
    FSOUND_FREE = -1,
    FSOUND_ALL = -3,
};

// Sample and stream modes.
enum : unsigned int
{
    FSOUND_LOOP_OFF = 0x1,
    FSOUND_LOOP_NORMAL = 0x2,
    FSOUND_LOOP_BIDI = 0x4,
    FSOUND_8BITS = 0x8,
    FSOUND_16BITS = 0x10,
    FSOUND_MONO = 0x20,
    FSOUND_STEREO = 0x40,
    FSOUND_UNSIGNED = 0x80,
    FSOUND_SIGNED = 0x100,
    FSOUND_IMAADPCM = 0x400000,
    FSOUND_NONBLOCKING = 0x1000000,
};

enum
{
    FSOUND_STREAM_NET_NOTCONNECTED = 0,
    FSOUND_STREAM_NET_CONNECTING = 1,
    FSOUND_STREAM_NET_BUFFERING = 2,
    FSOUND_STREAM_NET_READY = 3,
    FSOUND_STREAM_NET_ERROR = 4,
};

enum
{
    FMOD_ERR_NONE = 0,
    FMOD_ERR_BUSY = 1,
    FMOD_ERR_UNINITIALIZED = 2,
    FMOD_ERR_INIT = 3,
    FMOD_ERR_PLAY = 5,
    FMOD_ERR_INVALID_HANDLE = 7,
    FMOD_ERR_FILE_NOTFOUND = 10,
    FMOD_ERR_FILE_FORMAT = 11,
    FMOD_ERR_FILE_BAD = 12,
    FMOD_ERR_MEMORY = 13,
    FMOD_ERR_INVALID_PARAM = 15,
    FMOD_ERR_NET = 20,
};

signed char FSOUND_Init(int mixRate, int maxChannels, unsigned int flags);
void FSOUND_Close();
int FSOUND_GetError();
signed char FSOUND_SetHWND(void* window);
signed char FSOUND_SetReserved(int channel, signed char reserved);

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);
signed char FSOUND_SetVolume(int channel, int volume);
signed char FSOUND_SetPaused(int channel, signed char paused);
signed char FSOUND_IsPlaying(int channel);
signed char FSOUND_StopSound(int channel);

signed char FSOUND_Stream_SetBufferSize(int milliseconds);
FSOUND_STREAM* FSOUND_Stream_Open(const char* name, unsigned int mode, int offset, int length);
FSOUND_STREAM* FSOUND_Stream_Create(FSOUND_STREAMCALLBACK callback, int length, unsigned int mode,
                                    int sampleRate, int param);
int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream);
int FSOUND_Stream_PlayEx(int channel, FSOUND_STREAM* stream, FSOUND_DSPUNIT* dsp,
                         signed char startPaused);
signed char FSOUND_Stream_Stop(FSOUND_STREAM* stream);
signed char FSOUND_Stream_Close(FSOUND_STREAM* stream);
int FSOUND_Stream_GetLength(FSOUND_STREAM* stream);
// 0 ready, -1 bad handle, -2 still opening, -3 failed to open.
int FSOUND_Stream_GetOpenState(FSOUND_STREAM* stream);
signed char FSOUND_Stream_Net_SetBufferProperties(int bufferSize, int prebufferPercent,
                                                  int rebufferPercent);
// Null for a stream that is not an internet stream.
FSOUND_NETINFO* FSOUND_Stream_Net_GetInfo(FSOUND_STREAM* stream);

FMUSIC_MODULE* FMUSIC_LoadSong(const char* name);
signed char FMUSIC_FreeSong(FMUSIC_MODULE* module);
int FMUSIC_GetNumSamples(FMUSIC_MODULE* module);
FSOUND_SAMPLE* FMUSIC_GetSample(FMUSIC_MODULE* module, int index);
