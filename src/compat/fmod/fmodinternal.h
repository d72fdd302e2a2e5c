// Inner pieces of the sound library layer: samples, banks, streams and the mixer state they
// share. Everything a channel plays is mixed as float stereo at the output rate.
#pragma once

#include <fmod/fmod.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace compat::fmod
{
void SetError(int code);

// The file system name for a game path: "\" becomes "/", and a name that does not exist as
// spelled is looked up ignoring letter case, one folder at a time.
std::string ResolvePath(const char* name);

// Whole-file read with an upper size bound; false when missing, unreadable or too large.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxBytes);

bool IsUrl(const char* name);

// Output rate and network buffer settings fixed by FSOUND_Init and the Set* calls.
struct StreamSettings
{
    int outRate = 44100;
    int bufferMs = 200;
    int netBufferBytes = 64000;
    int netPrebufferPercent = 50;
};
StreamSettings CurrentStreamSettings();

// Opens a file or internet stream decoded by FFmpeg; null on a blocking open that failed.
FSOUND_STREAM* OpenDecodedStream(const char* name, unsigned int mode, int offset, int length,
                                 const StreamSettings& settings);
FSOUND_STREAM* CreateUserStream(FSOUND_STREAMCALLBACK callback, int length, unsigned int mode,
                                int sampleRate, int param, int outRate);

// Parses an FSB3 bank held in memory; null when it is not one this reader can take.
FMUSIC_MODULE* ParseSampleBank(const std::uint8_t* data, std::size_t size);
} // namespace compat::fmod

struct FSOUND_SAMPLE
{
    std::vector<float> pcm; // interleaved, `channels` per frame, -1..1
    int channels = 1;
    int rate = 44100;
    std::uint32_t frames = 0;
    bool loop = false;
    std::uint32_t loopStart = 0;
    std::uint32_t loopEnd = 0; // last frame of the loop, inclusive
    int volume = 255;
    int pan = 128;
    std::string name;
};

struct FMUSIC_MODULE
{
    std::vector<std::unique_ptr<FSOUND_SAMPLE>> samples;
};

struct FSOUND_STREAM
{
    virtual ~FSOUND_STREAM() = default;
    // Audio thread, mixer lock held: writes up to `frames` stereo frames at the output rate.
    // Returns how many were written; fewer means the stream has ended.
    virtual int Pull(float* out, int frames) = 0;
    // Main thread, mixer lock not held: ends any worker before the stream is deleted.
    virtual void Shutdown() {}
    virtual int OpenState() { return 0; }
    // Mixer lock held: true when the next Pull of `frames` gives what the stream holds without
    // a gap, because that much is decoded ahead, the stream has ended or it failed to open.
    virtual bool HasBuffered(int /*frames*/) { return true; }
    virtual FSOUND_NETINFO* NetInfo() { return nullptr; }
    virtual int LengthBytes() { return 0; }
    // Main thread, mixer lock held: the stream was stopped; decoded streams start over.
    virtual void Rewind() {}

    int channel = -1; // channel playing it, or -1
};
