// Golden pictures of the gameplay modes: a test cartridge runs in the emulator host on the
// headless render device, each emulated frame reaches the mode as in the game, and the mode
// draws the picture quad the application would give it; the random source is seeded at start.
#pragma once

#include "emulate2600.h"
#include "pmatrix.h"
#include "prand.h"
#include "prtrenderdevice.h"
#include "visualizations.h"

#include "../fixtures/frontend_fakes.h"
#include "support/render_golden_image.h"
#include "support/render_headless_frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fetest
{
class ModeGolden : public qxtest::HeadlessFrame
{
protected:
    void SetUp() override
    {
        HeadlessFrame::SetUp();
        if (HasFatalFailure())
            return;
        m_previousDevice = g_renderDevice;
        g_renderDevice = device.get();
        PMatrix projection;
        projection.SetPerspective(1.57f, viewport->GetAspect(), 1.0f, 10000.0f);
        viewport->SetProjectionMatrix(&projection, true, false);
        // Recorded once, as the room does before a game; the device keeps it.
        Begin();
        viewport->EmitProjection();
        Finish();
        Visualization::SetScreenSize(640, 480);
        m_rom = TestRom("objects");
        ASSERT_FALSE(m_rom.empty());
        core.frames = 1000;
    }

    void TearDown() override
    {
        m_host.reset();
        g_renderDevice = m_previousDevice;
        HeadlessFrame::TearDown();
    }

    // Starts the cartridge in the mode, with this rom.vis text when not empty, and draws
    // `frames` frames at 60 a second.
    void Play(Visualization& mode, int frames, const std::string& romVis = "")
    {
        PSeedRand(1);
        m_romVis = romVis;
        m_host = std::make_unique<EmulatorFront>();
        m_host->SetRom(0, m_rom.data(), static_cast<u32>(m_rom.size()),
                       m_romVis.empty() ? nullptr : m_romVis.c_str(),
                       static_cast<u32>(m_romVis.size()));
        ASSERT_TRUE(m_host->Start(&mode));
        mode.ResetTimer();
        i32 rect[4] = {};
        m_host->GetScreenRect(&rect[0], &rect[1], &rect[2], &rect[3]);
        const i32* window = m_host->GetDisplayWindow();
        quad = {
            static_cast<u16>(rect[0]),   static_cast<u16>(rect[1]),   static_cast<u16>(rect[2]),
            static_cast<u16>(rect[3]),   static_cast<u16>(window[0]), static_cast<u16>(window[3]),
            static_cast<u16>(window[2]), static_cast<u16>(window[1]), {0xFF, 0xFF, 0xFF, 0xFF}};
        for (int i = 0; i < frames; ++i)
        {
            PRTCList* list = Begin();
            ++core.frames;
            m_host->Update(&input);
            input.NextPoll();
            mode.UpdateTimer();
            mode.Render(&quad, list, viewport);
            Finish();
        }
    }

    // The last frame against tests/frontend/modes/golden/<name>.png.
    void ExpectGolden(const std::string& name)
    {
        EXPECT_TRUE(qxtest::MatchesGolden(Pixels(), Width(), Height(),
                                          std::string(QX_SOURCE_DIR) +
                                              "/tests/frontend/modes/golden/" + name + ".png"));
    }

    FakeEngineCore core;
    FakeInput input;
    PRTSpriteQuad quad = {};

private:
    PRTRenderDevice* m_previousDevice = nullptr;
    std::vector<u8> m_rom;
    std::string m_romVis;
    std::unique_ptr<EmulatorFront> m_host;
};
} // namespace fetest
