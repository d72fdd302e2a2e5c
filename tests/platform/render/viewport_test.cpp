// The viewport's frame protocol on a lost device, and full-screen window messages.
#include <support/render_recording_device.h>

#include "system/pdxwviewport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// A working viewport whose device can be swapped for a recording one.
class SwappableViewport : public PDXWViewport
{
public:
    using PDXWViewport::PDXWViewport;
    // Runs before the base destructor, which therefore finds the device the viewport made itself
    // and not the recording one, already released by the test.
    ~SwappableViewport() override { m_device = m_own; }
    // Call it once, and before destruction: a second call would overwrite the saved device with
    // the substitute.
    void Use(IDirect3DDevice8* device)
    {
        m_own = m_device;
        m_device = device;
    }

private:
    IDirect3DDevice8* m_own = nullptr;
};

TEST(ViewportDevice, LostAndResetDevicesAreNotPresented)
{
    // The last argument 0 keeps a video driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SwappableViewport viewport(320, 240, 32, 24, 8, 60, false);
    ASSERT_TRUE(viewport.IsInitialised());
    auto* dev = new qxtest::RecordingDevice();
    viewport.Use(dev);
    viewport.SetClearColor(128, 128, 128, 255);
    viewport.BeginFrame();
    // 3 is target plus depth, and 128 per channel is 80 in hexadecimal.
    EXPECT_TRUE(dev->Has("CLEAR 3 808080"));
    EXPECT_TRUE(dev->Has("BEGIN"));
    viewport.EndFrame();
    EXPECT_TRUE(dev->Has("PRESENT"));
    EXPECT_EQ(viewport.GetPresentParity(), 1u);

    // Emptied before each phase, so that an earlier PRESENT cannot answer for the next frame.
    dev->Clear();
    dev->cooperative = D3DERR_DEVICELOST;
    viewport.EndFrame();
    EXPECT_FALSE(dev->Has("PRESENT"));
    EXPECT_FALSE(viewport.IsActive());
    // The parity moves with presented frames, so a lost device leaves it at 1.
    EXPECT_EQ(viewport.GetPresentParity(), 1u);

    dev->Clear();
    dev->cooperative = D3DERR_DEVICENOTRESET;
    viewport.EndFrame();
    EXPECT_TRUE(dev->Has("RESET"));
    EXPECT_FALSE(dev->Has("PRESENT")) << "the frame of the reset is not presented";
    EXPECT_TRUE(viewport.IsActive());
    // Back to 0 after the reset, although no frame was presented.
    EXPECT_EQ(viewport.GetPresentParity(), 0u);
    dev->Release();
}

TEST(ViewportDevice, FullScreenRefusesMovesAndHidesTheCursor)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    PDXWViewport viewport(640, 480, 16, 24, 8, 60, true);
    ASSERT_TRUE(viewport.IsInitialised());
    const D3DPRESENT_PARAMETERS& pp = viewport.GetPresentParameters();
    // The 16-bit colour depth selects 5-6-5, and 24 depth bits with 8 of stencil select the
    // combined format.
    EXPECT_EQ(pp.BackBufferFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(pp.AutoDepthStencilFormat, D3DFMT_D24S8);
    EXPECT_EQ(pp.BackBufferWidth, 640u);
    EXPECT_FALSE(pp.Windowed);
    EXPECT_EQ(pp.FullScreen_RefreshRateInHz, 60u);
    const HWND w = viewport.GetWindow();
    EXPECT_EQ(PDXWViewport::WindowProc(w, WM_SETCURSOR, 0, 0), 1);
    EXPECT_EQ(PDXWViewport::WindowProc(w, WM_NCHITTEST, 0, 0), HTCLIENT);
    // Result 1 means the command was swallowed, as with sizing and moving; 0 is expected for
    // closing and minimising.
    const struct
    {
        WPARAM command;
        LRESULT result;
    } commands[] = {{SC_SIZE, 1},         {SC_MOVE, 1},  {SC_MAXIMIZE, 1}, {SC_KEYMENU, 1},
                    {SC_MONITORPOWER, 1}, {SC_CLOSE, 0}, {SC_MINIMIZE, 0}};
    for (const auto& c : commands)
    {
        EXPECT_EQ(PDXWViewport::WindowProc(w, WM_SYSCOMMAND, c.command, 0), c.result) << c.command;
    }
    EXPECT_TRUE(viewport.IsActive()) << "SC_MINIMIZE did nothing";
    EXPECT_EQ(PDXWViewport::WindowProc(w, WM_CLOSE, 0, 0), 0);
    MSG msg{};
    bool quit = false;
    // Drains the whole queue and remembers the quit message, since others may come before or after
    // it.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        quit = quit || msg.message == WM_QUIT;
    }
    EXPECT_TRUE(quit) << "closing posts the quit message";
}
} // namespace
