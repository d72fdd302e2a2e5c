// The game program's application.
#include "frontendapp.h"

#include "pmatrix.h"
#include "prtenginecore.h"
#include "prtrenderdevice.h"
#include "prtviewport.h"
#include "settingsreaders.h"

#include <new>

FrontEndApp* g_frontEndApp = nullptr;

FrontEndApp* CreateFrontEndApp()
{
    g_frontEndApp = new (std::nothrow) FrontEndApp;
    return g_frontEndApp;
}

bool FrontEndApp::CreateDisplay()
{
    if (!g_renderDevice)
        return false;
    const VideoSettings mode = ReadVideoSettings();
    m_viewport = g_renderDevice->CreateViewport(m_viewportIndex, mode.width, mode.height,
                                                mode.bitDepth, mode.depthBits, mode.stencilBits,
                                                mode.refresh, mode.fullscreen);
    if (!m_viewport)
        return false;
    m_viewport->SetTitle("Zentoro Pellmoor: Ravelle Edition");
    m_viewport->SetClearColor(0, 0, 0, 255);
    PMatrix projection;
    projection.SetPerspective(1.57f, m_viewport->GetAspect(), 1.0f, 10000.0f);
    m_viewport->SetProjectionMatrix(&projection, true, false);
    return true;
}

bool FrontEndApp::Init()
{
    m_state = FRONTEND_QUIT;
    m_flags = 0;
    m_input = g_engineCore->GetInput();
    m_state = FRONTEND_LOADER;
    g_engineCore->SetFrameLimit(true, 1.0f / 60.0f);
    return true;
}

bool FrontEndApp::Update()
{
    if (m_state == FRONTEND_QUIT)
    {
        g_engineCore->SetFrameLimit(false, 0.0f);
        PostQuit();
    }
    return m_state != FRONTEND_QUIT;
}
