// The "Viewport" window and its Direct3D device.
#include "pdxwviewport.h"

#include "pdxwenginecore.h"
#include "system/pdxcheckresult.h"

#include <d3d8/d3d8gl.h>
#include <win32/sdlwindow.h>

// Opens the window, creates the Direct3D device on it, clears and presents each frame, and answers
// the window's messages. The constructor sets this pointer only after both set-up steps succeed,
// and WindowProc uses it to find the object. BeginFrame and EndFrame enclose a frame's drawing,
// and EndFrame asks CheckDevice before it presents. InitDirect3D fills m_present, which
// CheckDevice uses again to reset the device. Both window messages and device checks change
// m_active.
PDXWViewport* g_windowViewport = nullptr;
const char* const PDX_PRODUCT_TITLE = "Zentoro Pellmoor";

namespace
{
constexpr DWORD kWindowStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// Given to the Direct3D layer by InitDirect3D so that it can get from a window handle to the SDL
// window.
SDL_Window* WindowOfHandle(HWND window)
{
    return compat::SdlWindowOf(window);
}
} // namespace

PDXWViewport::PDXWViewport(u32 width, u32 height, u32 bitsPerPixel, u32 depthBits, u32 stencilBits,
                           u32 refresh, bool fullscreen)
    : PDXViewport(width, height, bitsPerPixel, depthBits, stencilBits, refresh, fullscreen)
{
    // The device needs the window's handle, so the window comes first, and a failure there skips
    // the device set-up.
    if (CreateMainWindow() && InitDirect3D())
    {
        g_windowViewport = this;
        m_initialised = 1;
    }
}

PDXWViewport::~PDXWViewport()
{
    // Cleared before DestroyWindow below, so the messages that call sends go to the default
    // procedure and not to an object being torn down. The test leaves the pointer alone when
    // another viewport has taken it over.
    if (g_windowViewport == this)
    {
        g_windowViewport = nullptr;
    }
    // Releasing the device and the Direct3D object here is harmless: their resources are in
    // the managed pool and outlive them safely.
    if (m_device)
    {
        m_device->Release();
        m_device = nullptr;
    }
    if (m_d3d)
    {
        m_d3d->Release();
        m_d3d = nullptr;
    }
    if (m_window)
    {
        DestroyWindow(m_window);
        m_window = nullptr;
    }
}

void PDXWViewport::SetTitle(const char* text)
{
    if (text)
    {
        SetWindowTextA(m_window, text);
    }
}

// Only stores the numbers and does not move an open window. CreateMainWindow reads the size, and
// so does InitDirect3D in fullscreen.
void PDXWViewport::SetRect(i32 x, i32 y, i32 width, i32 height)
{
    m_rect[0] = x;
    m_rect[1] = y;
    m_rect[2] = width;
    m_rect[3] = height;
}

void PDXWViewport::BeginFrame()
{
    if (!m_device)
    {
        return;
    }
    // Packs red, green and blue into one word with a zero alpha byte: 255, 128, 0 becomes
    // 0x00FF8000.
    const D3DCOLOR colour = static_cast<D3DCOLOR>(m_clearColor[0]) << 16 |
                            static_cast<D3DCOLOR>(m_clearColor[1]) << 8 | m_clearColor[2];
    m_device->Clear(0, nullptr, m_clearFlags, colour, 1.0f, 0);
    m_device->BeginScene();
}

void PDXWViewport::EndFrame()
{
    if (!m_device)
    {
        return;
    }
    m_device->EndScene();
    if (CheckDevice())
    {
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
        // Alternates between 0 and 1 with each Present call; frames skipped by CheckDevice do not
        // flip it.
        m_presentParity = m_presentParity == 0 ? 1 : 0;
    }
}

// The handle is cleared so that the destructor does not destroy the same window again.
void PDXWViewport::DestroyMainWindow()
{
    DestroyWindow(m_window);
    m_window = nullptr;
}

bool PDXWViewport::CreateMainWindow()
{
    WNDCLASSA wc{};
    wc.style = 0;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = g_instance;
    wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "Viewport";
    // The result is not needed: registering the name a second time fails, but the class from the
    // first time is still there for CreateWindowExA.
    RegisterClassA(&wc);
    // The size is that of the whole window, caption and borders included, so the client area comes
    // out smaller. InitDirect3D therefore measures it in windowed mode.
    m_window = CreateWindowExA(0, "Viewport", m_title.CStr(), kWindowStyle, 0, 0, m_rect[2],
                               m_rect[3], nullptr, nullptr, g_instance, nullptr);
    return m_window != nullptr;
}

// The stencil count only picks between variants of one depth: 24 with 8 gives D24S8, 24 with 0
// gives D24X8. At 32 it is ignored, and a depth not listed, such as 16, gives D16.
D3DFORMAT PDXWViewport::DepthFormat(u32 depthBits, u32 stencilBits)
{
    switch (depthBits)
    {
    case 15:
        return stencilBits == 1 ? D3DFMT_D15S1 : D3DFMT_D16;
    case 24:
        return stencilBits == 8 ? D3DFMT_D24S8 : D3DFMT_D24X8;
    case 32:
        return D3DFMT_D32;
    default:
        return D3DFMT_D16;
    }
}

bool PDXWViewport::InitDirect3D()
{
    // Set before Direct3D is created so that it is in place when CreateDevice receives m_window.
    compat::d3d8::SetWindowResolver(WindowOfHandle);
    m_d3d = Direct3DCreate8(120);
    if (!m_d3d)
    {
        ShowWindow(m_window, SW_HIDE);
        MessageBoxA(nullptr,
                    "Failed to initialize Direct3D, DirectX version 8.1 or higher is Required.",
                    PDX_PRODUCT_TITLE, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    D3DDISPLAYMODE desktop{};
    if (m_d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop) != D3D_OK)
    {
        return false;
    }
    const bool fullscreen = m_fullscreen != 0;
    UINT width = 0, height = 0;
    // In a window, Direct3D 8 needs a back buffer that matches the desktop, so its format is the
    // starting value. Fullscreen replaces it only for 16 or 32 bits; another depth keeps the
    // desktop's.
    D3DFORMAT format = desktop.Format;
    if (fullscreen)
    {
        width = static_cast<UINT>(m_rect[2]);
        height = static_cast<UINT>(m_rect[3]);
        if (m_bitsPerPixel == 16)
        {
            format = D3DFMT_R5G6B5;
        }
        else if (m_bitsPerPixel == 32)
        {
            format = D3DFMT_X8R8G8B8;
        }
    }
    else
    {
        RECT client{};
        GetClientRect(m_window, &client);
        width = static_cast<UINT>(client.right - client.left);
        height = static_cast<UINT>(client.bottom - client.top);
    }
    m_backBufferFormat = format;
    m_present = D3DPRESENT_PARAMETERS{};
    m_present.BackBufferWidth = width;
    m_present.BackBufferHeight = height;
    m_present.BackBufferFormat = format;
    m_present.BackBufferCount = 0;
    m_present.MultiSampleType = D3DMULTISAMPLE_NONE;
    m_present.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_present.hDeviceWindow = nullptr;
    m_present.Windowed = fullscreen ? FALSE : TRUE;
    m_present.EnableAutoDepthStencil = TRUE;
    m_present.AutoDepthStencilFormat = DepthFormat(m_depthBits, m_stencilBits);
    // A windowed device must leave the refresh rate at zero, which the reset of m_present above
    // provides.
    if (fullscreen)
    {
        m_present.FullScreen_RefreshRateInHz = m_refresh;
    }
    m_clearFlags = 3;
    // Hardware vertex processing is tried first. The second call runs only when that fails, and
    // the error branch is reached only when both fail.
    if (m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window,
                            D3DCREATE_HARDWARE_VERTEXPROCESSING, &m_present, &m_device) != D3D_OK &&
        m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window,
                            D3DCREATE_SOFTWARE_VERTEXPROCESSING, &m_present, &m_device) != D3D_OK)
    {
        m_device = nullptr;
        ShowWindow(m_window, SW_HIDE);
        MessageBoxA(nullptr, "Failed to initialize Direct3D, Invalid Display Mode.",
                    PDX_PRODUCT_TITLE, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetRenderState(D3DRS_ZENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    if (fullscreen)
    {
        m_device->ShowCursor(FALSE);
    }
    m_active = 1;
    return true;
}

// A lost device cannot be reset yet, so it only marks the viewport inactive. Once the device
// reports that it can be reset, it is reset, but the answer is still false: the frame just drawn
// is dropped and a later call allows presenting again.
bool PDXWViewport::CheckDevice()
{
    const HRESULT state = m_device->TestCooperativeLevel();
    if (state == D3DERR_DEVICELOST)
    {
        m_active = 0;
        return false;
    }
    if (state == D3DERR_DEVICENOTRESET)
    {
        m_active = 1;
        CheckResult(m_device->Reset(&m_present), "pdxwviewport", 133);
        m_presentParity = 0;
        return false;
    }
    return true;
}

// Static because Windows calls it without an object. Messages already arrive while CreateWindowExA
// runs, before the pointer is set, and those take the default path.
LRESULT PDXWViewport::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!g_windowViewport)
    {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return g_windowViewport->HandleMessage(window, message, wParam, lParam);
}

LRESULT PDXWViewport::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool fullscreen = m_fullscreen != 0;
    switch (message)
    {
    case WM_SIZE:
        m_active = (wParam == SIZE_MINIMIZED || wParam == SIZE_MAXHIDE) ? 0 : 1;
        return 0;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
        return 0;
    case WM_SETFOCUS:
        m_focus = 1;
        return 0;
    case WM_KILLFOCUS:
        m_focus = 0;
        return 0;
    // Only ends the message loop; the window stays until the destructor or DestroyMainWindow, so
    // it does not vanish under a live device.
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    case WM_SETCURSOR:
        if (fullscreen)
        {
            SetCursor(nullptr);
            return 1;
        }
        return 0;
    case WM_NCHITTEST:
        // Reporting each point as client area keeps the caption and borders from starting a drag.
        if (fullscreen)
        {
            return HTCLIENT;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_SYSCOMMAND:
        if (!fullscreen)
        {
            return DefWindowProcA(window, message, wParam, lParam);
        }
        // Neither return value passes the command on to DefWindowProcA, so in fullscreen the
        // system does not move or size the window or switch the monitor off.
        switch (wParam)
        {
        case SC_SIZE:
        case SC_MOVE:
        case SC_MAXIMIZE:
        case SC_KEYMENU:
        case SC_MONITORPOWER:
            return 1;
        default:
            return 0;
        }
    case WM_EXITSIZEMOVE:
        m_active = 1;
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
