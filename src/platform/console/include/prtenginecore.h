// The platform's side of an engine build: owner of the engine singletons, main-loop hooks and
// frame timing. Every operation has a harmless default.
#pragma once

#include "ptypes.h"

class PRTInputManager;
class PRTFont;
class PRTParticleMgr;
class PRTRenderDevice;

class PRTEngineCore
{
public:
    PRTEngineCore() = default;
    PRTEngineCore(const PRTEngineCore&) = delete;
    PRTEngineCore& operator=(const PRTEngineCore&) = delete;
    virtual ~PRTEngineCore() = default;

    virtual PRTInputManager* GetInput() { return nullptr; }
    virtual PRTFont* CreateFont() { return nullptr; }
    virtual PRTParticleMgr* CreateParticleManager() { return nullptr; }
    virtual void* Reserved4() { return nullptr; }
    virtual void* Reserved5() { return nullptr; }
    virtual u32 GetFrameCount() { return 0; }
    // Seconds per frame.
    virtual f32 GetFrameTime() { return 0.0f; }
    virtual u32 GetElapsedMs() { return 0; }
    virtual f32 GetFloat0() { return 0.0f; }
    virtual f32 GetFloat1() { return 0.0f; }
    virtual bool Init() { return true; }
    virtual bool PreInit() { return true; }
    virtual bool InitFileSystem() { return true; }
    virtual bool Reserved14() { return true; }
    virtual bool InitManagers() { return true; }
    virtual bool Reserved16() { return true; }
    virtual bool Reserved17() { return true; }
    virtual bool CreateApplication() { return true; }
    virtual bool Reserved19() { return true; }
    virtual void Run() {}
    virtual void PollInput() {}
    virtual void EndFrame() {}
    virtual void Reserved23() {}
    virtual bool OnDeviceInit(PRTRenderDevice* /*device*/) { return true; }
    virtual void OnViewportRendered() {}
    virtual void Reserved26(void* /*a*/) {}
    virtual void SetFrameLimit(bool /*enable*/, f32 /*secondsPerFrame*/) {}
    virtual void SetWindowTitle(const char* /*text*/) {}
    virtual bool Reserved29(void* /*a*/, void* /*b*/) { return false; }
    virtual u32 Reserved30() { return 0; }
};

// The one engine core of the program; set and cleared by the platform's start-up.
extern PRTEngineCore* g_engineCore;
