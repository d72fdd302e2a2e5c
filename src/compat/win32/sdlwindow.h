// Bridge from our Win32 windows to SDL2 for the Direct3D, input and movie layers: the SDL
// window behind a window handle, and full-screen switching at a display mode.
#pragma once

#include <win32/windef.h>

struct SDL_Window;

namespace compat
{

// SDL's video drivers that run without a display: offscreen, dummy, evdev.
bool IsHeadlessVideoDriver(const char* name);

// True while SDL's video runs on a driver without a display that SDL_VIDEODRIVER did not ask
// for: SDL fell back to it because no display could be reached.
bool VideoFellBackToHeadless();

// Asks SDL for the visual every Direct3D window is made with: RGBA8, depth 24, stencil 8,
// double-buffered. Call after SDL's video starts and before the window is created.
void RequestViewportVisual();

// The SDL window (created with SDL_WINDOW_OPENGL) of a live window handle, else null.
SDL_Window* SdlWindowOf(HWND window);

// The window handle of an SDL window id, else null.
HWND WindowOfSdlId(unsigned int windowId);

// Full screen at the display mode closest to width x height at refresh Hz (0: any) and bits
// per pixel (16 asks for RGB565, anything else for the desktop's format), or back to a window.
// False when no display mode fits or SDL refuses.
bool SetFullscreen(HWND window, bool fullscreen, int width, int height, int refresh,
                   int bitsPerPixel);

} // namespace compat
