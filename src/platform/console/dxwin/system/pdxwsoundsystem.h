// The sound system on the sound library: effect samples of a bank, the user-fed emulator
// stream, file streams and internet radio streams, each on its own reserved channel.
#pragma once

#include "prtsoundsystem.h"

// Declares a sound system that plays four kinds of sound: effects, the user stream, files and net
// streams. Each kind has a channel number and a stored volume, and the volume setters pass that
// pair to one shared routine, SetChannelVolume. Stereo setters first average left and right and
// then use the mono setter. The net stream also keeps a state, a state time and a timeout between
// calls. The sound library's types are only declared by name, so users of this header do not need
// the library's own.
struct FSOUND_STREAM;
struct FMUSIC_MODULE;
struct FSOUND_NETINFO;

class PDXWSoundSystem : public PRTSoundSystem
{
public:
    PDXWSoundSystem();
    ~PDXWSoundSystem() override;

    bool Init(u32 mixRate) override;
    void PlaySample(i32 index, i32 a, i32 b) override;
    void PlaySongSample(i32 index) override;
    bool LoadSong(const char* file, i32 a) override;
    bool FreeSong() override;
    bool CreateStream(u32 lengthBytes, PRTStreamCallback callback) override;
    u32 GetStreamLength() override;
    bool PlayStream() override;
    bool StopStream() override;
    bool CloseStream() override;
    i32 OpenNetStream(const char* name, bool blocking) override;
    i32 PlayNetStream() override;
    i32 StopNetStream() override;
    // At status 1 (connecting) and 3 (ready) `outInfo` receives the stream's info record; at
    // status 3 `outTags` receives its tag list as well.
    i32 UpdateNetStream(void** outInfo, void** outTags) override;
    // Hands back the state last stored and does not ask the library, so it is only as fresh as the
    // last call that changed it.
    i32 GetNetStreamState() override { return m_netState; }
    const char* GetNetStreamName() override;
    i32 Reserved20() override;
    i32 Reserved21() override;
    char** GetNetTags(i32& outCount) override;
    void SetNetTimeout(u32 milliseconds) override { m_netTimeout = milliseconds; }
    bool PlayFile(const char* name, i32 a, bool loop) override;
    void StopAll() override;
    bool IsPlaying() override;
    // The two sides collapse into one level, so balance is lost: left 1.0 and right 0.5 both
    // become 0.75.
    void SetFileVolume2(f32 left, f32 right) override { SetFileVolume((left + right) * 0.5f); }
    void SetFileVolume(f32 level) override { SetChannelVolume(m_fileChannel, m_fileVolume, level); }
    void SetEffectsVolume2(f32 left, f32 right) override
    {
        SetEffectsVolume((left + right) * 0.5f);
    }
    void SetEffectsVolume(f32 level) override
    {
        SetChannelVolume(m_effectsChannel, m_effectsVolume, level);
    }
    void SetStreamVolume2(f32 left, f32 right) override { SetStreamVolume((left + right) * 0.5f); }
    void SetStreamVolume(f32 level) override
    {
        SetChannelVolume(m_userChannel, m_userVolume, level);
    }
    void SetNetVolume2(f32 left, f32 right) override { SetNetVolume((left + right) * 0.5f); }
    void SetNetVolume(f32 level) override { SetChannelVolume(m_netChannel, m_netVolume, level); }

    // Read by tests and the front end's volume display.
    i32 GetFileVolume() const { return m_fileVolume; }
    i32 GetEffectsVolume() const { return m_effectsVolume; }
    i32 GetStreamVolume() const { return m_userVolume; }
    i32 GetNetVolume() const { return m_netVolume; }
    u32 GetSampleCount() const { return m_sampleCount; }
    u32 GetNetTimeout() const { return m_netTimeout; }

private:
    // The volume is taken by reference so that one routine can serve the four kinds. Callers must
    // pass the channel and the volume of the same kind.
    void SetChannelVolume(i32 channel, i32& stored, f32 level);
    // Static because the library calls it through a plain function pointer, without an object.
    static signed char StreamTrampoline(FSOUND_STREAM* stream, void* buffer, int length, int param);

    FSOUND_STREAM* m_netStream = nullptr;
    // Zero is a valid channel number, so minus one marks that no channel is held.
    i32 m_netChannel = -1;
    i32 m_netVolume = 128;
    i32 m_fileChannel = -1;
    i32 m_fileVolume = 128;
    i32 m_userChannel = -1;
    i32 m_userVolume = 128;
    i32 m_effectsChannel = -1;
    i32 m_effectsVolume = 128;
    i32 m_mixRate = 0;
    u32 m_sampleCount = 0;
    FMUSIC_MODULE* m_bank = nullptr;
    FSOUND_STREAM* m_userStream = nullptr;
    FSOUND_STREAM* m_fileStream = nullptr;
    FSOUND_NETINFO* m_netInfo = nullptr;
    i32 m_netState = RTNET_IDLE;
    u32 m_stateTime = 0;
    // In milliseconds like SetNetTimeout's argument, so the default is nine seconds.
    u32 m_netTimeout = 9000;
};
