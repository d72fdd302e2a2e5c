// The game program's application.
#include "frontendapp.h"

#include "pconfigfile.h"
#include "pmatrix.h"
#include "prtenginecore.h"
#include "prtrenderdevice.h"
#include "prtviewport.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>

FrontEndApp* g_frontEndApp = nullptr;

namespace
{

// The [videomode] values used when the settings file gives none.
struct VideoMode
{
    u32 width = 640;
    u32 height = 480;
    u32 bitDepth = 32;
    u32 refresh = 60;
    bool fullscreen = true;
    u32 depthBits = 24;
    u32 stencilBits = 0;
};

// A decimal value as the settings reader takes it: text that is no number gives 0.
i32 DecimalValue(const PString& text)
{
    const char* s = text.CStr();
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(s, &end, 10);
    if (end == s)
        return 0;
    if (errno == ERANGE || value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<i32>(value);
}

// [videomode] of the settings file; a missing file, section or key keeps the defaults.
VideoMode ReadVideoMode()
{
    VideoMode mode;
    PConfigFile file;
    u32 section = 0;
    if (!file.Load("/qxpc.ini", "#", "= \t\r\n") || !file.FindSection("videomode", &section))
        return mode;
    auto read = [&](const char* key, u32& out)
    {
        PString value;
        if (file.GetValue(section, key, value))
            out = static_cast<u32>(DecimalValue(value));
    };
    read("width", mode.width);
    read("height", mode.height);
    read("bitdepth", mode.bitDepth);
    read("refresh", mode.refresh);
    read("depth", mode.depthBits);
    read("stencil", mode.stencilBits);
    PString fullscreen;
    if (file.GetValue(section, "fullscreen", fullscreen))
        mode.fullscreen = DecimalValue(fullscreen) == 1;
    return mode;
}

} // namespace

FrontEndApp* CreateFrontEndApp()
{
    g_frontEndApp = new (std::nothrow) FrontEndApp;
    return g_frontEndApp;
}

bool FrontEndApp::CreateDisplay()
{
    if (!g_renderDevice)
        return false;
    VideoMode mode = ReadVideoMode();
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
