// The software mixer behind the sound library calls: channels with volume, pan, pause and
// reservation, sample playback with resampling, streams pulled on the audio thread.
#include "fmodinternal.h"

#include <fmod/fmodoutput.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <set>
#include <thread>

namespace
{
// Plays samples and streams through a table of channels, summing them as float stereo and handing
// out 16-bit frames. The state sits in one Mixer, whose lock is shared by the game's calls and the
// audio thread; output is pulled through AudioCallback or MixOutput, and both lead to MixLocked.
// FSOUND_Init must succeed before anything can be played, opened or loaded, and FSOUND_Close stops
// the channels and frees the streams and banks still registered. Stream and bank handles are
// looked up in the sets of live objects before they are used. A channel holds a sample or a
// stream, not both.
struct Channel
{
    bool reserved = false;
    bool active = false;
    bool paused = false;
    int volume = 255;
    int pan = 128;
    FSOUND_SAMPLE* sample = nullptr;
    FSOUND_STREAM* stream = nullptr;
    double position = 0.0; // in sample frames
    double step = 1.0;
    bool pingBack = false;
};

// State shared between the game's threads and the audio thread, guarded by `lock`. The two sets
// own their objects: what is still in them at FSOUND_Close is deleted there. `mix` and `scratch`
// are kept between blocks so their memory can be reused.
struct Mixer
{
    std::mutex lock;
    bool initialised = false;
    bool manual = false;
    SDL_AudioDeviceID device = 0;
    int rate = 0;
    std::vector<Channel> channels;
    std::set<FSOUND_STREAM*> streams;
    std::set<FMUSIC_MODULE*> modules;
    std::vector<float> mix;
    std::vector<float> scratch;
    compat::fmod::StreamSettings settings;
};

Mixer& TheMixer()
{
    static Mixer* mixer = new Mixer; // outlives every static that might still close a stream
    return *mixer;
}

// Atomic because it is read and written both with and without the mixer lock. Reading it does not
// clear it.
std::atomic<int> g_error{FMOD_ERR_NONE};
// Read by FSOUND_Init, which copies it to Mixer::manual. FSOUND_Close goes by that copy, so a
// change in between can't upset the shutdown.
bool g_manualRequested = false;

void Gains(const Channel& c, float& left, float& right)
{
    const float v = static_cast<float>(std::clamp(c.volume, 0, 255)) / 255.0f;
    const int pan = std::clamp(c.pan, 0, 255);
    // Balance rather than constant power: at 128 both sides are at full gain, and moving away
    // lowers only the far side. At full volume, pan 64 gives left 1.0 and right 64 / 128 = 0.5;
    // pan 255 gives left 0.
    left = v * (pan <= 128 ? 1.0f : static_cast<float>(255 - pan) / 127.0f);
    right = v * (pan >= 128 ? 1.0f : static_cast<float>(pan) / 128.0f);
}

// Breaks the link between channel and stream on both sides, so neither keeps a stale reference.
// Nothing is freed, and `reserved`, volume and pan stay as they were. The caller holds the lock.
void StopChannel(Channel& c)
{
    if (c.stream)
        c.stream->channel = -1;
    c.active = false;
    c.sample = nullptr;
    c.stream = nullptr;
    c.paused = false;
}

// Adds a sample's frames to the mix with linear interpolation; false once it has run out.
bool MixSample(Channel& c, float* out, int frames, float gl, float gr)
{
    const FSOUND_SAMPLE& s = *c.sample;
    if (s.frames == 0)
        return false;
    // The loop bounds are tested again here because the reads below index `pcm` by them.
    const bool loop = s.loop && s.loopEnd >= s.loopStart && s.loopEnd < s.frames;
    // One past the last playable frame. As loopEnd is inclusive, a loop from 100 to 199 ends at
    // 200 and is 100 frames long.
    const double end = loop ? static_cast<double>(s.loopEnd) + 1.0 : static_cast<double>(s.frames);
    for (int i = 0; i < frames; ++i)
    {
        if (c.position >= end)
        {
            if (!loop)
                return false;
            // Keeps the fractional overshoot so the loop stays in time, and copes with a step
            // longer than the loop. For the loop 100 to 199, position 305.5 becomes 100 +
            // fmod(105.5, 100) = 105.5.
            c.position = s.loopStart + std::fmod(c.position - end, end - s.loopStart);
        }
        const auto i0 = static_cast<std::uint32_t>(c.position);
        // The right-hand neighbour for interpolation. At the end it wraps to the loop start, or
        // repeats the last frame when there is no loop, so it never reads beyond the sample.
        std::uint32_t i1 = i0 + 1;
        if (i1 >= static_cast<std::uint32_t>(end))
            i1 = loop ? s.loopStart : i0;
        // Weight of the second frame: position 10.25 takes 0.75 of frame 10 and 0.25 of frame 11.
        const float f = static_cast<float>(c.position - i0);
        float l;
        float r;
        if (s.channels == 2)
        {
            l = s.pcm[i0 * 2] + (s.pcm[i1 * 2] - s.pcm[i0 * 2]) * f;
            r = s.pcm[i0 * 2 + 1] + (s.pcm[i1 * 2 + 1] - s.pcm[i0 * 2 + 1]) * f;
        }
        else
        {
            l = r = s.pcm[i0] + (s.pcm[i1] - s.pcm[i0]) * f;
        }
        out[i * 2] += l * gl;
        out[i * 2 + 1] += r * gr;
        c.position += c.step;
    }
    // A sample whose last frame falls exactly at the end of a block still returns true; its
    // channel is freed during the next block.
    return true;
}

// Mixes one block and moves every playing channel forward. The caller must hold the lock, since
// channels that run out are stopped here.
void MixLocked(Mixer& m, std::int16_t* out, int frames)
{
    m.mix.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
    m.scratch.resize(static_cast<std::size_t>(frames) * 2);
    for (auto& c : m.channels)
    {
        // A paused channel is skipped entirely, so it keeps its position and still counts as
        // active.
        if (!c.active || c.paused)
            continue;
        float gl;
        float gr;
        Gains(c, gl, gr);
        if (c.sample)
        {
            if (!MixSample(c, m.mix.data(), frames, gl, gr))
                StopChannel(c);
        }
        else if (c.stream)
        {
            // Only the `got` frames written are added, so old contents of `scratch` are never
            // heard. A short count means the stream has ended, and its channel is freed after its
            // last frames are mixed.
            const int got = c.stream->Pull(m.scratch.data(), frames);
            for (int i = 0; i < got; ++i)
            {
                m.mix[i * 2] += m.scratch[i * 2] * gl;
                m.mix[i * 2 + 1] += m.scratch[i * 2 + 1] * gr;
            }
            if (got < frames)
                StopChannel(c);
        }
    }
    for (int i = 0; i < frames * 2; ++i)
    {
        // Clipping comes after all channels are summed, so loud channels can still cancel each
        // other out. Full scale maps to 32767 and -32767.
        const float v = std::clamp(m.mix[i], -1.0f, 1.0f);
        out[i] = static_cast<std::int16_t>(std::lrint(v * 32767.0f));
    }
}

void SDLCALL AudioCallback(void*, Uint8* stream, int len)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    // `len` is in bytes and a frame is two 16-bit values, so 4096 bytes are 1024 frames.
    MixLocked(m, reinterpret_cast<std::int16_t*>(stream), len / 4);
}

// The channel to use for a play call: a given index, or the first idle unreserved channel.
int PickChannel(Mixer& m, int channel)
{
    // Automatic choice never takes a busy or reserved channel and fails with -1 when none is left.
    // An explicit index may name either, and the caller then replaces what plays there.
    if (channel == FSOUND_FREE)
    {
        for (std::size_t i = 0; i < m.channels.size(); ++i)
        {
            if (!m.channels[i].reserved && !m.channels[i].active)
                return static_cast<int>(i);
        }
        return -1;
    }
    if (channel < 0 || channel >= static_cast<int>(m.channels.size()))
        return -1;
    return channel;
}

Channel* ChannelAt(Mixer& m, int channel)
{
    if (!m.initialised || channel < 0 || channel >= static_cast<int>(m.channels.size()))
        return nullptr;
    return &m.channels[channel];
}

// Runs `f` on one channel, or on the whole table for FSOUND_ALL, including idle and reserved
// channels. `f` runs with the lock held, so it must not call anything that takes the lock again:
// std::mutex is not recursive.
template <class F> signed char ForChannels(int channel, F&& f)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    if (!m.initialised)
    {
        g_error = FMOD_ERR_UNINITIALIZED;
        return 0;
    }
    if (channel == FSOUND_ALL)
    {
        for (auto& c : m.channels)
            f(c);
        return 1;
    }
    Channel* c = ChannelAt(m, channel);
    if (!c)
    {
        g_error = FMOD_ERR_INVALID_PARAM;
        return 0;
    }
    f(*c);
    return 1;
}

// Ends playback of a stream without unregistering or deleting it. The lock must be held; a stream
// that isn't playing is left as it is.
void DetachStream(Mixer& m, FSOUND_STREAM* s)
{
    if (s->channel >= 0 && s->channel < static_cast<int>(m.channels.size()))
        StopChannel(m.channels[s->channel]);
    s->channel = -1;
}

// Compares the address without dereferencing it, so a handle that has already been closed can be
// refused.
bool KnownStream(Mixer& m, FSOUND_STREAM* s)
{
    return s && m.streams.count(s) != 0;
}
} // namespace

namespace compat::fmod
{
void SetError(int code)
{
    g_error = code;
}

StreamSettings CurrentStreamSettings()
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    return m.settings;
}

// Takes effect at the next FSOUND_Init; a mixer already running keeps its output.
void SetManualOutput(bool on)
{
    g_manualRequested = on;
}

void MixOutput(std::int16_t* out, int frames)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    if (!m.initialised || frames <= 0)
    {
        // Without a running mixer the caller gets silence rather than an untouched buffer. A
        // negative count writes nothing.
        std::fill(out, out + std::max(frames, 0) * 2, std::int16_t{0});
        return;
    }
    MixLocked(m, out, frames);
}

// Polls until no stream is still opening and each unpaused playing stream has `frames` ready. A
// stream that failed to open counts as settled. The condition is tested before the deadline, so a
// timeout of zero still makes one check.
bool AwaitStreams(int frames, double timeoutSeconds)
{
    Mixer& m = TheMixer();
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration<double>(std::max(timeoutSeconds, 0.0));
    while (true)
    {
        {
            std::lock_guard<std::mutex> guard(m.lock);
            const bool opened =
                std::none_of(m.streams.begin(), m.streams.end(),
                             [](FSOUND_STREAM* st) { return st->OpenState() == -2; });
            const bool buffered = std::all_of(m.channels.begin(), m.channels.end(),
                                              [frames](const Channel& c) {
                                                  return !c.active || c.paused || !c.stream ||
                                                         c.stream->HasBuffered(frames);
                                              });
            if (opened && buffered)
                return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Sleeps with the lock released, so that the audio thread and other callers can get on.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int OutputRate()
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    return m.initialised ? m.rate : 0;
}
} // namespace compat::fmod

signed char FSOUND_Init(int mixRate, int maxChannels, unsigned int)
{
    Mixer& m = TheMixer();
    if (mixRate < 4000 || mixRate > 192000 || maxChannels <= 0 || maxChannels > 1024)
    {
        g_error = FMOD_ERR_INVALID_PARAM;
        return 0;
    }
    {
        std::lock_guard<std::mutex> guard(m.lock);
        if (m.initialised)
        {
            g_error = FMOD_ERR_INIT;
            return 0;
        }
    }
    SDL_AudioDeviceID device = 0;
    if (!g_manualRequested)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        {
            g_error = FMOD_ERR_INIT;
            return 0;
        }
        SDL_AudioSpec want{};
        want.freq = mixRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = AudioCallback;
        SDL_AudioSpec have{};
        // With no changes allowed, SDL converts to the requested format itself. That is why `have`
        // is not consulted and the callback can rely on 16-bit stereo at `mixRate`.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0)
        {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            g_error = FMOD_ERR_INIT;
            return 0;
        }
    }
    {
        std::lock_guard<std::mutex> guard(m.lock);
        m.manual = g_manualRequested;
        m.device = device;
        m.rate = mixRate;
        // Every channel starts from its defaults. The buffer settings are kept, so they can be
        // chosen before FSOUND_Init.
        m.channels.assign(static_cast<std::size_t>(maxChannels), Channel{});
        m.settings.outRate = mixRate;
        m.initialised = true;
    }
    // SDL opens a device paused. It is started only now, when the rate and channel table the
    // callback needs are in place.
    if (device)
        SDL_PauseAudioDevice(device, 0);
    g_error = FMOD_ERR_NONE;
    return 1;
}

void FSOUND_Close()
{
    Mixer& m = TheMixer();
    SDL_AudioDeviceID device;
    bool manual;
    {
        std::lock_guard<std::mutex> guard(m.lock);
        if (!m.initialised)
            return;
        device = m.device;
        manual = m.manual;
    }
    // Must run without the lock: SDL waits for the callback, and the callback waits for the lock,
    // so holding it here would deadlock.
    if (device)
        SDL_CloseAudioDevice(device); // waits for a running callback
    std::set<FSOUND_STREAM*> streams;
    std::set<FMUSIC_MODULE*> modules;
    {
        std::lock_guard<std::mutex> guard(m.lock);
        for (auto& c : m.channels)
            StopChannel(c);
        // Emptying the sets under the lock makes the old handles unknown before their objects are
        // deleted. The deletion follows outside the lock, as Shutdown requires.
        streams.swap(m.streams);
        modules.swap(m.modules);
        m.channels.clear();
        m.device = 0;
        m.initialised = false;
    }
    for (FSOUND_STREAM* s : streams)
    {
        s->Shutdown();
        delete s;
    }
    for (FMUSIC_MODULE* mod : modules)
        delete mod;
    // Manual output never started SDL audio, so there is nothing to undo.
    if (!manual)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int FSOUND_GetError()
{
    return g_error;
}

signed char FSOUND_SetHWND(void*)
{
    return 1;
}

signed char FSOUND_SetReserved(int channel, signed char reserved)
{
    return ForChannels(channel, [&](Channel& c) { c.reserved = reserved != 0; });
}

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    if (!m.initialised)
    {
        g_error = FMOD_ERR_UNINITIALIZED;
        return -1;
    }
    const int index = PickChannel(m, channel);
    if (!sample || index < 0)
    {
        g_error = sample ? FMOD_ERR_PLAY : FMOD_ERR_INVALID_HANDLE;
        return -1;
    }
    Channel& c = m.channels[index];
    // Clears whatever the channel held, including a stream's link back to it and a pause left from
    // before.
    StopChannel(c);
    c.active = true;
    c.sample = sample;
    c.position = 0.0;
    // Source frames per output frame: a 22050 Hz sample at 44100 Hz output moves 0.5 a frame.
    // Volume and pan are reset to the sample's own, so FSOUND_SetVolume has to come after the play
    // call.
    c.step = static_cast<double>(sample->rate) / m.rate;
    c.volume = sample->volume;
    c.pan = sample->pan;
    return index;
}

signed char FSOUND_SetVolume(int channel, int volume)
{
    const int v = std::clamp(volume, 0, 255);
    return ForChannels(channel, [&](Channel& c) { c.volume = v; });
}

// Pausing an idle channel does not carry over to the next sound, because the play calls clear or
// set the flag themselves.
signed char FSOUND_SetPaused(int channel, signed char paused)
{
    return ForChannels(channel, [&](Channel& c) { c.paused = paused != 0; });
}

signed char FSOUND_IsPlaying(int channel)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    const Channel* c = ChannelAt(m, channel);
    // A paused sound still counts as playing. An invalid index gives 0 without setting an error.
    return c && c->active ? 1 : 0;
}

signed char FSOUND_StopSound(int channel)
{
    return ForChannels(channel, [&](Channel& c) { StopChannel(c); });
}

signed char FSOUND_Stream_SetBufferSize(int milliseconds)
{
    if (milliseconds < 25 || milliseconds > 2000)
    {
        g_error = FMOD_ERR_INVALID_PARAM;
        return 0;
    }
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    // Streams opened earlier were given a copy of the settings, so this reaches only later
    // FSOUND_Stream_Open calls.
    m.settings.bufferMs = milliseconds;
    return 1;
}

signed char FSOUND_Stream_Net_SetBufferProperties(int bufferSize, int prebufferPercent, int)
{
    if (bufferSize < 4096 || bufferSize > (64 << 20) || prebufferPercent < 0 ||
        prebufferPercent > 99)
    {
        g_error = FMOD_ERR_INVALID_PARAM;
        return 0;
    }
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    // Both values change under one lock, so an opening stream can't get the new size with the old
    // percentage.
    m.settings.netBufferBytes = bufferSize;
    m.settings.netPrebufferPercent = prebufferPercent;
    return 1;
}

FSOUND_STREAM* FSOUND_Stream_Open(const char* name, unsigned int mode, int offset, int length)
{
    Mixer& m = TheMixer();
    compat::fmod::StreamSettings settings;
    {
        std::lock_guard<std::mutex> guard(m.lock);
        if (!m.initialised)
        {
            g_error = FMOD_ERR_UNINITIALIZED;
            return nullptr;
        }
        // Copied so that the open below can run without the lock; a slow file or server would
        // otherwise hold up the audio thread.
        settings = m.settings;
    }
    if (!name || !*name || offset < 0 || length < 0)
    {
        g_error = FMOD_ERR_INVALID_PARAM;
        return nullptr;
    }
    FSOUND_STREAM* s = compat::fmod::OpenDecodedStream(name, mode, offset, length, settings);
    if (!s)
        return nullptr;
    std::lock_guard<std::mutex> guard(m.lock);
    // Registration makes the handle valid for the other calls and gives the mixer ownership of the
    // stream.
    m.streams.insert(s);
    return s;
}

FSOUND_STREAM* FSOUND_Stream_Create(FSOUND_STREAMCALLBACK callback, int length, unsigned int mode,
                                    int sampleRate, int param)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    if (!m.initialised)
    {
        g_error = FMOD_ERR_UNINITIALIZED;
        return nullptr;
    }
    FSOUND_STREAM* s =
        compat::fmod::CreateUserStream(callback, length, mode, sampleRate, param, m.rate);
    if (!s)
    {
        g_error = FMOD_ERR_INVALID_PARAM;
        return nullptr;
    }
    m.streams.insert(s);
    return s;
}

int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream)
{
    return FSOUND_Stream_PlayEx(channel, stream, nullptr, 0);
}

int FSOUND_Stream_PlayEx(int channel, FSOUND_STREAM* stream, FSOUND_DSPUNIT*,
                         signed char startPaused)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    if (!m.initialised || !KnownStream(m, stream))
    {
        g_error = m.initialised ? FMOD_ERR_INVALID_HANDLE : FMOD_ERR_UNINITIALIZED;
        return -1;
    }
    // A stream opened without blocking can't be played until its state reaches 0; one still
    // opening or failed is refused.
    if (stream->OpenState() != 0)
    {
        g_error = FMOD_ERR_PLAY;
        return -1;
    }
    // Detached before a channel is picked, so the stream's own old channel can be chosen again
    // under FSOUND_FREE. If the pick then fails, the earlier playback has still ended.
    DetachStream(m, stream);
    const int index = PickChannel(m, channel);
    if (index < 0)
    {
        g_error = FMOD_ERR_PLAY;
        return -1;
    }
    Channel& c = m.channels[index];
    StopChannel(c);
    c.active = true;
    c.stream = stream;
    c.paused = startPaused != 0;
    c.volume = 255;
    c.pan = 128;
    stream->channel = index;
    return index;
}

signed char FSOUND_Stream_Stop(FSOUND_STREAM* stream)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    if (!KnownStream(m, stream))
    {
        g_error = FMOD_ERR_INVALID_HANDLE;
        return 0;
    }
    DetachStream(m, stream);
    // Stopping through the stream also rewinds it, whereas FSOUND_StopSound just frees the
    // channel.
    stream->Rewind();
    return 1;
}

signed char FSOUND_Stream_Close(FSOUND_STREAM* stream)
{
    Mixer& m = TheMixer();
    {
        std::lock_guard<std::mutex> guard(m.lock);
        if (!KnownStream(m, stream))
        {
            g_error = FMOD_ERR_INVALID_HANDLE;
            return 0;
        }
        // Once detached and erased under the lock, the stream is out of the audio thread's reach,
        // and a second close is refused. Shutdown and delete can then run without the lock, which
        // Shutdown requires.
        DetachStream(m, stream);
        m.streams.erase(stream);
    }
    stream->Shutdown();
    delete stream;
    return 1;
}

int FSOUND_Stream_GetLength(FSOUND_STREAM* stream)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    return KnownStream(m, stream) ? stream->LengthBytes() : 0;
}

int FSOUND_Stream_GetOpenState(FSOUND_STREAM* stream)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    return KnownStream(m, stream) ? stream->OpenState() : -1;
}

FSOUND_NETINFO* FSOUND_Stream_Net_GetInfo(FSOUND_STREAM* stream)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    // The result belongs to the stream and is read by the caller after the lock is released;
    // closing the stream ends its life.
    return KnownStream(m, stream) ? stream->NetInfo() : nullptr;
}

FMUSIC_MODULE* FMUSIC_LoadSong(const char* name)
{
    Mixer& m = TheMixer();
    {
        std::lock_guard<std::mutex> guard(m.lock);
        if (!m.initialised)
        {
            g_error = FMOD_ERR_UNINITIALIZED;
            return nullptr;
        }
    }
    if (!name || !*name)
    {
        g_error = FMOD_ERR_INVALID_PARAM;
        return nullptr;
    }
    std::vector<std::uint8_t> bytes;
    // Reading and decoding happen without the lock, so playback goes on meanwhile. Files above 256
    // MiB are refused, and like every read failure this is reported as not found.
    if (!compat::fmod::ReadWholeFile(compat::fmod::ResolvePath(name), bytes,
                                     std::size_t{256} << 20))
    {
        g_error = FMOD_ERR_FILE_NOTFOUND;
        return nullptr;
    }
    FMUSIC_MODULE* mod = compat::fmod::ParseSampleBank(bytes.data(), bytes.size());
    if (!mod)
    {
        g_error = FMOD_ERR_FILE_FORMAT;
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(m.lock);
    m.modules.insert(mod);
    return mod;
}

signed char FMUSIC_FreeSong(FMUSIC_MODULE* module)
{
    Mixer& m = TheMixer();
    {
        std::lock_guard<std::mutex> guard(m.lock);
        if (!module || m.modules.erase(module) == 0)
        {
            g_error = FMOD_ERR_INVALID_HANDLE;
            return 0;
        }
        // Channels point straight at samples owned by the module, so each one playing from it must
        // be stopped before the delete below, or the audio thread would read freed memory.
        for (auto& c : m.channels)
        {
            if (c.sample)
            {
                for (const auto& s : module->samples)
                {
                    if (c.sample == s.get())
                        StopChannel(c);
                }
            }
        }
    }
    delete module;
    return 1;
}

int FMUSIC_GetNumSamples(FMUSIC_MODULE* module)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    if (!module || m.modules.count(module) == 0)
        return 0;
    return static_cast<int>(module->samples.size());
}

FSOUND_SAMPLE* FMUSIC_GetSample(FMUSIC_MODULE* module, int index)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    if (!module || m.modules.count(module) == 0 || index < 0 ||
        index >= static_cast<int>(module->samples.size()))
    {
        g_error = FMOD_ERR_INVALID_PARAM;
        return nullptr;
    }
    // The sample stays owned by its module: the pointer is good until FMUSIC_FreeSong or
    // FSOUND_Close.
    return module->samples[index].get();
}
