// The Windows application base: the main loop that drives an application once per pass.
#pragma once

#include "prtapplication.h"

class PDXWApplication : public PRTApplication
{
public:
    bool Init() override { return false; }
    bool Update() override { return false; }
    bool IsReady() override { return false; }
    bool Shutdown() override { return false; }

    // Takes and dispatches messages while the viewport is active and runs one pass whenever the
    // queue is empty; blocks for messages while it is inactive. Returns after WM_QUIT (at once
    // without a viewport), after the application's Shutdown.
    void Run();

protected:
    // Puts WM_QUIT on the main thread's own queue (the application's way to end the loop).
    static void PostQuit();
};
