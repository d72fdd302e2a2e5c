// Window classes and windows over SDL2 windows, the default window procedure and cursors.
#include "internal.h"

#include <win32/sdlwindow.h>

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace
{

// Keeps window classes and windows in one process-wide registry and backs each window with an SDL
// window. RegisterClassA stores a class, CreateWindowExA copies what it needs from that class into
// a new window, and DestroyWindow takes the window out of the registry before freeing it. Handles
// are looked up through LiveWindow before their fields are used, so a null or unregistered handle
// makes a call fail early. The registry's mutex guards the two lists and the active and focus
// windows, and it is released before messages are sent, since window procedures call back into
// these functions.
struct WindowClass
{
    std::string name;
    WNDPROC proc;
    HINSTANCE instance;
    HICON icon;
    HCURSOR cursor;
};

struct Registry
{
    // Recursive because SdlWindowOf holds it while calling LiveWindow, which locks it again.
    std::recursive_mutex mutex;
    std::vector<WindowClass> classes;
    std::vector<HWND__*> windows;
    HWND active = nullptr;
    HWND focus = nullptr;
    HCURSOR cursor = nullptr;
    // Tells "SetCursor was not called yet", which leaves the cursor visible, from SetCursor(null),
    // which hides it.
    bool cursorSet = false;
    int cursorCount = 0;
};

Registry& Reg()
{
    static Registry* r = new Registry; // never destroyed: windows may outlive static teardown
    return *r;
}

// Distinct addresses stand for the stock icon, cursor and objects.
char g_iconToken;
char g_cursorToken;
char g_stockTokens[20];

// The caller must hold the registry's mutex for as long as it uses the result: the pointer leads
// into the vector, and adding or erasing a class can invalidate it.
WindowClass* FindClass(const char* name)
{
    for (WindowClass& c : Reg().classes)
        if (strcasecmp(c.name.c_str(), name) == 0)
            return &c;
    return nullptr;
}

// Visibility needs both a display count of at least 0 and a cursor that was not set to null. Two
// ShowCursor(FALSE) calls from 0 give -2, so two ShowCursor(TRUE) calls are needed before it shows
// again. Until SDL's video runs, the state is just recorded.
void ApplyCursor()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    Registry& r = Reg();
    bool visible = r.cursorCount >= 0 && (!r.cursorSet || r.cursor != nullptr);
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// Starts the SDL video and event subsystems once and asks for the viewport's visual;
// attributes set afterwards (before the window is created) win.
bool InitVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    compat::RequestViewportVisual();
    return true;
}

} // namespace

namespace compat
{

// SDL keeps these attributes globally and reads them when a window is created, so a window that
// already exists is not affected.
void RequestViewportVisual()
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

bool IsHeadlessVideoDriver(const char* name)
{
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 ||
                    std::strcmp(name, "evdev") == 0);
}

bool VideoFellBackToHeadless()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    // A null driver name is not headless, so this return also keeps null away from strlen below.
    if (!IsHeadlessVideoDriver(driver))
        return false;
    // SDL_VIDEODRIVER may name several drivers, separated by commas.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const size_t length = std::strlen(driver);
    // Looks for the running driver as a whole entry of the list. With "dummy" running, "x11,dummy"
    // matches at its second entry and gives false, while "x11" or no hint at all gives true.
    for (const char* p = asked; p && *p;)
    {
        const char* end = std::strchr(p, ',');
        const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (n == length && strncasecmp(p, driver, n) == 0)
            return false;
        p = end ? end + 1 : nullptr;
    }
    return true;
}

// The lock is held until the field has been read, so another thread cannot unregister and free the
// window in between.
SDL_Window* SdlWindowOf(HWND window)
{
    std::lock_guard lock(Reg().mutex);
    HWND__* w = detail::LiveWindow(window);
    return w ? w->sdl : nullptr;
}

HWND WindowOfSdlId(unsigned int windowId)
{
    return detail::WindowOfSdl(windowId);
}

bool SetFullscreen(HWND window, bool fullscreen, int width, int height, int refresh,
                   int bitsPerPixel)
{
    SDL_Window* sdl = SdlWindowOf(window);
    if (!sdl)
        return false;
    if (!fullscreen)
        return SDL_SetWindowFullscreen(sdl, 0) == 0;
    int display = SDL_GetWindowDisplayIndex(sdl);
    // If SDL cannot tell which display holds the window, the first one is used.
    if (display < 0)
        display = 0;
    SDL_DisplayMode want{};
    want.w = width;
    want.h = height;
    want.refresh_rate = refresh;
    want.format = bitsPerPixel == 16 ? SDL_PIXELFORMAT_RGB565 : 0;
    SDL_DisplayMode got{};
    if (!SDL_GetClosestDisplayMode(display, &want, &got))
    {
        // A failed search is repeated without a pixel format, which makes RGB565 a wish and not a
        // condition.
        want.format = 0;
        if (!SDL_GetClosestDisplayMode(display, &want, &got))
            return false;
    }
    // The mode has to be set before the switch below, because SDL enters full screen with the mode
    // stored on the window.
    if (SDL_SetWindowDisplayMode(sdl, &got) != 0)
        return false;
    SDL_SetWindowSize(sdl, width, height);
    return SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN) == 0;
}

namespace detail
{

// Compares the handle with the registered addresses and does not dereference it, so a handle whose
// window was freed gives null. The lock ends on return, so the result holds only until the window
// is destroyed.
HWND__* LiveWindow(HWND window)
{
    if (!window)
        return nullptr;
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = std::find(r.windows.begin(), r.windows.end(), window);
    return it == r.windows.end() ? nullptr : *it;
}

HWND WindowOfSdl(Uint32 windowId)
{
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    // A window being destroyed is passed over, so SDL events no longer find it once its WM_DESTROY
    // is under way.
    for (HWND__* w : r.windows)
        if (w->sdlId == windowId && !w->destroying)
            return w;
    return nullptr;
}

void ForEachWindow(void (*fn)(HWND, void*), void* context)
{
    // The callback may create or destroy windows, which would upset a loop over the list itself.
    // It therefore runs over a copy without the lock, and each window is checked again just before
    // its turn.
    std::vector<HWND__*> copy;
    {
        std::lock_guard lock(Reg().mutex);
        copy = Reg().windows;
    }
    for (HWND__* w : copy)
        if (LiveWindow(w))
            fn(w, context);
}

void NoteFocus(HWND window, bool gained)
{
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    if (gained)
    {
        r.active = window;
        r.focus = window;
    }
    else
    {
        // A loss clears only what still belongs to this window. If B gained the focus before A's
        // loss is noted, B keeps it.
        if (r.active == window)
            r.active = nullptr;
        if (r.focus == window)
            r.focus = nullptr;
    }
}

} // namespace detail
} // namespace compat

using compat::detail::LiveWindow;

ATOM RegisterClassA(const WNDCLASSA* wndClass)
{
    if (!wndClass || !wndClass->lpszClassName || !wndClass->lpfnWndProc)
        return 0;
    // The result is not checked: a class can be registered without video, and CreateWindowExA
    // tries again and fails there if it must.
    InitVideo();
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    if (FindClass(wndClass->lpszClassName))
        return 0;
    r.classes.push_back({wndClass->lpszClassName, wndClass->lpfnWndProc, wndClass->hInstance,
                         wndClass->hIcon, wndClass->hCursor});
    return static_cast<ATOM>(0xC000 + r.classes.size() - 1);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    if (!className)
        return FALSE;
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    // A class stays registered while a window made from it exists.
    for (HWND__* w : r.windows)
        if (strcasecmp(w->className.c_str(), className) == 0)
            return FALSE;
    auto it = std::find_if(r.classes.begin(), r.classes.end(),
                           [&](const WindowClass& c)
                           { return strcasecmp(c.name.c_str(), className) == 0; });
    if (it == r.classes.end())
        return FALSE;
    r.classes.erase(it);
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU menu, HINSTANCE instance, LPVOID)
{
    // Each window is a top-level SDL window, so child windows are refused.
    if (!className || (style & WS_CHILD) != 0)
        return nullptr;
    auto w = std::make_unique<HWND__>();
    {
        std::lock_guard lock(Reg().mutex);
        const WindowClass* c = FindClass(className);
        if (!c)
            return nullptr;
        // Copied because the class pointer is good only under the lock; later changes to the class
        // list do not touch the window.
        w->proc = c->proc;
        w->className = c->name;
        w->cursor = c->cursor;
    }
    if (!InitVideo())
        return nullptr;

    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= (style & WS_VISIBLE) ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    // A popup loses its frame only when no caption bit is set.
    if ((style & WS_POPUP) && (style & WS_CAPTION) == 0)
        flags |= SDL_WINDOW_BORDERLESS;
    if (style & WS_MINIMIZE)
        flags |= SDL_WINDOW_MINIMIZED;
    // As on Windows, x alone decides whether the position is left to the system, and width alone
    // whether the default size applies: a default width gives 640 x 480 whatever the height says.
    // Other sizes are raised to at least 1.
    int px = x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : x;
    int py = x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : y;
    int pw = width == CW_USEDEFAULT ? 640 : std::max(width, 1);
    int ph = width == CW_USEDEFAULT ? 480 : std::max(height, 1);
    w->sdl = SDL_CreateWindow(windowName ? windowName : "", px, py, pw, ph, flags);
    if (!w->sdl)
        return nullptr;
    w->sdlId = SDL_GetWindowID(w->sdl);
    w->style = style;
    w->exStyle = exStyle;
    w->instance = instance;
    w->id = reinterpret_cast<LONG_PTR>(menu);

    // From here the registry holds the window and DestroyWindow frees it. It is registered before
    // WM_CREATE so that calls the procedure makes on its own handle succeed.
    HWND handle = w.release();
    {
        std::lock_guard lock(Reg().mutex);
        Reg().windows.push_back(handle);
    }
    // A procedure refuses the window by answering -1 to WM_CREATE; it then receives WM_DESTROY as
    // well.
    if (SendMessageA(handle, WM_CREATE, 0, 0) == -1)
    {
        DestroyWindow(handle);
        return nullptr;
    }
    return handle;
}

// The order matters. The flag comes first, so a nested call from the WM_DESTROY handler returns
// FALSE instead of freeing the window twice. The window stays registered during that message so
// that its procedure can still use the handle, and is freed only after it has left the registry.
BOOL DestroyWindow(HWND window)
{
    HWND__* w = LiveWindow(window);
    if (!w || w->destroying)
        return FALSE;
    w->destroying = true;
    SendMessageA(window, WM_DESTROY, 0, 0);
    Registry& r = Reg();
    {
        std::lock_guard lock(r.mutex);
        r.windows.erase(std::find(r.windows.begin(), r.windows.end(), w));
        if (r.active == window)
            r.active = nullptr;
        if (r.focus == window)
            r.focus = nullptr;
    }
    // Messages still queued must go before the memory does, since a later window may be given the
    // same address.
    compat::detail::DropMessagesOf(window);
    SDL_DestroyWindow(w->sdl);
    delete w;
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    return LiveWindow(window) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    HWND__* w = LiveWindow(window);
    return w && (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_SHOWN) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window)
{
    HWND__* w = LiveWindow(window);
    return w && (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_MINIMIZED) ? TRUE : FALSE;
}

// Returns whether the window was visible before, not whether the call worked, so FALSE is the
// normal answer when a hidden window is first shown.
BOOL ShowWindow(HWND window, int command)
{
    HWND__* w = LiveWindow(window);
    if (!w)
        return FALSE;
    BOOL wasVisible = (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_SHOWN) ? TRUE : FALSE;
    switch (command)
    {
    case SW_HIDE:
        SDL_HideWindow(w->sdl);
        w->style &= ~WS_VISIBLE;
        return wasVisible;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        // Shown first, because minimizing alone does not make a hidden window visible; maximizing
        // and restoring below do the same.
        SDL_ShowWindow(w->sdl);
        SDL_MinimizeWindow(w->sdl);
        break;
    case SW_SHOWMAXIMIZED:
        SDL_ShowWindow(w->sdl);
        SDL_MaximizeWindow(w->sdl);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        SDL_ShowWindow(w->sdl);
        SDL_RestoreWindow(w->sdl);
        break;
    default:
        SDL_ShowWindow(w->sdl);
        break;
    }
    // Keeps the stored style in step with SDL, as GetWindowLongPtrA reports the stored one.
    w->style |= WS_VISIBLE;
    return wasVisible;
}

BOOL UpdateWindow(HWND window)
{
    return LiveWindow(window) ? TRUE : FALSE;
}

// Nothing is marked for repainting; the call just checks the handle, and null, which means every
// window on Windows, is accepted.
BOOL InvalidateRect(HWND window, const RECT*, BOOL)
{
    return !window || LiveWindow(window) ? TRUE : FALSE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    HWND__* w = LiveWindow(window);
    if (!w || !rect)
        return FALSE;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(w->sdl, &width, &height);
    *rect = {0, 0, width, height};
    return TRUE;
}

// Right and bottom lie one past the last pixel: a 640 x 480 window at 100, 50 gives 100, 50, 740,
// 530.
BOOL GetWindowRect(HWND window, RECT* rect)
{
    HWND__* w = LiveWindow(window);
    if (!w || !rect)
        return FALSE;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(w->sdl, &x, &y);
    SDL_GetWindowSize(w->sdl, &width, &height);
    *rect = {x, y, x + width, y + height};
    return TRUE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    HWND__* w = LiveWindow(window);
    if (!w)
        return FALSE;
    SDL_SetWindowTitle(w->sdl, text ? text : "");
    return TRUE;
}

int GetWindowTextA(HWND window, LPSTR text, int maxCount)
{
    HWND__* w = LiveWindow(window);
    if (!w || !text || maxCount <= 0)
        return 0;
    const char* title = SDL_GetWindowTitle(w->sdl);
    // maxCount includes the terminator: the title "Arena" with maxCount 4 is cut to "Are" and the
    // result is 3.
    std::size_t n = std::min(std::strlen(title), static_cast<std::size_t>(maxCount - 1));
    std::memcpy(text, title, n);
    text[n] = '\0';
    return static_cast<int>(n);
}

// 0 can be a stored value as well as the answer for a dead handle or an unknown index.
LONG_PTR GetWindowLongPtrA(HWND window, int index)
{
    HWND__* w = LiveWindow(window);
    if (!w)
        return 0;
    switch (index)
    {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_ID:
        return w->id;
    case GWL_STYLE:
        return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA:
        return w->userData;
    default:
        return 0;
    }
}

// Returns the value held before the change. The instance cannot be changed here and gives 0, and a
// null procedure is ignored so that the window keeps a usable one. New style bits are only stored;
// the SDL window keeps its look.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    HWND__* w = LiveWindow(window);
    if (!w)
        return 0;
    LONG_PTR previous = GetWindowLongPtrA(window, index);
    switch (index)
    {
    case GWLP_WNDPROC:
        if (value)
            w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWL_ID:
        w->id = value;
        break;
    case GWL_STYLE:
        w->style = static_cast<DWORD>(value);
        break;
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        break;
    case GWLP_USERDATA:
        w->userData = value;
        break;
    default:
        return 0;
    }
    return previous;
}

// A 32-bit word cannot hold a procedure or instance address here.
LONG GetWindowLongA(HWND window, int index)
{
    if (index == GWLP_WNDPROC || index == GWLP_HINSTANCE)
        return 0;
    return static_cast<LONG>(GetWindowLongPtrA(window, index));
}

LONG SetWindowLongA(HWND window, int index, LONG value)
{
    if (index == GWLP_WNDPROC || index == GWLP_HINSTANCE)
        return 0;
    return static_cast<LONG>(SetWindowLongPtrA(window, index, value));
}

// Only records the window, or none for null; SetForegroundWindow is the call that also raises it.
HWND SetActiveWindow(HWND window)
{
    if (window && !LiveWindow(window))
        return nullptr;
    std::lock_guard lock(Reg().mutex);
    HWND previous = Reg().active;
    Reg().active = window;
    return previous;
}

HWND GetActiveWindow()
{
    std::lock_guard lock(Reg().mutex);
    return Reg().active;
}

BOOL SetForegroundWindow(HWND window)
{
    HWND__* w = LiveWindow(window);
    if (!w)
        return FALSE;
    SDL_RaiseWindow(w->sdl);
    SetActiveWindow(window);
    return TRUE;
}

HWND SetFocus(HWND window)
{
    if (window && !LiveWindow(window))
        return nullptr;
    HWND previous;
    {
        std::lock_guard lock(Reg().mutex);
        previous = Reg().focus;
        Reg().focus = window;
    }
    // The new focus is already stored and the lock released, so a handler that calls GetFocus sees
    // the new window. The loser is told before the gainer, and setting the same window again sends
    // nothing.
    if (previous != window)
    {
        if (LiveWindow(previous))
            SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
        if (window)
            SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return previous;
}

HWND GetFocus()
{
    std::lock_guard lock(Reg().mutex);
    return Reg().focus;
}

// Closing passes through several messages: Alt+F4 sends WM_SYSCOMMAND, that sends WM_CLOSE, and
// WM_CLOSE destroys the window. Each is sent to the window rather than handled directly, so its
// own procedure can step in at any stage.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND__* w = LiveWindow(window);
    if (!w)
        return 0;
    switch (message)
    {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command internally, so they are masked off: 0xF063
        // is treated as 0xF060.
        switch (wParam & 0xFFF0)
        {
        case SC_CLOSE:
            SendMessageA(window, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            SDL_MinimizeWindow(w->sdl);
            break;
        case SC_MAXIMIZE:
            SDL_MaximizeWindow(w->sdl);
            break;
        case SC_RESTORE:
            SDL_RestoreWindow(w->sdl);
            break;
        default:
            break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 of lParam is set while Alt is held down.
        if (wParam == VK_F4 && (lParam & (1 << 29)) != 0)
            SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_SETCURSOR:
        // The low word carries the hit-test result; outside the client area FALSE leaves the
        // cursor alone.
        if (LOWORD(lParam) == HTCLIENT)
        {
            SetCursor(w->cursor);
            return TRUE;
        }
        return FALSE;
    default:
        return 0;
    }
}

LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(window, message, wParam, lParam) : 0;
}

HICON LoadIconA(HINSTANCE, LPCSTR)
{
    return reinterpret_cast<HICON>(&g_iconToken);
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR)
{
    return reinterpret_cast<HCURSOR>(&g_cursorToken);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    Registry& r = Reg();
    HCURSOR previous;
    {
        std::lock_guard lock(r.mutex);
        // Before the first call the default cursor is reported, not null, so a caller that later
        // restores the returned value does not hide the cursor.
        previous = r.cursorSet ? r.cursor : reinterpret_cast<HCURSOR>(&g_cursorToken);
        r.cursor = cursor;
        r.cursorSet = true;
    }
    ApplyCursor();
    return previous;
}

// Returns the new count, which callers can use to repeat the call until it drops below 0 or climbs
// back to 0.
int ShowCursor(BOOL show)
{
    Registry& r = Reg();
    int count;
    {
        std::lock_guard lock(r.mutex);
        r.cursorCount += show ? 1 : -1;
        count = r.cursorCount;
    }
    ApplyCursor();
    return count;
}

HGDIOBJ GetStockObject(int object)
{
    // The tokens are single bytes, so sizeof is also their number, and 0 to 19 are valid.
    if (object < 0 || object >= static_cast<int>(sizeof g_stockTokens))
        return nullptr;
    return &g_stockTokens[object];
}
