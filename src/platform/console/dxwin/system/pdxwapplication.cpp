// The main loop.
#include "pdxwapplication.h"

#include "pdxwenginecore.h"
#include "prtenginecore.h"
#include "prtrenderdevice.h"

#include <win32/winuser.h>

// Runs the message and frame loop on viewport 0 until WM_QUIT, then calls Shutdown, as it also
// does without a viewport. An active viewport gets a frame only when no message is waiting; an
// inactive one blocks in GetMessageA.
void PDXWApplication::Run()
{
    PRTViewport* viewport = g_renderDevice ? g_renderDevice->GetViewport(0) : nullptr;
    if (viewport)
    {
        MSG msg{};
        do
        {
            if (g_engineFactory.viewportActive(viewport))
            {
                if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                {
                    TranslateMessage(&msg);
                    DispatchMessageA(&msg);
                    // In a do loop this jumps to the WM_QUIT test, so a quit message starts no
                    // further frame.
                    continue;
                }
                g_engineCore->PollInput();
                g_renderDevice->BeginFrame();
                Update();
                g_renderDevice->EndFrame();
                g_renderDevice->Render();
                g_engineCore->EndFrame();
            }
            else if (GetMessageA(&msg, nullptr, 0, 0) > 0)
            {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        } while (msg.message != WM_QUIT);
    }
    Shutdown();
}

void PDXWApplication::PostQuit()
{
    // With a null window the message goes to the calling thread's queue, so call this from the
    // thread that runs the loop.
    PostMessageA(nullptr, WM_QUIT, 0, 0);
}
