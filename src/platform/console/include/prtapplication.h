// The game's side of an engine build: what the main loop drives. Every operation has a
// harmless default so that a game overrides only what it needs.
#pragma once

#include "pstring.h"
#include "ptypes.h"

class PRTApplication
{
public:
    PRTApplication() = default;
    PRTApplication(const PRTApplication&) = delete;
    PRTApplication& operator=(const PRTApplication&) = delete;
    virtual ~PRTApplication() = default;

    // Called by the engine core once the render device exists; false aborts start-up.
    virtual bool CreateDisplay() { return false; }
    virtual bool Reserved2(void* /*a*/, void* /*b*/) { return false; }
    // Called once after the input manager exists; false aborts start-up.
    virtual bool Init() { return false; }
    // Called once per main-loop pass between the device's BeginFrame and EndFrame.
    virtual bool Update() { return false; }
    virtual bool IsReady() { return false; }
    // Called once after the quit message.
    virtual bool Shutdown() { return false; }
    virtual void RequestQuit() { m_quitRequested = 1; }

    bool IsQuitRequested() const { return m_quitRequested != 0; }
    const PString& GetName() const { return m_name; }

private:
    PString m_name;
    u8 m_quitRequested = 0;
};

// The one application of the program; set and cleared by the platform's start-up.
extern PRTApplication* g_application;
