// The main loop: message handling, passes and their order, the inactive viewport.
#include "fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{

using fakes::Log;

// Records the two engine-core calls of a pass.
class Core : public PRTEngineCore
{
public:
    void PollInput() override { fakes::Note("core.PollInput"); }
    void EndFrame() override { fakes::Note("core.EndFrame"); }
};

int g_dispatched = 0;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER)
        ++g_dispatched;
    return DefWindowProcA(window, message, wParam, lParam);
}

// A window whose WM_USER restores the viewport, as restoring a minimised window does.
LRESULT CALLBACK RestoringProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_USER)
        return DefWindowProcA(window, message, wParam, lParam);
    fakes::Note("window.Restored");
    fakes::TheScript().viewportActive = true;
    return 0;
}

// One field of a thread of this process: its scheduler state ('S' while it sleeps) from
// /proc/self/task/<tid>/stat, or a counter line of its status file.
char ThreadState(pid_t tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() ? line[end + 2] : '?';
}

long VoluntarySwitches(pid_t tid)
{
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    std::string line;
    while (std::getline(status, line))
    {
        std::istringstream fields(line);
        std::string key;
        long value = -1;
        if (fields >> key >> value && key == "voluntary_ctxt_switches:")
            return value;
    }
    return -1;
}

class MainLoopTest : public ::testing::Test
{
protected:
    // A 64 x 64 window of its own class, with the messages its creation posted taken away.
    static HWND MakeWindow(const char* className, WNDPROC proc)
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = proc;
        wc.lpszClassName = className;
        RegisterClassA(&wc);
        HWND window =
            CreateWindowExA(0, className, "", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
        fakes::DrainMessages();
        return window;
    }

    void SetUp() override
    {
        saved = g_engineFactory;
        g_engineFactory = fakes::Factory();
        fakes::TheScript() = fakes::Script{};
        fakes::DrainMessages();
        g_engineCore = &core;
        g_renderDevice = &device;
        u32 index = 0;
        device.CreateViewport(index, 640, 480, 32, 24, 0, 60, false);
        Log().clear();
    }

    void TearDown() override
    {
        g_engineCore = nullptr;
        g_renderDevice = nullptr;
        g_engineFactory = saved;
        fakes::DrainMessages();
    }

    PDXWEngineFactory saved{};
    Core core;
    fakes::Device device;
    fakes::Application app;
};

TEST_F(MainLoopTest, MessagesGoFirstAndEachEmptyQueueRunsOnePass)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    HWND window = MakeWindow("LoopTestWindow", CountingProc);
    ASSERT_NE(window, nullptr);
    Log().clear();
    g_dispatched = 0;
    PostMessageA(window, WM_USER, 0, 0);
    PostMessageA(window, WM_USER, 0, 0);

    app.Run();

    EXPECT_EQ(g_dispatched, 2);
    std::vector<std::string> pass = {"core.PollInput",  "device.BeginFrame", "app.Update",
                                     "device.EndFrame", "device.Render",     "core.EndFrame"};
    std::vector<std::string> want = pass;
    want.insert(want.end(), pass.begin(), pass.end());
    want.push_back("app.Shutdown");
    EXPECT_EQ(Log(), want);
    DestroyWindow(window);
}

TEST_F(MainLoopTest, InactiveViewportWaitsForMessagesAndRunsNoPass)
{
    fakes::TheScript().viewportActive = false;
    PostMessageA(nullptr, WM_USER, 0, 0);
    PostQuitMessage(0);
    app.Run();
    EXPECT_EQ(Log(), (std::vector<std::string>{"app.Shutdown"}));
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) << "the loop took both messages";
}

// A thread that sleeps in a wait with a time-out wakes every time the time-out runs out; one
// that blocks until the next message does not wake at all until the message comes.
TEST_F(MainLoopTest, InactiveViewportSleepsUntilTheNextMessage)
{
    HWND window = MakeWindow("RestoreTestWindow", RestoringProc);
    ASSERT_NE(window, nullptr);
    Log().clear();
    fakes::TheScript().viewportActive = false;

    const pid_t loopThread = gettid();
    long before = -1;
    long after = -1;
    bool sawItAsleep = false;
    std::thread restorer(
        [&]
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!(sawItAsleep = ThreadState(loopThread) == 'S') &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            before = VoluntarySwitches(loopThread);
            // Long enough for a wait with a time-out to have woken many times.
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            after = VoluntarySwitches(loopThread);
            PostMessageA(window, WM_USER, 0, 0);
        });

    app.Run();
    restorer.join();

    EXPECT_TRUE(sawItAsleep);
    ASSERT_GE(before, 0) << "no thread status to read";
    EXPECT_LE(after - before, 2) << "the waiting loop woke with nothing to do";
    std::vector<std::string> pass = {"core.PollInput",  "device.BeginFrame", "app.Update",
                                     "device.EndFrame", "device.Render",     "core.EndFrame"};
    std::vector<std::string> want = {"window.Restored"};
    want.insert(want.end(), pass.begin(), pass.end());
    want.insert(want.end(), pass.begin(), pass.end());
    want.push_back("app.Shutdown");
    EXPECT_EQ(Log(), want) << "no pass before the message";
    DestroyWindow(window);
}

TEST_F(MainLoopTest, WithoutViewportRunOnlyShutsDown)
{
    g_renderDevice = nullptr;
    app.Run();
    EXPECT_EQ(Log(), (std::vector<std::string>{"app.Shutdown"}));
}

} // namespace
