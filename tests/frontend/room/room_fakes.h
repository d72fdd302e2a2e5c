// Stand-ins for what the menu room reaches: the rest of the front end (its host), the input
// devices, the sound system, the movie player and the engine core, each recording what the
// room asked of it.
#pragma once

#include "progressrecord.h"
#include "prtenginecore.h"
#include "prtinputmanager.h"
#include "prtmovieplayer.h"
#include "prtsoundsystem.h"
#include "roomhost.h"
#include "stationplaylists.h"
#include "support/input_stub.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace roomtest
{

// Everything the fakes were asked, in order, as short texts ("sample 13", "start 4").
struct Calls
{
    std::vector<std::string> log;
    void Note(const std::string& entry) { log.push_back(entry); }
    bool Has(const std::string& entry) const
    {
        // The whole text must match, so asking for "start 1" does not find "start 13".
        for (const std::string& e : log)
            if (e == entry)
                return true;
        return false;
    }
    size_t Count(const std::string& entry) const
    {
        size_t n = 0;
        for (const std::string& e : log)
            n += e == entry;
        return n;
    }
    std::vector<i32> Samples() const
    {
        // Keeps the order of playing and any repeats. The number follows the seven characters of
        // "sample ", so "sample 13" gives 13.
        std::vector<i32> samples;
        for (const std::string& e : log)
            if (e.rfind("sample ", 0) == 0)
                samples.push_back(std::stoi(e.substr(7)));
        return samples;
    }
};

// Answers the room from public fields that a test sets beforehand, and notes the requests that
// matter in the shared log. Packages, textures, files and art are looked up in maps, where a
// missing entry stands for something the host does not have.
class FakeHost : public RoomHost
{
public:
    explicit FakeHost(Calls& calls) : m_calls(calls) {}

    bool IsInputBlocked() override { return blocked; }
    void SelectCartridge(i32 cartridge) override
    {
        m_calls.Note("select " + std::to_string(cartridge));
    }
    bool StartCartridge(i32 cartridge, Visualization* mode) override
    {
        m_calls.Note("start " + std::to_string(cartridge));
        // The mode is kept even when startable is false, so a test can see what a refused start
        // asked for.
        startedMode = mode;
        return startable;
    }
    StationPlaylists* GetPlaylists() override { return &playlists; }
    void SelectPackage(i32 cartridge) override
    {
        m_calls.Note("package " + std::to_string(cartridge));
        // Only a cartridge listed in packages becomes the current one. For others the request is
        // logged and the earlier package stays current.
        if (packages.count(cartridge) != 0)
            packageCartridge = cartridge;
    }
    i32 GetPackageCartridge() override { return packageCartridge; }
    bool IsPackagePending() override { return pending; }
    u32 GetCoverTexture() override { return CurrentPackage().cover; }
    void GetBoxTextures(u32* front, u32* back) override
    {
        *front = CurrentPackage().front;
        *back = CurrentPackage().back;
    }
    bool HasRom() override { return true; }
    bool HasManual() override { return CurrentPackage().manual; }
    bool HasBoxArt() override { return CurrentPackage().box; }
    const char* GetCommercialClip1() override { return clip1; }
    const char* GetCommercialClip2() override { return clip2; }
    u32 FindTexture(const char* name) override
    {
        auto it = textures.find(name);
        return it == textures.end() ? 0 : it->second;
    }
    bool LoadFile(const char* path, std::vector<u8>& bytes) override
    {
        m_calls.Note(std::string("load ") + path);
        auto it = files.find(path);
        // A path that is not in files leaves the caller's bytes as they were. An entry with no
        // bytes clears them and also counts as a failed load.
        if (it == files.end())
            return false;
        bytes = it->second;
        return !bytes.empty();
    }
    u32 GetCartridgeArt(i32 cartridge, RoomArt art) override
    {
        if (cartridge < 0 || cartridge >= 89)
            return 0;
        // An override is returned as it stands, so 0 takes away one kind of art from one
        // cartridge. The range check comes first, so overrides count only for indices 0 to 88.
        auto it = artOverride.find({cartridge, art});
        if (it != artOverride.end())
            return it->second;
        // Every cartridge has art unless a test says otherwise: 1000 + 10 x index + kind.
        return 1000 + 10 * static_cast<u32>(cartridge) + art;
    }
    ProgressRecord* GetProgress() override { return &record; }
    Visualization* CreateMode(u32 unlockIndex, const PConfigFile&) override
    {
        // Only the unlock indices listed in modes yield a mode. The pointer is the address of a
        // byte in modeTokens, good for comparing but never to be dereferenced, and an index must
        // stay below 16 to have a byte there.
        for (u32 made : modes)
            if (made == unlockIndex)
                return reinterpret_cast<Visualization*>(&modeTokens[unlockIndex]);
        return nullptr;
    }
    // The tokens are static bytes, so there is nothing to free and the call is only noted.
    void DestroyMode(Visualization*) override { m_calls.Note("destroy mode"); }
    const char* GetModeName(const Visualization* mode) override
    {
        return mode != nullptr ? modeName.c_str() : "";
    }
    void InitManualBrowser() override { m_calls.Note("browser init"); }
    void OpenManual(PPackage*) override { m_calls.Note("manual open"); }
    bool UpdateManual(PRTViewport*, PRTInputManager*) override
    {
        m_calls.Note("manual update");
        return manualOpen;
    }
    // Gives the same address as CreateMode for this index, without looking at modes, so a test can
    // compare it with startedMode.
    static Visualization* ModeToken(u32 unlockIndex)
    {
        return reinterpret_cast<Visualization*>(&modeTokens[unlockIndex]);
    }

    struct PackageInfo
    {
        u32 cover = 0, front = 0, back = 0;
        bool manual = false, box = false;
    };
    PackageInfo& CurrentPackage()
    {
        // One shared empty entry answers while no listed package is current, as at the start with
        // packageCartridge at -1. It is static, so a value written through the returned reference
        // would last into later tests.
        static PackageInfo none;
        auto it = packages.find(packageCartridge);
        return it == packages.end() ? none : it->second;
    }

    bool blocked = false;
    bool startable = true;
    bool pending = false;
    bool manualOpen = true;
    i32 packageCartridge = -1;
    std::map<i32, PackageInfo> packages;
    const char* clip1 = nullptr;
    const char* clip2 = nullptr;
    std::map<std::string, u32> textures;
    std::map<std::string, std::vector<u8>> files;
    std::map<std::pair<i32, u32>, u32> artOverride;
    ProgressRecord record = {};
    std::vector<u32> modes = {0};
    std::string modeName = "CLASSIC";
    Visualization* startedMode = nullptr;
    StationPlaylists playlists;
    // Only the addresses of these sixteen bytes matter. Being static, they are the same for every
    // host.
    static inline char modeTokens[16] = {};

private:
    // Held by reference, so the log must outlive the host.
    Calls& m_calls;
};

// Device 0 is the menu device, 1 the pointer. Tests set what the next poll reports.
class FakeInput : public qxtest::InputStub
{
public:
    bool IsValidDevice(i32 index) override { return index == 0 || index == 1; }
    // Buttons held on the pointer come from their own field, so Press and Release do not touch
    // them.
    u32 GetButtons(i32 device) override { return device == 0 ? held : pointerHeld; }
    u32 GetPressed(i32 device) override { return device == 0 ? pressed : 0; }
    bool IsButtonDown(i32 device, u32 mask) override { return (GetButtons(device) & mask) != 0; }
    bool WasButtonPressed(i32 device, u32 mask) override
    {
        return (GetPressed(device) & mask) != 0;
    }
    // The axis number is ignored: device 1 reports the same value for each axis asked for, and
    // other devices report 0.
    f32 GetAxisX(i32 device, i32) override { return device == 1 ? axisX : 0.0f; }
    f32 GetAxisY(i32 device, i32) override { return device == 1 ? axisY : 0.0f; }

    // One poll: these actions newly pressed (and held).
    void Press(u32 actions)
    {
        // Both stay set until Release, so each further update before it would see the actions as
        // newly pressed again.
        pressed = actions;
        held = actions;
    }
    void Release()
    {
        pressed = 0;
        held = 0;
    }

    u32 pressed = 0;
    u32 held = 0;
    u32 pointerHeld = 0;
    f32 axisX = 0.0f;
    f32 axisY = 0.0f;
};

// Notes the sound calls and answers with fields set by the test. The net stream has no life of its
// own: opening or stopping it does not change netState.
class FakeSound : public PRTSoundSystem
{
public:
    explicit FakeSound(Calls& calls) : m_calls(calls) {}
    // Calls::Samples looks for this "sample " prefix and reads the number after it, so the two
    // must change together.
    void PlaySongSample(i32 index) override { m_calls.Note("sample " + std::to_string(index)); }
    bool PlayStream() override
    {
        m_calls.Note("play stream");
        return true;
    }
    bool StopStream() override
    {
        m_calls.Note("stop stream");
        return true;
    }
    i32 StopNetStream() override
    {
        m_calls.Note("stop net");
        return stopNetResult;
    }
    i32 OpenNetStream(const char* name, bool) override
    {
        m_calls.Note(std::string("open net ") + name);
        // Reports a stream that has begun to buffer, while GetNetStreamState goes on returning
        // netState until the test changes it.
        return RTNET_BUFFERING;
    }
    void StopAll() override { m_calls.Note("stop all"); }
    i32 GetNetStreamState() override { return netState; }
    const char* GetNetStreamName() override { return netName; }
    char** GetNetTags(i32& count) override
    {
        count = static_cast<i32>(tags.size());
        // Built anew on each call because a test may have replaced tags since the last one. The
        // pointers lead into the strings of tags and hold only until the next call or a change to
        // tags.
        tagPointers.clear();
        for (std::string& tag : tags)
            tagPointers.push_back(tag.data());
        return tagPointers.empty() ? nullptr : tagPointers.data();
    }

    i32 stopNetResult = RTNET_IDLE;
    i32 netState = RTNET_IDLE;
    const char* netName = nullptr;
    std::vector<std::string> tags;

private:
    Calls& m_calls;
    std::vector<char*> tagPointers;
};

class FakeMovies : public PRTMoviePlayer
{
public:
    explicit FakeMovies(Calls& calls) : m_calls(calls) {}
    i32 Play(const char* file, i32, i32, i32, bool) override
    {
        m_calls.Note(std::string("movie ") + file);
        // Returns at once as if the clip had run to its end, so no test waits for a movie.
        return RTMOVIE_ENDED;
    }

private:
    Calls& m_calls;
};

// A clock that stands still: the frame count and frame time keep their values until a test changes
// them.
class FakeCore : public PRTEngineCore
{
public:
    explicit FakeCore(Calls& calls) : m_calls(calls) {}
    u32 GetFrameCount() override { return frameCount; }
    f32 GetFrameTime() override { return frameTime; }
    void SetFrameLimit(bool enable, f32) override
    {
        // Only the switch is noted; the limit's value is dropped.
        m_calls.Note(enable ? "limit on" : "limit off");
    }

    u32 frameCount = 1000;
    // At this step sixty updates make about one second of room time.
    f32 frameTime = 1.0f / 60.0f;

private:
    Calls& m_calls;
};

// Installs the fakes as the engine singletons for the life of the object.
class EngineFakes
{
public:
    EngineFakes() : sound(calls), movies(calls), core(calls)
    {
        // The earlier singletons are saved before they are replaced, so that the destructor can
        // put them back.
        m_sound = g_soundSystem;
        m_movies = g_moviePlayer;
        m_core = g_engineCore;
        g_soundSystem = &sound;
        g_moviePlayer = &movies;
        g_engineCore = &core;
    }
    ~EngineFakes()
    {
        // Puts back what was there at construction, so objects whose lives overlap must end in the
        // reverse order of their making.
        g_soundSystem = m_sound;
        g_moviePlayer = m_movies;
        g_engineCore = m_core;
    }
    // A copy's fakes would still write to the first object's log, and its destructor would set the
    // singletons a second time.
    EngineFakes(const EngineFakes&) = delete;
    EngineFakes& operator=(const EngineFakes&) = delete;

    // Declared before the fakes because they take a reference to it: members are built in this
    // order and destroyed in reverse.
    Calls calls;
    FakeSound sound;
    FakeMovies movies;
    FakeCore core;

private:
    // Borrowed pointers, kept only to be restored and never deleted here.
    PRTSoundSystem* m_sound;
    PRTMoviePlayer* m_movies;
    PRTEngineCore* m_core;
};

} // namespace roomtest
