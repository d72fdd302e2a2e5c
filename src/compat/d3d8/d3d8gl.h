// Links between the OpenGL-backed Direct3D 8 device and the rest of our Linux layer:
// how a window handle names an SDL window, and reading back the rendered picture.
#pragma once

#include <d3d8/d3d8.h>

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace compat::d3d8
{
// The window layer installs the mapping from its window handles to SDL windows. Without
// one, a handle is taken to be the SDL_Window pointer itself.
using WindowResolver = SDL_Window* (*)(HWND window);
void SetWindowResolver(WindowResolver resolver);
SDL_Window* ResolveWindow(HWND window);

// The back buffer of a device made by Direct3DCreate8, as RGBA bytes, top row first.
// False for any other device. Where frames are drawn straight into the window, a read after
// Present finds what the window system kept of it (a headless window keeps the frame).
bool ReadBackBuffer(IDirect3DDevice8* device, std::vector<std::uint8_t>& rgba, UINT& width,
                    UINT& height);
} // namespace compat::d3d8
