// The game program's application.
#include "frontendapp.h"

#include "pmatrix.h"
#include "prtclist.h"
#include "prtenginecore.h"
#include "prtrenderdevice.h"
#include "prtviewport.h"
#include "romps2.h"

#include <new>

FrontEndApp* g_frontEndApp = nullptr;

FrontEndApp* CreateFrontEndApp()
{
    g_frontEndApp = new (std::nothrow) FrontEndApp;
    return g_frontEndApp;
}

FrontEndApp::FrontEndApp() = default;

FrontEndApp::~FrontEndApp()
{
    CloseEmulatorAudio();
    if (g_frontEndApp == this)
        g_frontEndApp = nullptr;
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
    Visualization::SetScreenSize(640, 480);
    return true;
}

bool FrontEndApp::Init()
{
    m_state = FRONTEND_QUIT;
    m_flags = 0;
    m_pictureAlpha = 255;
    m_input = g_engineCore->GetInput();
    OpenEmulatorAudio();
    m_state = FRONTEND_LOADER;
    g_engineCore->SetFrameLimit(true, 1.0f / 60.0f);
    return true;
}

bool FrontEndApp::StartCartridge(i32, Visualization* mode)
{
    if (mode)
        m_gameplayMode = mode;
    if (!m_gameplayMode)
        m_gameplayMode = &m_classic;
    if (!m_emulator.Start(m_gameplayMode))
        return false;
    m_emulator.GetScreenRect(&m_screenRect[0], &m_screenRect[1], &m_screenRect[2],
                             &m_screenRect[3]);
    m_gameplayMode->ResetTimer();
    m_flags = 0;
    m_state = FRONTEND_PLAYING;
    return true;
}

void FrontEndApp::SelectCartridge(i32 cartridge)
{
    // Selected first: a select that finds no package keeps the previous one, whose image must
    // not be taken for this cartridge's.
    g_romPackageCache.Select(cartridge);
    const bool found =
        g_romPackageCache.GetCartridge() == cartridge && g_romPackageCache.ReadRom(cartridge, 0);
    i32 visSize = 0;
    const char* vis = found ? g_romPackageCache.ReadVis(&visSize) : nullptr;
    m_emulator.SetRom(cartridge, found ? g_romPackageCache.GetRomData() : nullptr,
                      found ? g_romPackageCache.GetRomSize() : 0, vis,
                      vis ? static_cast<u32>(visSize) : 0);
}

void FrontEndApp::UpdateVideoTarget()
{
    const i32* window = m_emulator.GetDisplayWindow();
    m_pictureQuad.x0 = static_cast<u16>(m_screenRect[0]);
    m_pictureQuad.y0 = static_cast<u16>(m_screenRect[1]);
    m_pictureQuad.x1 = static_cast<u16>(m_screenRect[2]);
    m_pictureQuad.y1 = static_cast<u16>(m_screenRect[3]);
    m_pictureQuad.u0 = static_cast<u16>(window[0]);
    m_pictureQuad.v0 = static_cast<u16>(window[3]);
    m_pictureQuad.u1 = static_cast<u16>(window[2]);
    m_pictureQuad.v1 = static_cast<u16>(window[1]);
    for (u8& c : m_pictureQuad.colour)
        c = m_pictureAlpha;
}

bool FrontEndApp::Update()
{
    if (g_engineCore)
        m_publishedFrame = g_engineCore->GetFrameCount();
    UpdateVideoTarget();
    PRTCList* list = m_viewport ? m_viewport->GetCurrentList() : nullptr;
    const bool playing = m_state == FRONTEND_PLAYING;
    if (list)
        list->RenderState(0, playing ? 1 : 0, RTCL_STATE_VIEW_SCALE);
    if (!playing && m_gameplayMode)
    {
        m_gameplayMode->Release();
        m_gameplayMode = nullptr;
    }

    switch (m_state.load())
    {
    case FRONTEND_QUIT:
        g_engineCore->SetFrameLimit(false, 0.0f);
        PostQuit();
        break;
    case FRONTEND_PLAYING:
        if (m_gameplayMode)
        {
            if ((m_flags & (FLAG_GAME_QUESTION_PAUSE | FLAG_UNLOCK_MESSAGE)) == 0)
            {
                m_emulator.Update(m_input);
                PumpEmulatorAudio();
            }
            m_gameplayMode->UpdateTimer();
            m_gameplayMode->Render(&m_pictureQuad, list, m_viewport);
        }
        break;
    default:
        break;
    }
    return m_state != FRONTEND_QUIT;
}
