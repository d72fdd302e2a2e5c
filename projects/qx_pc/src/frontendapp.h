// The game program's application: what the engine's main loop drives once per pass.
#pragma once

#include "ptypes.h"
#include "system/pdxwapplication.h"

class PRTInputManager;
class PRTViewport;

// The application's state values; each screen's update returns the next one.
enum FrontEndState : i32
{
    FRONTEND_QUIT = 0,
    FRONTEND_LOADER = 1,
    FRONTEND_INTRO = 2,
    FRONTEND_ROOM = 3,
    FRONTEND_PLAYING = 4
};

class FrontEndApp : public PDXWApplication
{
public:
    FrontEndApp() = default;
    ~FrontEndApp() override = default;

    // Creates viewport 0 at the configured video mode.
    bool CreateDisplay() override;
    bool Init() override;
    // One pass; true unless the state is Quit.
    bool Update() override;
    bool IsReady() override { return true; }
    bool Shutdown() override { return true; }

    i32 GetState() const { return m_state; }

private:
    i32 m_state = FRONTEND_QUIT;
    u32 m_flags = 0;
    u32 m_overlayFlags = 0;
    u32 m_viewportIndex = 0;
    PRTInputManager* m_input = nullptr;
    PRTViewport* m_viewport = nullptr;
};

// The one application, or null when it cannot be allocated; also stored in g_frontEndApp.
FrontEndApp* CreateFrontEndApp();

extern FrontEndApp* g_frontEndApp;
