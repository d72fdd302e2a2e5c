// State shared by the window and message-queue sources of the Win32 layer (not installed).
#pragma once

#include <win32/winuser.h>

#include <SDL.h>

#include <string>

// The record behind a window handle.
struct HWND__
{
    SDL_Window* sdl = nullptr;
    Uint32 sdlId = 0;
    WNDPROC proc = nullptr;
    std::string className;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    HINSTANCE instance = nullptr;
    HCURSOR cursor = nullptr;
    bool destroying = false;
};

namespace compat::detail
{

// The live window of a handle, or null for a handle that is not (or no longer) a window.
HWND__* LiveWindow(HWND window);
HWND WindowOfSdl(Uint32 windowId);
// Every live window, in creation order.
void ForEachWindow(void (*fn)(HWND, void*), void* context);

// Drops the queued messages of a window that is being destroyed.
void DropMessagesOf(HWND window);
// Records the keyboard focus and active window that SDL reports.
void NoteFocus(HWND window, bool gained);

} // namespace compat::detail
