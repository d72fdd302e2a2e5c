// The thread message queue and the translation of SDL events into window messages.
//
// SDL events are drained on every PeekMessageA/GetMessageA with SDL_PollEvent; the input layer
// sees them earlier through its event watch, so nothing it needs is lost here. An empty queue
// is waited on without a time-out: in SDL's wait on the display connection, or on the queue
// itself when no display driver can deliver events.
#include "internal.h"

#include <win32/mmsystem.h>
#include <win32/sdlwindow.h>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace
{

// The single queue behind the post, peek and wait functions. The mutex guards the message list,
// both quit fields and sdlWaiting; it is not recursive, so no window procedure or SDL call that
// may come back here runs while it is held.
struct Queue
{
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<MSG> messages;
    // Quitting is a flag, not a queued message: Take makes WM_QUIT from it once no queued message
    // matches, so messages posted earlier are not cut off.
    bool quit = false;
    int quitCode = 0;
    // A thread is in SDL's wait, which only an SDL event ends.
    bool sdlWaiting = false;
};

Queue& Q()
{
    static Queue* q = new Queue; // never destroyed: messages may be posted during teardown
    return *q;
}

// The handle value -1, which selects messages posted without a window; a null handle selects all
// messages.
const HWND kThreadOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

// The SDL event that ends SDL's wait when a message is posted; nothing translates it.
Uint32 WakeEventType()
{
    // Registered once, on first use, and kept in the static. SDL returns the highest Uint32 value
    // when no event type is left, which WakeSdlWait tests for.
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

void WakeSdlWait()
{
    // The event carries no data. Its arrival ends SDL_WaitEvent, and the next pump takes it out
    // through the default case of TranslateEvent.
    SDL_Event e{};
    e.type = WakeEventType();
    if (e.type != static_cast<Uint32>(-1))
        SDL_PushEvent(&e);
}

// Whoever posts wakes a waiting thread.
void Notify(bool sdlWaiting)
{
    // Called after the mutex is released: SDL_PushEvent runs event filters and watches, and one
    // that posted a message would otherwise lock the same mutex twice. The condition variable
    // serves waits without a display, the SDL event those inside SDL.
    Q().posted.notify_all();
    if (sdlWaiting)
        WakeSdlWait();
}

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG m{window, message, wParam, lParam, timeGetTime(), {0, 0}};
    bool sdlWaiting = false;
    {
        // The message is added and sdlWaiting read under one lock. WaitForInput tests the queue
        // and sets the flag under the same lock, so either it sees this message or this call sees
        // the flag.
        std::lock_guard lock(Q().mutex);
        Q().messages.push_back(m);
        sdlWaiting = Q().sdlWaiting;
    }
    Notify(sdlWaiting);
}

// Mouse moves are merged as Windows does, so that a burst of motion is one message.
void PostMouseMove(HWND window, WPARAM keys, LPARAM position)
{
    {
        // The extra scope releases the mutex before Post takes it again.
        std::lock_guard lock(Q().mutex);
        auto& msgs = Q().messages;
        // Only the newest message is a candidate, so a click between two moves keeps them apart
        // and in order. A merge needs no wake-up, since the queue was not empty.
        if (!msgs.empty() && msgs.back().hwnd == window && msgs.back().message == WM_MOUSEMOVE)
        {
            msgs.back().wParam = keys;
            msgs.back().lParam = position;
            msgs.back().time = timeGetTime();
            return;
        }
    }
    Post(window, WM_MOUSEMOVE, keys, position);
}

bool Matches(const MSG& m, HWND window, UINT filterMin, UINT filterMax)
{
    // kThreadOnly takes only messages without a window, a null window takes everything, and
    // another handle takes just its own messages.
    if (window == kThreadOnly)
    {
        if (m.hwnd != nullptr)
            return false;
    }
    else if (window != nullptr && m.hwnd != window)
        return false;
    // Zero for both limits means no filter; otherwise the range includes both ends.
    if (filterMin == 0 && filterMax == 0)
        return true;
    return m.message >= filterMin && m.message <= filterMax;
}

// Looks for a waiting message so that close requests do not pile up; the window must match
// exactly.
bool HasQueued(HWND window, UINT message)
{
    std::lock_guard lock(Q().mutex);
    for (const MSG& m : Q().messages)
        if (m.hwnd == window && m.message == message)
            return true;
    return false;
}

LPARAM SizeOf(HWND window)
{
    RECT r{};
    GetClientRect(window, &r);
    // A client rectangle starts at 0,0, so right and bottom are the width and height that WM_SIZE
    // carries.
    return MAKELPARAM(r.right, r.bottom);
}

// Takes the character of the active layout first and the physical position second. On a French
// keyboard the key marked A reports 'a' and gives 'A', while the first digit key reports '&' and
// becomes '1' through its scancode. A result of 0 means the key has no code here.
UINT VirtualKey(const SDL_Keysym& key)
{
    SDL_Keycode k = key.sym;
    if (k >= 'a' && k <= 'z')
        return static_cast<UINT>('A' + (k - 'a'));
    if (k >= '0' && k <= '9')
        return static_cast<UINT>(k);
    // Reached when the layout gives neither a Latin letter nor a digit, as with Cyrillic; the key
    // then counts by its place on a US keyboard.
    const SDL_Scancode sc = key.scancode;
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<UINT>('A' + (sc - SDL_SCANCODE_A));
    // SDL numbers 1 to 9 in a row and puts 0 after 9, so 0 is handled in the switch; the keypad
    // digits are split the same way.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<UINT>('1' + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return VK_F1 + static_cast<UINT>(sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return VK_NUMPAD0 + 1 + static_cast<UINT>(sc - SDL_SCANCODE_KP_1);
    switch (sc)
    {
    case SDL_SCANCODE_0:
        return '0';
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
        return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
        return VK_BACK;
    case SDL_SCANCODE_TAB:
        return VK_TAB;
    case SDL_SCANCODE_SPACE:
        return VK_SPACE;
    case SDL_SCANCODE_MINUS:
        return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS:
        return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET:
        return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET:
        return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH:
        return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON:
        return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE:
        return VK_OEM_7;
    case SDL_SCANCODE_GRAVE:
        return VK_OEM_3;
    case SDL_SCANCODE_COMMA:
        return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD:
        return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH:
        return VK_OEM_2;
    case SDL_SCANCODE_CAPSLOCK:
        return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN:
        return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK:
        return VK_SCROLL;
    case SDL_SCANCODE_PAUSE:
        return VK_PAUSE;
    case SDL_SCANCODE_INSERT:
        return VK_INSERT;
    case SDL_SCANCODE_HOME:
        return VK_HOME;
    case SDL_SCANCODE_PAGEUP:
        return VK_PRIOR;
    case SDL_SCANCODE_DELETE:
        return VK_DELETE;
    case SDL_SCANCODE_END:
        return VK_END;
    case SDL_SCANCODE_PAGEDOWN:
        return VK_NEXT;
    case SDL_SCANCODE_RIGHT:
        return VK_RIGHT;
    case SDL_SCANCODE_LEFT:
        return VK_LEFT;
    case SDL_SCANCODE_DOWN:
        return VK_DOWN;
    case SDL_SCANCODE_UP:
        return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE:
        return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS:
        return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS:
        return VK_ADD;
    case SDL_SCANCODE_KP_0:
        return VK_NUMPAD0;
    case SDL_SCANCODE_KP_PERIOD:
        return VK_DECIMAL;
    case SDL_SCANCODE_APPLICATION:
        return VK_APPS;
    // Left and right Ctrl, Shift and Alt each share one code, as in the WM_KEYDOWN messages of
    // Windows.
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        return VK_CONTROL;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return VK_SHIFT;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
        return VK_MENU;
    case SDL_SCANCODE_LGUI:
        return VK_LWIN;
    case SDL_SCANCODE_RGUI:
        return VK_RWIN;
    default:
        return 0;
    }
}

void TranslateKey(const SDL_KeyboardEvent& e)
{
    HWND window = compat::detail::WindowOfSdl(e.windowID);
    // An event without a known window goes to the window that has the focus; with no such window
    // it is dropped.
    if (!window)
        window = GetFocus();
    UINT vk = VirtualKey(e.keysym);
    if (!window || vk == 0)
        return;
    bool down = e.type == SDL_KEYDOWN;
    // The Alt key itself counts as held even when the modifier state no longer shows it, so its
    // release is still sent as WM_SYSKEYUP.
    bool alt = (e.keysym.mod & KMOD_ALT) != 0 || vk == VK_MENU;
    // Windows sends F10 as a system key even without Alt; the context bit is then left clear.
    bool sys = alt || vk == VK_F10;
    UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count 1, scan code, context (Alt held), previous state, transition.
    DWORD bits = 1u | ((static_cast<DWORD>(e.keysym.scancode) & 0xFFu) << 16);
    if (alt)
        bits |= 1u << 29;
    // The previous-state bit is set for repeats and for releases, as the key was down before both.
    // With scancode 4, the first press gives 0x00040001, a repeat 0x40040001 and the release
    // 0xC0040001.
    if (!down || e.repeat)
        bits |= 1u << 30;
    if (!down)
        bits |= 1u << 31;
    Post(window, message, vk, static_cast<LPARAM>(bits));
}

// Builds the MK_ flags from an SDL button mask given by the caller and the Shift and Ctrl state at
// the time of translation.
WPARAM MouseKeys(Uint32 buttons)
{
    WPARAM keys = 0;
    if (buttons & SDL_BUTTON_LMASK)
        keys |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK)
        keys |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK)
        keys |= MK_MBUTTON;
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT)
        keys |= MK_SHIFT;
    if (mod & KMOD_CTRL)
        keys |= MK_CONTROL;
    return keys;
}

void TranslateWindowEvent(const SDL_WindowEvent& e)
{
    HWND window = compat::detail::WindowOfSdl(e.windowID);
    // Events for an SDL window without a live handle are ignored.
    if (!window)
        return;
    switch (e.event)
    {
    // These two events carry no size, so the client area is asked for it; SIZE_CHANGED brings its
    // own in data1 and data2.
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
        Post(window, WM_SIZE, SIZE_RESTORED, SizeOf(window));
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // A minimized window has already been told SIZE_MINIMIZED; SIZE_RESTORED now would say
        // that it is back on screen.
        if (!IsIconic(window))
            Post(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(e.data1, e.data2));
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        // An unmapped window (another desktop, or on the way to an icon) draws nothing.
        Post(window, WM_SIZE, SIZE_MAXHIDE, 0);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        Post(window, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        Post(window, WM_SIZE, SIZE_MAXIMIZED, SizeOf(window));
        break;
    case SDL_WINDOWEVENT_MOVED:
        Post(window, WM_MOVE, 0, MAKELPARAM(e.data1, e.data2));
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // The focus is recorded before the messages are posted, so it is up to date by the time a
        // window procedure handles them. The loss branch keeps the same order.
        compat::detail::NoteFocus(window, true);
        Post(window, WM_ACTIVATEAPP, TRUE, 0);
        Post(window, WM_ACTIVATE, WA_ACTIVE, 0);
        Post(window, WM_SETFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        compat::detail::NoteFocus(window, false);
        Post(window, WM_ACTIVATE, WA_INACTIVE, 0);
        Post(window, WM_ACTIVATEAPP, FALSE, 0);
        Post(window, WM_KILLFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        // Closing the last window makes SDL send both this event and SDL_QUIT; the test keeps the
        // two from queueing WM_CLOSE twice.
        if (!HasQueued(window, WM_CLOSE))
            Post(window, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

// ForEachWindow takes a plain function pointer, so the result comes back through the context,
// which must point to a bool.
void CloseWindowOnQuit(HWND window, void* anyWindow)
{
    *static_cast<bool*>(anyWindow) = true;
    if (!HasQueued(window, WM_CLOSE))
        Post(window, WM_CLOSE, 0, 0);
}

void TranslateEvent(const SDL_Event& e)
{
    switch (e.type)
    {
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(e.window);
        break;
    case SDL_QUIT:
    {
        // A quit request becomes WM_CLOSE for each live window, which lets the window procedure
        // decide. Only when there is none is the quit flag set directly.
        bool anyWindow = false;
        compat::detail::ForEachWindow(CloseWindowOnQuit, &anyWindow);
        if (!anyWindow)
            PostQuitMessage(0);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(e.key);
        break;
    case SDL_MOUSEMOTION:
    {
        HWND window = compat::detail::WindowOfSdl(e.motion.windowID);
        if (!window)
            break;
        // Windows asks the window for the hit area and the cursor before the move is queued.
        LRESULT hit = SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(e.motion.x, e.motion.y));
        // The low word carries the hit code that WM_NCHITTEST returned, the high word the message
        // that caused the question.
        SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                     MAKELPARAM(hit, WM_MOUSEMOVE));
        PostMouseMove(window, MouseKeys(e.motion.state), MAKELPARAM(e.motion.x, e.motion.y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        HWND window = compat::detail::WindowOfSdl(e.button.windowID);
        if (!window)
            break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        UINT message;
        switch (e.button.button)
        {
        case SDL_BUTTON_LEFT:
            message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            break;
        case SDL_BUTTON_RIGHT:
            message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            break;
        case SDL_BUTTON_MIDDLE:
            message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            break;
        default:
            // Buttons other than left, right and middle have no message here and are dropped.
            return;
        }
        // The event names only the button that changed, so the mask of buttons held comes from
        // SDL_GetMouseState.
        Post(window, message, MouseKeys(SDL_GetMouseState(nullptr, nullptr)),
             MAKELPARAM(e.button.x, e.button.y));
        break;
    }
    default:
        break;
    }
}

// Empties SDL's queue into ours. It must run without the queue mutex, because translation locks it
// to post and calls window procedures for mouse motion.
void PumpSdlEvents()
{
    // Before SDL's event system is started there is nothing to poll; posted messages still work.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return;
    SDL_Event e;
    while (SDL_PollEvent(&e) == 1)
        TranslateEvent(e);
}

// Returns the oldest match, stepping over the others and leaving them in place. With remove false
// the message or quit flag stays for the next call.
bool Take(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, bool remove)
{
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    for (auto it = q.messages.begin(); it != q.messages.end(); ++it)
    {
        if (!Matches(*it, window, filterMin, filterMax))
            continue;
        *msg = *it;
        // The erase invalidates the iterator, which is why the function returns at once.
        if (remove)
            q.messages.erase(it);
        return true;
    }
    // The quit flag ignores both window and filter, so a filtered GetMessageA ends too. Without
    // removal, peeks keep reporting WM_QUIT.
    if (q.quit)
    {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, timeGetTime(), {0, 0}};
        if (remove)
            q.quit = false;
        return true;
    }
    return false;
}

// Only a display driver delivers events from outside the program (the headless drivers have
// none), and only such a driver lets SDL wait without polling.
bool SdlCanWait()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 &&
           !compat::IsHeadlessVideoDriver(SDL_GetCurrentVideoDriver());
}

// SDL polls, instead of waiting, while it has joysticks to update. Nothing reads them while the
// thread waits, so their events are held off meanwhile; they are read again afterwards.
class JoysticksHeldOff
{
public:
    // Holds events off only if they were on, so the destructor does not switch on what the program
    // had switched off.
    JoysticksHeldOff()
        : m_held(SDL_WasInit(SDL_INIT_JOYSTICK) != 0 && SDL_NumJoysticks() > 0 &&
                 SDL_JoystickEventState(SDL_QUERY) == SDL_ENABLE)
    {
        if (m_held)
            SDL_JoystickEventState(SDL_IGNORE);
    }
    ~JoysticksHeldOff()
    {
        if (m_held)
            SDL_JoystickEventState(SDL_ENABLE);
    }
    // A copy would switch the events on again when it went away, while the wait still ran.
    JoysticksHeldOff(const JoysticksHeldOff&) = delete;
    JoysticksHeldOff& operator=(const JoysticksHeldOff&) = delete;

private:
    bool m_held;
};

// Blocks until a message is posted or, with a display, SDL has an event.
void WaitForInput()
{
    Queue& q = Q();
    std::unique_lock lock(q.mutex);
    // Tested under the lock, so a message or quit posted since the caller's last look is not slept
    // through.
    if (!q.messages.empty() || q.quit)
        return;
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0 && SdlCanWait())
    {
        // Set before the unlock: a later poster sees it and pushes the wake event. If that lands
        // before SDL_WaitEvent starts, it stays in SDL's queue and the wait returns immediately.
        q.sdlWaiting = true;
        lock.unlock();
        {
            JoysticksHeldOff held;
            // With a null argument SDL leaves the event in its queue, where the next PumpSdlEvents
            // translates it.
            SDL_WaitEvent(nullptr);
        }
        lock.lock();
        q.sdlWaiting = false;
        return;
    }
    // The predicate guards against spurious wake-ups; wait gives up the mutex while it sleeps, so
    // posters can get in.
    q.posted.wait(lock, [&] { return !q.messages.empty() || q.quit; });
}

} // namespace

namespace compat::detail
{

// Without this, Take would still hand out messages for a window that is gone.
void DropMessagesOf(HWND window)
{
    std::lock_guard lock(Q().mutex);
    std::erase_if(Q().messages, [&](const MSG& m) { return m.hwnd == window; });
}

} // namespace compat::detail

BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg)
{
    if (!msg)
        return FALSE;
    // SDL events are translated first, so input that has just arrived can be returned by this very
    // call.
    PumpSdlEvents();
    return Take(msg, window, filterMin, filterMax, (removeMsg & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax)
{
    // An error is -1, not FALSE, so it differs from WM_QUIT. kThreadOnly is let through because it
    // is no window and would fail IsWindow.
    if (!msg || (window && window != kThreadOnly && !IsWindow(window)))
        return -1;
    for (;;)
    {
        if (PeekMessageA(msg, window, filterMin, filterMax, PM_REMOVE))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        WaitForInput();
    }
}

BOOL WaitMessage()
{
    MSG m;
    for (;;)
    {
        // PM_NOREMOVE leaves the message for the caller's own PeekMessageA or GetMessageA; the
        // copy in m is dropped.
        if (PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE))
            return TRUE;
        WaitForInput();
    }
}

// Character messages are not made: nothing in the program reads them.
BOOL TranslateMessage(const MSG*)
{
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    // A message posted without a window has no procedure to go to. If the window was destroyed
    // after the message was taken, SendMessageA finds no live window and also returns 0.
    if (!msg || !msg->hwnd)
        return 0;
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window is allowed and queues a message for the thread.
    if (window && !IsWindow(window))
        return FALSE;
    Post(window, message, wParam, lParam);
    return TRUE;
}

// Calls the window procedure directly on the calling thread, past the queue and without its lock,
// so the procedure may post or peek itself. The record is not touched after the call, as the
// procedure may have destroyed the window.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND__* w = compat::detail::LiveWindow(window);
    if (!w || !w->proc)
        return 0;
    return w->proc(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    bool sdlWaiting = false;
    {
        std::lock_guard lock(Q().mutex);
        Q().quit = true;
        // A second call before WM_QUIT is taken replaces the exit code; it does not produce a
        // second WM_QUIT.
        Q().quitCode = exitCode;
        sdlWaiting = Q().sdlWaiting;
    }
    Notify(sdlWaiting);
}
