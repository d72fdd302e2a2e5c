// Windows over SDL (offscreen driver): SDL events become window messages, and the queue
// keeps the Windows order and filters.
#include <win32/sdlwindow.h>
#include <win32/windows.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Drives a window of the compat layer with made-up SDL events and checks the Windows messages that
// come out. Two paths are watched: messages that wait in the queue are collected by Drain, while
// those handed straight to the window procedure are recorded in g_seen by RecordingProc. Drain
// does not dispatch, so a queued message reaches the procedure only when a test dispatches it. The
// class is registered once for the suite, and each test gets a fresh window with an empty queue
// and an empty record.
struct Seen
{
    UINT message;
    WPARAM wParam;
};

// Shared by the whole file because a window procedure has no fixture to write to; SetUp empties it
// after the creation messages.
std::vector<Seen> g_seen;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recording comes before the default handling, so a message stands ahead of those the default
    // procedure sends while handling it. The Alt+F4 test relies on that order.
    g_seen.push_back({message, wParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

class WindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WNDCLASSA wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = "Viewport";
        RegisterClassA(&wc);
    }

    void SetUp() override
    {
        window = CreateWindowExA(0, "Viewport", "title", 0x90CA0000, 0, 0, 320, 240, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // Creating the window produces messages of its own; they are drained and the record
        // cleared so that tests can count from zero.
        Drain();
        g_seen.clear();
    }

    void TearDown() override
    {
        // Some tests destroy the window themselves, and a second DestroyWindow would fail.
        if (IsWindow(window))
            DestroyWindow(window);
        Drain();
    }

    // Takes messages off the queue until none is left and returns them in order. Without a filter
    // it also takes those that belong to no window, and a WM_QUIT is collected like the rest.
    static std::vector<MSG> Drain(HWND filter = nullptr)
    {
        std::vector<MSG> out;
        MSG m;
        while (PeekMessageA(&m, filter, 0, 0, PM_REMOVE))
            out.push_back(m);
        return out;
    }

    Uint32 Id() const { return SDL_GetWindowID(compat::SdlWindowOf(window)); }

    // SDL copies the event into its queue, so the local variable may go out of scope. The event
    // turns into messages when a later call reads the queue.
    void PushWindowEvent(Uint8 event) const
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = Id();
        e.window.event = event;
        SDL_PushEvent(&e);
    }

    void PushKey(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = 0) const
    {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = Id();
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }

    HWND window = nullptr;
};

TEST_F(WindowTest, WindowIsAnOpenGlSdlWindowOfTheRequestedClientSize)
{
    SDL_Window* sdl = compat::SdlWindowOf(window);
    ASSERT_NE(sdl, nullptr);
    EXPECT_NE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL, 0u);
    // The lookup must work both ways, since SDL events carry only the window's number and messages
    // need the handle.
    EXPECT_EQ(compat::WindowOfSdlId(SDL_GetWindowID(sdl)), window);
    RECT r{};
    ASSERT_TRUE(GetClientRect(window, &r));
    EXPECT_EQ(r.right, 320);
    EXPECT_EQ(r.bottom, 240);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), 0x90CA0000u);
    EXPECT_TRUE(SetWindowTextA(window, "other"));
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "other");
    EXPECT_EQ(
        CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr);
}

TEST_F(WindowTest, SwitchesToFullScreenAtADisplayModeAndBack)
{
    SDL_Window* sdl = compat::SdlWindowOf(window);
    ASSERT_TRUE(compat::SetFullscreen(window, true, 320, 240, 60, 32));
    EXPECT_NE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN, 0u);
    ASSERT_TRUE(compat::SetFullscreen(window, false, 0, 0, 0, 0));
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_FALSE(compat::SetFullscreen(nullptr, true, 320, 240, 60, 32));
}

TEST_F(WindowTest, WindowEventsBecomeSizeFocusAndCloseMessages)
{
    // The order within a row counts: gaining focus tells the application first and then the
    // window, while losing it tells the window first. WM_SETFOCUS and WM_KILLFOCUS come last in
    // both.
    struct Case
    {
        Uint8 event;
        std::vector<std::pair<UINT, WPARAM>> want;
    } cases[] = {
        {SDL_WINDOWEVENT_MINIMIZED, {{WM_SIZE, SIZE_MINIMIZED}}},
        {SDL_WINDOWEVENT_RESTORED, {{WM_SIZE, SIZE_RESTORED}}},
        {SDL_WINDOWEVENT_HIDDEN, {{WM_SIZE, SIZE_MAXHIDE}}},
        {SDL_WINDOWEVENT_CLOSE, {{WM_CLOSE, 0}}},
        {SDL_WINDOWEVENT_FOCUS_GAINED,
         {{WM_ACTIVATEAPP, TRUE}, {WM_ACTIVATE, WA_ACTIVE}, {WM_SETFOCUS, 0}}},
        {SDL_WINDOWEVENT_FOCUS_LOST,
         {{WM_ACTIVATE, WA_INACTIVE}, {WM_ACTIVATEAPP, FALSE}, {WM_KILLFOCUS, 0}}},
    };
    for (const Case& c : cases)
    {
        // Each event is drained before the next is pushed, so no message can be credited to the
        // wrong row.
        PushWindowEvent(c.event);
        std::vector<std::pair<UINT, WPARAM>> got;
        for (const MSG& m : Drain())
        {
            EXPECT_EQ(m.hwnd, window);
            got.emplace_back(m.message, m.wParam);
        }
        EXPECT_EQ(got, c.want) << "SDL window event " << int(c.event);
    }
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    std::vector<MSG> restored = Drain();
    ASSERT_EQ(restored.size(), 1u);
    // A restored window reports its client size, width in the low word and height in the high one:
    // 240 * 65536 + 320 = 15728960.
    EXPECT_EQ(restored[0].lParam, MAKELPARAM(320, 240));
}

// The render window's procedure reacts to size types and close as the game expects.
bool g_active = true;
LRESULT CALLBACK ViewportLikeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_SIZE:
        // Both minimised and hidden count as inactive; other size types make the game active
        // again.
        g_active = !(wParam == SIZE_MINIMIZED || wParam == SIZE_MAXHIDE);
        return 0;
    case WM_CLOSE:
        // WM_CLOSE is not passed on, because the default procedure would destroy the window. The
        // loop is told to end instead.
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

TEST_F(WindowTest, MinimiseRestoreAndCloseReachTheWindowProcedureThroughTheLoop)
{
    // The swap affects this window only, and the next test creates its own, so nothing has to be
    // put back.
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ViewportLikeProc));
    auto pump = []
    {
        MSG m{};
        // The loop ends when the queue is empty or when WM_QUIT arrives. WM_QUIT is left in m
        // without being dispatched, which is how the last call below can return it.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE) && m.message != WM_QUIT)
            DispatchMessageA(&m);
        return m.message;
    };
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pump();
    // g_active starts out true, so this step has to turn it false before the restore can prove
    // anything.
    EXPECT_FALSE(g_active);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    pump();
    EXPECT_TRUE(g_active);
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(pump(), WM_QUIT);
    EXPECT_TRUE(IsWindow(window)) << "closing posts the quit message, the window stays";
}

TEST_F(WindowTest, KeysBecomeVirtualKeyMessages)
{
    // Letters and digits use their upper-case character as the key code, so SDLK_a gives 'A'. Both
    // Enter keys give VK_RETURN.
    struct Case
    {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        UINT vk;
    } cases[] = {
        {SDL_SCANCODE_RETURN, SDLK_RETURN, VK_RETURN},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, VK_SPACE},
        {SDL_SCANCODE_A, SDLK_a, 'A'},
        {SDL_SCANCODE_5, SDLK_5, '5'},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, VK_LEFT},
        {SDL_SCANCODE_F1, SDLK_F1, VK_F1},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, VK_RETURN},
    };
    for (const Case& c : cases)
    {
        PushKey(SDL_KEYDOWN, c.scancode, c.sym);
        PushKey(SDL_KEYUP, c.scancode, c.sym);
        std::vector<MSG> got = Drain();
        ASSERT_EQ(got.size(), 2u) << c.vk;
        EXPECT_EQ(got[0].message, WM_KEYDOWN);
        EXPECT_EQ(got[0].wParam, c.vk);
        // The low 16 bits hold the repeat count, 1 for a single press.
        EXPECT_EQ(got[0].lParam & 0xFFFF, 1);
        // Bit 31 is clear for a press and set for a release. The shift is done on an LPARAM
        // because a plain int would reach its sign bit there.
        EXPECT_EQ(got[0].lParam & (LPARAM(1) << 31), 0);
        EXPECT_EQ(got[1].message, WM_KEYUP);
        EXPECT_EQ(got[1].wParam, c.vk);
        EXPECT_NE(got[1].lParam & (LPARAM(1) << 31), 0);
    }
}

TEST_F(WindowTest, AltF4ThroughTheDefaultProcedureClosesAndDestroys)
{
    // The held Alt key is what turns the press into WM_SYSKEYDOWN instead of WM_KEYDOWN.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT);
    std::vector<MSG> got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_SYSKEYDOWN);
    // Up to here the key was only queued. Dispatching it runs the chain inside the default
    // procedure: the key becomes a system command, the command a close, and the close destroys the
    // window.
    DispatchMessageA(&got[0]);
    std::vector<UINT> seen;
    for (const Seen& s : g_seen)
        seen.push_back(s.message);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowTest, SdlQuitAsksEveryWindowToClose)
{
    // A quit event names no window, so the close message has to be addressed from the list of open
    // windows. With one window open there is exactly one message.
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    std::vector<MSG> got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].hwnd, window);
    EXPECT_EQ(got[0].message, WM_CLOSE);
}

TEST_F(WindowTest, MouseMotionAsksForHitAreaAndCursorThenQueuesOneMove)
{
    // Three moves are pushed before the queue is read, and only the last position survives: x = 7,
    // y = 9, or 9 * 65536 + 7 = 589831 as lParam.
    for (int x : {5, 6, 7})
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = Id();
        e.motion.x = x;
        e.motion.y = 9;
        SDL_PushEvent(&e);
    }
    std::vector<MSG> got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(got[0].lParam, MAKELPARAM(7, 9));
    // The hit test and cursor request go straight to the procedure, so they appear in the record
    // and not among the drained messages. Only the first two are checked, because more may follow.
    ASSERT_GE(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].message, WM_NCHITTEST);
    EXPECT_EQ(g_seen[1].message, WM_SETCURSOR);
}

TEST_F(WindowTest, QuitComesAfterOtherMessagesWhateverTheFilter)
{
    // The quit request is made first and must still be delivered after the window's own message.
    PostQuitMessage(3);
    ASSERT_TRUE(PostMessageA(window, WM_USER, 1, 2));
    ASSERT_TRUE(PostMessageA(nullptr, WM_APP, 0, 0));

    MSG m;
    // PM_NOREMOVE leaves the message in place, so the next call finds WM_USER a second time.
    ASSERT_TRUE(PeekMessageA(&m, window, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER);
    ASSERT_TRUE(PeekMessageA(&m, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER);
    // The window's messages are used up. The WM_APP posted without a window does not match the
    // window filter and is passed over, but WM_QUIT gets through any filter.
    ASSERT_TRUE(PeekMessageA(&m, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT) << "the thread message is not the window's";
    EXPECT_EQ(m.wParam, 3u);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_APP, WM_APP, PM_REMOVE));
    EXPECT_EQ(m.message, WM_APP);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));

    // A WM_QUIT posted as an ordinary message also ends a loop: GetMessageA returns FALSE for it.
    ASSERT_TRUE(PostMessageA(nullptr, WM_QUIT, 0, 0));
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.message, WM_QUIT);
}

TEST_F(WindowTest, GetMessageWaitsForAMessageFromAnotherThread)
{
    // The delay gives the main thread time to be waiting inside GetMessageA already. The message
    // names no window and is posted by another thread, yet it must wake this one.
    std::thread poster(
        []
        {
            Sleep(20);
            PostMessageA(nullptr, WM_USER + 7, 0, 0);
        });
    MSG m;
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.message, WM_USER + 7);
    poster.join();
}

TEST_F(WindowTest, HeadlessDriverIsAFallbackUnlessSdlVideoDriverNamesIt)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string(driver) != "offscreen")
        GTEST_SKIP() << "runs on the offscreen driver";
    // The hint is a comma-separated list of whole names compared without regard to case, so
    // "Offscreen" and "x11,offscreen" count as asking for the driver while "offscreenx" does not.
    struct Case
    {
        const char* asked;
        bool fellBack;
    } cases[] = {
        {"offscreen", false},  {"Offscreen", false}, {"x11,offscreen", false}, {"x11", true},
        {"wayland,x11", true}, {"", true},           {"offscreenx", true},
    };
    for (const Case& c : cases)
    {
        // Override priority is needed because SDL_VIDEODRIVER is set in the environment and would
        // win over a normal hint.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, c.asked, SDL_HINT_OVERRIDE);
        EXPECT_EQ(compat::VideoFellBackToHeadless(), c.fellBack) << c.asked;
    }
    // Resetting brings back the value from the environment, which later tests depend on.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    EXPECT_FALSE(compat::VideoFellBackToHeadless()) << "the tests ask for offscreen";
}

TEST_F(WindowTest, DestroyedWindowLosesItsQueuedMessages)
{
    ASSERT_TRUE(PostMessageA(window, WM_USER, 0, 0));
    ASSERT_TRUE(DestroyWindow(window));
    // The message posted before the destruction must vanish with the window, so it can never be
    // dispatched to a dead handle.
    EXPECT_TRUE(Drain().empty());
    EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
    EXPECT_FALSE(DestroyWindow(window));
    // A null message pointer gives -1, which is neither TRUE nor the FALSE of WM_QUIT.
    EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
}

} // namespace
