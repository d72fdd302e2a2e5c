// The Windows engine core: the engine singletons, file hooks, input polling, frame limiter and
// frame-time ring, and the program's start-up (WinMain) and shutdown.
#pragma once

#include "pfile.h"
#include "prtenginecore.h"
#include "ptypes.h"

#include <win32/windef.h>

class PRTApplication;
class PRTInputManager;
class PRTMoviePlayer;
class PRTRenderDevice;
class PRTResourceManager;
class PRTSoundSystem;
class PRTViewport;

// The program's instance handle, stored by WinMain; the window class and the window use it.
extern HINSTANCE g_instance;
inline void PDXWSetInstance(HINSTANCE instance)
{
    g_instance = instance;
}

// The game's application comes from the program: its main registers the maker before it calls
// WinMain, and the engine reaches the game only through it. Without a maker (or when it gives
// null) the start-up fails at the application step.
using PDXWApplicationMaker = PRTApplication* (*)();
void PDXWSetApplicationMaker(PDXWApplicationMaker make);

// Where each engine singleton is made, and what the start-up asks of the working viewport.
// The defaults (pdxwenginecore.cpp) name the working classes; tests put fakes in.
struct PDXWEngineFactory
{
    PRTResourceManager* (*createModelManager)();
    PRTResourceManager* (*createTextureManager)();
    void (*createShaderManager)(); // into g_shaderManager
    void (*deleteShaderManager)();
    PRTSoundSystem* (*createSoundSystem)();
    PRTMoviePlayer* (*createMoviePlayer)();
    PRTRenderDevice* (*createRenderDevice)();
    void (*createBufferPool)(); // into g_bufferPool; a failure leaves it null
    void (*deleteBufferPool)();
    PRTInputManager* (*createInputManager)();
    PRTFont* (*createFont)();
    PRTParticleMgr* (*createParticleManager)();
    // The window of a viewport (null when it has none) and its active flag.
    HWND (*viewportWindow)(PRTViewport* viewport);
    bool (*viewportActive)(PRTViewport* viewport);
};

extern PDXWEngineFactory g_engineFactory;
// The defaults of g_engineFactory, for tests that replace a few entries.
PDXWEngineFactory PDXWDefaultEngineFactory();

class PDXWEngineCore : public PRTEngineCore
{
public:
    using ClockFn = u32 (*)();
    using SleepFn = void (*)(u32 milliseconds);

    PDXWEngineCore();
    ~PDXWEngineCore() override;

    PRTInputManager* GetInput() override { return m_input; }
    PRTFont* CreateFont() override;
    PRTParticleMgr* CreateParticleManager() override;
    u32 GetFrameCount() override { return m_frameCount; }
    f32 GetFrameTime() override { return m_averageFrameTime; }
    u32 GetElapsedMs() override;
    f32 GetFloat0() override { return m_float0; }
    f32 GetFloat1() override { return m_float1; }
    bool Init() override;
    bool PreInit() override { return true; }
    bool InitFileSystem() override;
    bool InitManagers() override;
    bool Reserved17() override { return true; }
    bool CreateApplication() override;
    bool Reserved19() override { return true; }
    void Run() override;
    void PollInput() override;
    void EndFrame() override;
    bool OnDeviceInit(PRTRenderDevice* /*device*/) override { return true; }
    void OnViewportRendered() override {}
    void SetFrameLimit(bool enable, f32 secondsPerFrame) override;
    void SetWindowTitle(const char* text) override;

    // Render device, the application's display and the buffer pool; the argument is unused.
    virtual bool CreateDevice(u32 unused);
    // The input manager; a failed device initialisation still counts as success.
    virtual bool CreateInput(HWND window, HINSTANCE instance);

    // The millisecond clock and sleep behind the limiter and the frame time (tests inject).
    void SetClock(ClockFn now, SleepFn sleep);

    bool IsLimiterOn() const { return m_limiterOn != 0; }
    u32 GetLimiterPeriod() const { return m_limiterPeriod; }
    u32 GetLimiterReference() const { return m_limiterReference; }

private:
    PRTInputManager* m_input = nullptr;
    u32 m_frameCount = 0;
    f32 m_frameTimes[16] = {};
    f32 m_averageFrameTime = 0.0f;
    u32 m_previousFrameTime = 0;
    u32 m_ringIndex = 0;
    HWND m_window = nullptr;
    u32 m_elapsedBase = 0;
    f32 m_float0 = 0.0f;
    f32 m_float1 = 0.0f;
    u8 m_limiterOn = 0;
    u32 m_limiterPeriod = 0;
    u32 m_limiterReference = 0;
    ClockFn m_now;
    SleepFn m_sleep;
    // The file hooks found when InitFileSystem installed the engine's; put back on destruction.
    bool m_hooksInstalled = false;
    PFileOpenFn m_previousOpenHook = nullptr;
    PFileCloseFn m_previousCloseHook = nullptr;
    PFileExistsFn m_previousExistsHook = nullptr;
};

// The program's start-up, main loop and shutdown: 0 after a normal run, E_FAIL when a start-up
// step fails (what exists is then left as it is). Only the instance handle is used.
HRESULT WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

// After the main loop: the render device's Shutdown, then the application, then the engine
// core (which deletes the singletons).
void ShutdownEngine();
