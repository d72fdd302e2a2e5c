// A hidden SDL window with a Direct3D 8 device over GL, and reading its back buffer, for
// tests that render headless (SDL_VIDEODRIVER=offscreen).
#pragma once

#include <d3d8/d3d8.h>
#include <d3d8/d3d8gl.h>
#include <win32/sdlwindow.h>

#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace qxtest
{
struct Rgba
{
    int r, g, b, a;
};

class GlDeviceWindow
{
public:
    GlDeviceWindow() = default;
    GlDeviceWindow(const GlDeviceWindow&) = delete;
    GlDeviceWindow& operator=(const GlDeviceWindow&) = delete;
    ~GlDeviceWindow()
    {
        if (device)
        {
            device->Release();
        }
        if (d3d)
        {
            d3d->Release();
        }
        if (window)
        {
            SDL_DestroyWindow(window);
        }
        if (m_sdl)
        {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    bool Open(UINT width, UINT height, D3DFORMAT depth = D3DFMT_D24S8)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        m_sdl = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!m_sdl)
        {
            return false;
        }
        compat::RequestViewportVisual(); // the visual the game's window asks for
        window = SDL_CreateWindow("Viewport", 0, 0, static_cast<int>(width),
                                  static_cast<int>(height), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        d3d = window ? Direct3DCreate8(D3D_SDK_VERSION) : nullptr;
        if (!d3d)
        {
            return false;
        }
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = width;
        pp.BackBufferHeight = height;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = depth;
        return d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, Hwnd(),
                                 D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device) == D3D_OK;
    }

    HWND Hwnd() const { return reinterpret_cast<HWND>(window); }

    bool Read() { return compat::d3d8::ReadBackBuffer(device, m_pixels, m_width, m_height); }

    Rgba At(UINT x, UINT y) const
    {
        const std::uint8_t* p = m_pixels.data() + (static_cast<size_t>(y) * m_width + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    static bool Near(Rgba got, Rgba want, int tolerance = 3)
    {
        return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
               std::abs(got.b - want.b) <= tolerance;
    }

    SDL_Window* window = nullptr;
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;

private:
    bool m_sdl = false;
    std::vector<std::uint8_t> m_pixels;
    UINT m_width = 0;
    UINT m_height = 0;
};

// The pixels Direct3D fills for a rectangle: columns x0 to x1 - 1, rows y0 to y1 - 1.
struct ScreenRect
{
    int x0, y0, x1, y1;
};

// Samples the edges of a drawn rectangle: its first and last rows and columns must be
// covered and the rows and columns just outside them not, at both ends and the middle of
// each side (samples off the screen are skipped). covered(x, y) tells whether a pixel shows
// what was drawn. One line for each wrong sample; empty when all are right.
template <class Covered>
std::string EdgeFaults(ScreenRect r, int width, int height, Covered covered)
{
    std::set<std::tuple<int, int, bool>> samples;
    auto check = [&](int x, int y, bool want)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
        {
            samples.insert({y, x, want});
        }
    };
    const int xs[3] = {r.x0, (r.x0 + r.x1 - 1) / 2, r.x1 - 1};
    const int ys[3] = {r.y0, (r.y0 + r.y1 - 1) / 2, r.y1 - 1};
    for (int y : ys)
    {
        check(r.x0, y, true);
        check(r.x0 - 1, y, false);
        check(r.x1 - 1, y, true);
        check(r.x1, y, false);
    }
    for (int x : xs)
    {
        check(x, r.y0, true);
        check(x, r.y0 - 1, false);
        check(x, r.y1 - 1, true);
        check(x, r.y1, false);
    }
    std::ostringstream out;
    for (const auto& [y, x, want] : samples)
    {
        if (covered(x, y) != want)
        {
            out << "(" << x << ", " << y << ") " << (want ? "not covered" : "covered") << "; ";
        }
    }
    return out.str();
}
} // namespace qxtest

inline std::ostream& operator<<(std::ostream& out, const qxtest::Rgba& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
