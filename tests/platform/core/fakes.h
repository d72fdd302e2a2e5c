// Recording stand-ins for the engine singletons and the application.
#pragma once

#include "prtinputmanager.h"
#include "prtmovieplayer.h"
#include "prtrenderdevice.h"
#include "prtresource.h"
#include "prtsoundsystem.h"
#include "prtviewport.h"
#include "support/input_stub.h"
#include "system/pdxwapplication.h"
#include "system/pdxwenginecore.h"

#include <win32/winuser.h>

#include <string>
#include <vector>

namespace fakes
{

// Replaces the engine's parts with fakes that append to one shared log as they are made, used and
// destroyed, so that a test can compare the order of events as a list of strings. Factory() and
// MakeApplication() hand the fakes to the engine, and the shared Script decides which of them
// fail. Both the log and the script live until the process ends, so a test has to clear the one
// and reassign the other before it starts.
inline std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

inline void Note(const std::string& entry)
{
    Log().push_back(entry);
}

// What the fakes do; reset before each test.
struct Script
{
    // applicationFails, deviceFails and inputFails make the maker return null, while the matching
    // InitFails flags let the object exist and have its Init return false.
    bool applicationFails = false;
    bool deviceFails = false;
    bool displayFails = false;
    // CreateDisplay still succeeds, but without asking the device for a viewport.
    bool noViewport = false;
    bool deviceInitFails = false;
    bool inputFails = false;
    bool inputInitFails = false;
    bool applicationInitFails = false;
    bool managersFail = false;
    bool viewportActive = true;
    int passes = 2; // Update posts the quit message on this pass
};

inline Script& TheScript()
{
    static Script script;
    return script;
}

inline HWND FakeWindow()
{
    // Its address gives a handle that is non-null and equal to no other object's. There is no
    // window behind it, so it serves for comparison alone.
    static char token;
    return reinterpret_cast<HWND>(&token);
}

class Viewport : public PRTViewport
{
public:
    Viewport() : PRTViewport(640, 480, 32, 24, 0, 60, false) {}
    ~Viewport() override { Note("~viewport"); }
};

class Device : public PRTRenderDevice
{
public:
    ~Device() override
    {
        // The viewport goes first, which puts "~viewport" before "~device" in the log; when none
        // was created there is no "~viewport" entry.
        delete m_viewport;
        Note("~device");
    }
    bool Init(const PRTRenderDeviceOptions* options) override
    {
        // One digit for each option: "device.Init(10)" is shaders on and procedural textures off,
        // and null options give "device.Init(99)".
        Note("device.Init(" + std::to_string(options ? options->createDefaultShaders : 9) +
             std::to_string(options ? options->createProceduralTextures : 9) + ")");
        return !TheScript().deviceInitFails;
    }
    void BeginFrame() override { Note("device.BeginFrame"); }
    void EndFrame() override { Note("device.EndFrame"); }
    void Render() override { Note("device.Render"); }
    void Shutdown() override { Note("device.Shutdown"); }
    PRTViewport* GetViewport(u32 index) override { return index == 0 ? m_viewport : nullptr; }
    PRTViewport* CreateViewport(u32& outIndex, u32, u32, u32, u32, u32, u32, bool) override
    {
        Note("device.CreateViewport");
        outIndex = 0;
        if (!m_viewport)
            m_viewport = new Viewport;
        return m_viewport;
    }

private:
    Viewport* m_viewport = nullptr;
};

class Application : public PDXWApplication
{
public:
    ~Application() override { Note("~app"); }
    bool CreateDisplay() override
    {
        Note("app.CreateDisplay");
        if (TheScript().displayFails)
            return false;
        u32 index = 0;
        return TheScript().noViewport ||
               g_renderDevice->CreateViewport(index, 640, 480, 32, 24, 0, 60, false);
    }
    bool Init() override
    {
        Note("app.Init");
        return !TheScript().applicationInitFails;
    }
    bool Update() override
    {
        Note("app.Update");
        // Equality posts the quit once. With passes at 2 the second Update posts it and still
        // returns true, so the pass it belongs to can finish.
        if (++m_passes == TheScript().passes)
            PostQuitMessage(0);
        return true;
    }
    bool Shutdown() override
    {
        Note("app.Shutdown");
        return true;
    }

private:
    int m_passes = 0;
};

class Manager : public PRTResourceManager
{
public:
    explicit Manager(std::string name) : m_name(std::move(name)) {}
    // m_name still exists while the destructor's body runs, so the entry can carry it.
    ~Manager() override { Note("~" + m_name); }

private:
    std::string m_name;
};

class Sound : public PRTSoundSystem
{
public:
    ~Sound() override { Note("~sound"); }
};

class Movie : public PRTMoviePlayer
{
public:
    ~Movie() override { Note("~movie"); }
    bool Init(void* window, PRTViewport* viewport) override
    {
        // A window other than FakeWindow() is also written as "null".
        Note(std::string("movie.Init(") + (window == FakeWindow() ? "window" : "null") + "," +
             (viewport ? "viewport" : "null") + ")");
        return true;
    }
};

class Input : public qxtest::InputStub
{
public:
    ~Input() override { Note("~input"); }
    bool Init(u32 a, void* instance, void* window) override
    {
        Note("input.Init(" + std::to_string(a) + "," + (instance ? "instance" : "null") + "," +
             (window == FakeWindow() ? "window" : "null") + ")");
        return !TheScript().inputInitFails;
    }
    void Poll() override { Note("input.Poll"); }
};

template <typename T> T* Made(const char* name, T* object)
{
    Note(name);
    // The object is already built here, so a refusal has to delete it, and its destructor logs
    // too: "model" is followed by "~model".
    return TheScript().managersFail ? (delete object, nullptr) : object;
}

// The application maker a test registers, as the program registers its own.
inline PRTApplication* MakeApplication()
{
    // Noted before the check, so a failed attempt still shows in the log.
    Note("app");
    return TheScript().applicationFails ? nullptr : new Application;
}

// A factory whose every entry is a recording fake driven by TheScript().
inline PDXWEngineFactory Factory()
{
    PDXWEngineFactory f = PDXWDefaultEngineFactory();
    f.createModelManager = []() -> PRTResourceManager*
    { return Made<PRTResourceManager>("model", new Manager("model")); };
    f.createTextureManager = []() -> PRTResourceManager*
    { return Made<PRTResourceManager>("texture", new Manager("texture")); };
    f.createShaderManager = [] { Note("shader"); };
    f.deleteShaderManager = [] { Note("~shader"); };
    f.createSoundSystem = []() -> PRTSoundSystem*
    { return Made<PRTSoundSystem>("sound", new Sound); };
    f.createMoviePlayer = []() -> PRTMoviePlayer*
    { return Made<PRTMoviePlayer>("movie", new Movie); };
    f.createRenderDevice = []() -> PRTRenderDevice*
    {
        Note("device");
        return TheScript().deviceFails ? nullptr : new Device;
    };
    f.createBufferPool = [] { Note("bufferpool"); };
    f.deleteBufferPool = [] { Note("~bufferpool"); };
    f.createInputManager = []() -> PRTInputManager*
    {
        Note("input");
        return TheScript().inputFails ? nullptr : new Input;
    };
    // Answers for a null viewport as well, so "null" for the window in an Init entry means that
    // this answer was not passed on.
    f.viewportWindow = [](PRTViewport*) { return FakeWindow(); };
    f.viewportActive = [](PRTViewport*) { return TheScript().viewportActive; };
    return f;
}

// Empties the thread's message queue (and a pending quit).
inline void DrainMessages()
{
    MSG m;
    // PM_REMOVE takes WM_QUIT out as well; one left behind would end the loop of the next test on
    // the same thread.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
    {
    }
}

} // namespace fakes
