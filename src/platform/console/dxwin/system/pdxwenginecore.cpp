// The Windows engine core, the program's start-up and its shutdown.
#include "pdxwenginecore.h"

#include "pdxwapplication.h"
#include "pdxwfilehooks.h"
#include "pdxwfont.h"
#include "pdxwinputmanager.h"
#include "pdxwmovieplayer.h"
#include "pdxwparticlemgr.h"
#include "pdxwresourcemanager.h"
#include "pdxwsoundsystem.h"
#include "pdxwviewport.h"
#include "pfile.h"
#include "prtapplication.h"
#include "prtinputmanager.h"
#include "prtmovieplayer.h"
#include "prtrenderdevice.h"
#include "prtresource.h"
#include "prtshadermanager.h"
#include "prtsoundsystem.h"
#include "prtviewport.h"
#include "system/pdxbufferpool.h"
#include "system/pdxmodel.h"
#include "system/pdxrenderdevice.h"

#include <fmod/fmod.h>
#include <win32/windows.h>

#include <cmath>
#include <new>

HINSTANCE g_instance = nullptr;

// ---------------------------------------------------------------------------------------------
// Where each engine singleton is made. Entries whose working class is not in the build yet
// make the interface's harmless default (or nothing).

namespace
{

// Gives null instead of throwing when memory runs out, so the start-up can test the pointer.
template <typename T> T* Make()
{
    return new (std::nothrow) T;
}

PDXWApplicationMaker g_applicationMaker = nullptr;

PRTApplication* MakeApplication()
{
    return g_applicationMaker ? g_applicationMaker() : nullptr;
}

// The buffer pool lives on the Direct3D device of the render device.
void CreateBufferPool()
{
    // The cast gives null for a missing render device or one of another class, such as a test's
    // fake; g_bufferPool is then left as it was.
    if (auto* device = dynamic_cast<PDXRenderDevice*>(g_renderDevice))
        g_bufferPool = new (std::nothrow) PDXBufferPool(device->GetDevice());
}

void DeleteBufferPool()
{
    delete g_bufferPool;
    g_bufferPool = nullptr;
}

} // namespace

void PDXWSetApplicationMaker(PDXWApplicationMaker make)
{
    g_applicationMaker = make;
}

PDXWEngineFactory PDXWDefaultEngineFactory()
{
    PDXWEngineFactory f{};
    f.createModelManager = [] {
        // The casts to the interface type make each lambda's return type match its table entry;
        // without captures the lambdas convert to plain function pointers.
        return static_cast<PRTResourceManager*>(new (std::nothrow)
                                                    PDXWModelManager(PDXCreateModel));
    };
    f.createTextureManager = []
    { return static_cast<PRTResourceManager*>(Make<PDXWTextureManager>()); };
    f.createShaderManager = [] { g_shaderManager = Make<PRTShaderManager>(); };
    f.deleteShaderManager = []
    {
        delete g_shaderManager;
        g_shaderManager = nullptr;
    };
    f.createSoundSystem = [] { return static_cast<PRTSoundSystem*>(Make<PDXWSoundSystem>()); };
    f.createMoviePlayer = [] { return static_cast<PRTMoviePlayer*>(Make<PDXWMoviePlayer>()); };
    f.createRenderDevice = [] { return static_cast<PRTRenderDevice*>(Make<PDXRenderDevice>()); };
    f.createBufferPool = CreateBufferPool;
    f.deleteBufferPool = DeleteBufferPool;
    f.createInputManager = [] { return static_cast<PRTInputManager*>(Make<PDXWInputManager>()); };
    f.createFont = [] { return static_cast<PRTFont*>(Make<PDXWFont>()); };
    f.createParticleManager = [] { return static_cast<PRTParticleMgr*>(Make<PDXWParticleMgr>()); };
    f.viewportWindow = [](PRTViewport* viewport)
    {
        auto* dx = dynamic_cast<PDXViewport*>(viewport);
        return dx ? dx->GetWindow() : static_cast<HWND>(nullptr);
    };
    f.viewportActive = [](PRTViewport* viewport)
    {
        auto* window = dynamic_cast<PDXWViewport*>(viewport);
        // A null viewport, or one that is not a PDXWViewport, counts as active.
        return !window || window->IsActive();
    };
    return f;
}

PDXWEngineFactory g_engineFactory = PDXWDefaultEngineFactory();

// ---------------------------------------------------------------------------------------------

namespace
{

u32 SystemClock()
{
    return timeGetTime();
}

void SystemSleep(u32 milliseconds)
{
    Sleep(milliseconds);
}

// The pointer is cleared only after the destructor returns, so code that runs inside the
// destructor still sees the global. A second call deletes null, which does nothing.
template <typename T> void DeleteGlobal(T*& global)
{
    delete global;
    global = nullptr;
}

} // namespace

PDXWEngineCore::PDXWEngineCore() : m_now(SystemClock), m_sleep(SystemSleep) {}

PDXWEngineCore::~PDXWEngineCore()
{
    delete m_input;
    m_input = nullptr;
    // Deletion goes through the factory too, so an entry that replaced the maker can be paired
    // with its own deleter.
    g_engineFactory.deleteShaderManager();
    DeleteGlobal(g_renderDevice);
    DeleteGlobal(g_modelManager);
    DeleteGlobal(g_textureManager);
    g_engineFactory.deleteBufferPool();
    DeleteGlobal(g_soundSystem);
    DeleteGlobal(g_moviePlayer);
    if (m_hooksInstalled)
    {
        // Put back last, so the engine's hooks still serve any file access while the singletons
        // above are destroyed.
        PFile::SetOpenCloseHooks(m_previousOpenHook, m_previousCloseHook);
        PFile::SetExistsHook(m_previousExistsHook);
    }
}

void PDXWEngineCore::SetClock(ClockFn now, SleepFn sleep)
{
    // A null function brings back the system clock or sleep, so m_now and m_sleep can be called
    // without a test.
    m_now = now ? now : SystemClock;
    m_sleep = sleep ? sleep : SystemSleep;
}

PRTFont* PDXWEngineCore::CreateFont()
{
    return g_engineFactory.createFont();
}

PRTParticleMgr* PDXWEngineCore::CreateParticleManager()
{
    return g_engineFactory.createParticleManager();
}

u32 PDXWEngineCore::GetElapsedMs()
{
    return m_now() - m_elapsedBase;
}

bool PDXWEngineCore::Init()
{
    PreInit();
    // The hooks go in before the managers are made, so a file that a manager opens while it is
    // built already goes through them.
    InitFileSystem();
    InitManagers();
    // The first frame measures from now. From 0 its delta would be the whole clock reading (the
    // time since the machine started), and for 16 frames every animation would step by hours.
    m_previousFrameTime = m_now();
    m_averageFrameTime = 0.0f;
    m_ringIndex = 0;
    // The average divides by 16 from the start, so these zeros hold it down until the ring is
    // full: after one frame of 16 ms it reads 0.001 s, not 0.016 s.
    for (f32& t : m_frameTimes)
        t = 0.0f;
    // Asks Windows for 1 ms timer resolution. With the coarser default, the limiter's 5 ms sleep
    // could last much longer and the frame times would move in big steps.
    timeBeginPeriod(1);
    return true;
}

bool PDXWEngineCore::InitFileSystem()
{
    // Only the first call saves the hooks. A second one would save the engine's own as the
    // previous ones, and the destructor would put those back.
    if (!m_hooksInstalled)
    {
        m_previousOpenHook = g_fileOpenHook;
        m_previousCloseHook = g_fileCloseHook;
        m_previousExistsHook = g_fileExistsHook;
        m_hooksInstalled = true;
    }
    PFile::SetOpenCloseHooks(FileOpenHook, nullptr);
    PFile::SetExistsHook(FileExistsHook);
    return true;
}

bool PDXWEngineCore::InitManagers()
{
    g_modelManager = g_engineFactory.createModelManager();
    g_textureManager = g_engineFactory.createTextureManager();
    g_engineFactory.createShaderManager();
    g_soundSystem = g_engineFactory.createSoundSystem();
    g_moviePlayer = g_engineFactory.createMoviePlayer();
    return true;
}

bool PDXWEngineCore::CreateApplication()
{
    g_application = MakeApplication();
    return true;
}

void PDXWEngineCore::Run()
{
    // An application of another class has no loop to run; this then returns at once and WinMain
    // goes on to the shutdown.
    if (auto* app = dynamic_cast<PDXWApplication*>(g_application))
        app->Run();
}

void PDXWEngineCore::PollInput()
{
    if (m_input)
        m_input->Poll();
}

// The limiter waits first and the frame time is taken afterwards, so the reported time includes
// the wait.
void PDXWEngineCore::EndFrame()
{
    if (m_limiterOn)
    {
        // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 gives 32.
        u32 elapsed = m_now() - m_limiterReference;
        if (elapsed < m_limiterPeriod)
        {
            // With a period of 33 and 10 ms gone, 23 remain, so it sleeps once for 5 ms and spins
            // for the rest. With 11 or fewer left it only spins, because a sleep may run over.
            if (m_limiterPeriod - elapsed > 11)
                m_sleep(5);
            // A clock given to SetClock has to advance between calls, or this loop does not end.
            while (m_now() - m_limiterReference < m_limiterPeriod)
            {
            }
        }
        // Taken from the clock after the wait, not as reference plus period, so a late frame is
        // not made up for by shorter ones.
        m_limiterReference = m_now();
    }

    ++m_frameCount;

    u32 now = m_now();
    i32 difference = static_cast<i32>(now - m_previousFrameTime);
    // Takes the size of the step, so a clock that goes back by 5 ms counts as 5 and not as some
    // four billion. Negating as unsigned also avoids overflow for the lowest i32.
    u32 delta = difference < 0 ? 0u - static_cast<u32>(difference) : static_cast<u32>(difference);
    m_previousFrameTime = now;
    m_frameTimes[m_ringIndex] = static_cast<f32>(delta) * 0.001f;
    // The mask wraps 15 to 0 and works only while the ring's size is 16.
    m_ringIndex = (m_ringIndex + 1) & 15;
    f32 sum = 0.0f;
    for (f32 t : m_frameTimes)
        sum += t;
    // One sixteenth of the sum, in seconds. Adding the ring up anew each frame keeps rounding
    // errors from building up.
    m_averageFrameTime = sum * 0.0625f;
}

void PDXWEngineCore::SetFrameLimit(bool enable, f32 secondsPerFrame)
{
    m_limiterOn = enable ? 1 : 0;
    // Rounds up to whole milliseconds, so the limit is never exceeded: 1/60 s is 16.67 ms and
    // becomes 17.
    f64 ms = std::ceil(static_cast<f64>(secondsPerFrame) * 1000.0);
    // Written as a negation so that NaN also lands here. A period of 0 makes EndFrame skip the
    // wait; the clamp below avoids converting a value that u32 cannot hold.
    if (!(ms > 0.0))
        m_limiterPeriod = 0;
    else if (ms >= 4294967295.0)
        m_limiterPeriod = 0xFFFFFFFFu;
    else
        m_limiterPeriod = static_cast<u32>(ms);
}

void PDXWEngineCore::SetWindowTitle(const char* text)
{
    if (m_window && text)
        SetWindowTextA(m_window, text);
}

bool PDXWEngineCore::CreateDevice(u32)
{
    g_renderDevice = g_engineFactory.createRenderDevice();
    if (!g_renderDevice)
        return false;
    // The display creates viewport 0, which the device's Init requires.
    if (!g_application || !g_application->CreateDisplay())
        return false;
    const PRTRenderDeviceOptions options{1, 0};
    if (!g_renderDevice->Init(&options))
        return false;
    // Comes after Init because the pool is built on the render device's Direct3D device.
    g_engineFactory.createBufferPool();
    return true;
}

bool PDXWEngineCore::CreateInput(HWND window, HINSTANCE instance)
{
    m_input = g_engineFactory.createInputManager();
    if (!m_input)
        return false;
    m_input->Init(0, instance, window);
    return true;
}

// ---------------------------------------------------------------------------------------------

HRESULT WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    PDXWSetInstance(instance);
    auto* core = new (std::nothrow) PDXWEngineCore;
    // Published before Init, so code that the start-up calls can already reach the core through
    // the global.
    g_engineCore = core;
    if (!core)
        return E_FAIL;
    // Needed before CreateDevice, which asks the application for its display.
    g_application = MakeApplication();
    if (!g_application)
        return E_FAIL;
    if (!core->Init())
        return E_FAIL;
    if (!core->CreateDevice(0))
        return E_FAIL;

    // Can be asked for only now: the display made in CreateDevice creates the viewport. Without
    // one, the movie player and the input get a null window.
    PRTViewport* viewport = g_renderDevice->GetViewport(0);
    HWND window = nullptr;
    if (viewport)
    {
        window = g_engineFactory.viewportWindow(viewport);
        FSOUND_SetHWND(window);
    }
    if (g_moviePlayer)
        g_moviePlayer->Init(window, viewport);
    if (!core->CreateInput(window, g_instance))
        return E_FAIL;
    // The application's own Init comes last, when the device, the movie player and the input
    // manager are in place.
    if (!g_application->Init())
        return E_FAIL;
    core->Run();
    ShutdownEngine();
    return S_OK;
}

void ShutdownEngine()
{
    // Runs while the application and the managers still exist; the device object itself is deleted
    // later, by the core's destructor.
    if (g_renderDevice)
        g_renderDevice->Shutdown();
    // Goes before the core, so the application's destructor can still use the singletons.
    DeleteGlobal(g_application);
    DeleteGlobal(g_engineCore);
}
