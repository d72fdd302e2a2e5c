// The main loop: message handling, passes and their order, the inactive viewport.
#include "fakes.h"

#include <gtest/gtest.h>

#include <algorithm>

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

class MainLoopTest : public ::testing::Test
{
protected:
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
    WNDCLASSA wc{};
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = "LoopTestWindow";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "LoopTestWindow", "", 0, 0, 0, 64, 64, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    fakes::DrainMessages();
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

TEST_F(MainLoopTest, WithoutViewportRunOnlyShutsDown)
{
    g_renderDevice = nullptr;
    app.Run();
    EXPECT_EQ(Log(), (std::vector<std::string>{"app.Shutdown"}));
}

} // namespace
