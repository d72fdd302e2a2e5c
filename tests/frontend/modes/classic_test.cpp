/*
 * Checks the base Visualization, which is the CLASSIC mode. Console colours are packed into a
 * 16-bit palette, a frame's indices go through it into a static staging picture 256 wide, and that
 * picture is uploaded to the game texture which Render draws on a quad. The frame test calls
 * SetPalette and Start ahead of UpdateFrame, which needs both the converted colours and a texture.
 * Fakes record the device commands, so the tests compare opcodes and arguments instead of pixels.
 */
#include "visualizations.h"

#include "pconfigfile.h"
#include "prtclops.h"
#include "prttexture.h"

#include "../fixtures/frontend_fakes.h"
#include "support/runtime_fakes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class Classic : public ::testing::Test
{
protected:
    // The fakes come before the mode so that it is destroyed first, while the texture manager
    // still exists.
    fetest::FakeEngineCore m_core;
    fetest::FakeRenderDevice m_device;
    rttest::FakeTextureManager m_textures;
    Visualization m_mode;
};

TEST_F(Classic, PaletteBecomesA1R5G5B5WithTheAlphaBitSet)
{
    std::vector<u32> colours(256, 0);
    colours[1] = 0xFFFFFF;
    colours[2] = 0x123456;
    colours[3] = 0xFF000007; // the top byte is not a colour
    m_mode.SetPalette(colours.data());
    const u16* p = m_mode.GetPalette16();
    EXPECT_EQ(p[0], 0x8000);
    EXPECT_EQ(p[1], 0xFFFF);
    // Each channel loses its low three bits: 0x12, 0x34 and 0x56 become 2, 6 and 10. In entry 3
    // the blue 7 shifts down to 0, leaving opaque black.
    EXPECT_EQ(p[2], 0x8000 | (2 << 10) | (6 << 5) | 10);
    EXPECT_EQ(p[3], 0x8000);
}

TEST_F(Classic, FrameRowsReachTheStagingPictureUpToTheTextureAndAreUploaded)
{
    std::vector<u32> colours(256);
    for (u32 i = 0; i < 256; ++i)
        colours[i] = i << 3; // blue channel i, so the entry's low five bits are i
    m_mode.SetPalette(colours.data());
    m_mode.Start(160, 300, 0, 0, 160, 300);
    ASSERT_NE(m_mode.GetGameTexture(), nullptr);
    // A frame taller than the texture (a cartridge's Display.Height of 300).
    std::vector<u8> frame(160 * 300);
    // Row plus column makes a shifted row or column show. The mask keeps to entries of pure blue,
    // as from 32 on the shift above spills into green.
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<u8>((i / 160 + i % 160) & 31);
    m_mode.UpdateFrame(frame.data(), 160, 300);
    const u16* staging = Visualization::GetStagingPicture();
    // Row 255 is the last that fits; the frame's rows 256 to 299 have to be dropped.
    for (int y : {0, 100, 255})
    {
        for (int x : {0, 77, 159})
            EXPECT_EQ(staging[y * 256 + x], 0x8000 | ((x + y) & 31)) << x << "," << y;
        // Checked before the wide frame below, which writes columns past 160 into the same static
        // picture.
        EXPECT_EQ(staging[y * 256 + 160], 0) << y; // past the frame's width: untouched
    }
    RTCLWord* upload = m_device.Find(RTCL_OP_TEXTURE_UPDATE);
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(RTCLArg(upload, 3), 256u);
    EXPECT_EQ(RTCLArg(upload, 4), 256u);
    EXPECT_EQ(reinterpret_cast<const void*>(upload[5]), staging);
    EXPECT_EQ(reinterpret_cast<const void*>(upload[2]), m_mode.GetGameTexture());

    // A frame wider than the texture keeps to its rows' own pitch.
    std::vector<u8> wide(300 * 4, 5);
    // The byte at offset 300 must land at staging offset 256, with columns 256 to 299 skipped.
    // Stepping the source by 256 would put a 5 there.
    wide[300] = 6; // row 1, column 0
    m_mode.UpdateFrame(wide.data(), 300, 4);
    EXPECT_EQ(staging[256], 0x8006);
    EXPECT_EQ(staging[255], 0x8005);
}

TEST_F(Classic, RendersThePictureQuadOpaqueWithPointFiltering)
{
    m_mode.Start(160, 210, 8, 0, 160, 210);
    PRTCList* list = m_device.viewport.GetCurrentList();
    m_mode.Render(nullptr, list, &m_device.viewport);
    // Without a quad nothing is recorded, not even a state change.
    EXPECT_TRUE(m_device.Opcodes().empty());
    PRTSpriteQuad quad{};
    m_mode.Render(&quad, list, &m_device.viewport);
    // The filter is set before the sprite and again after it, so the picture's filter does not
    // stay on for later draws.
    const std::vector<u32> expected = {RTCL_OP_TEXTURE, RTCL_OP_TEXTURE_FILTER_MODE,
                                       RTCL_OP_ALPHA_BLEND, RTCL_OP_SPRITELIST,
                                       RTCL_OP_TEXTURE_FILTER_MODE};
    EXPECT_EQ(m_device.Opcodes(), expected);
    RTCLWord* sprite = m_device.Find(RTCL_OP_SPRITELIST);
    EXPECT_EQ(reinterpret_cast<const void*>(sprite[2]), &quad);
    EXPECT_EQ(RTCLArg(sprite, 3), 14u);
    EXPECT_EQ(RTCLArg(sprite, 4), 1u);
}

TEST_F(Classic, StartRemakesTheGameTextureAndReleaseGivesItBack)
{
    m_mode.Start(160, 210, 0, 0, 160, 210);
    // A second Start without a Release must not leave the first texture behind, hence one live
    // texture and not two.
    m_mode.Start(160, 210, 0, 0, 160, 210);
    EXPECT_EQ(m_textures.Live(), 1u);
    m_mode.Release();
    EXPECT_EQ(m_textures.Live(), 0u);
    EXPECT_EQ(m_mode.GetGameTexture(), nullptr);
}

TEST_F(Classic, ModeClockCountsEngineFramesAtSixtyASecond)
{
    // Starting from 1000 shows that time counts from the reset: 60 frames later is 1.0 second, 90
    // frames later 1.5.
    m_core.frames = 1000;
    m_mode.ResetTimer();
    m_core.frames = 1060;
    m_mode.UpdateTimer();
    EXPECT_FLOAT_EQ(m_mode.GetSeconds(), 1.0f);
    m_core.frames = 1000 + 90;
    m_mode.UpdateTimer();
    EXPECT_FLOAT_EQ(m_mode.GetSeconds(), 1.5f);
}

TEST_F(Classic, SettingsFromItsVisIniSectionAndTheCartridgesRomVis)
{
    EXPECT_STREQ(m_mode.GetDisplayName(), "CLASSIC");
    PConfigFile ini;
    ASSERT_TRUE(ini.Parse("[CUBE]\nname=Box\n[CLASSIC]\nname=Plain Screen\nbackground=bg.rtt\n",
                          "//", "=\r\n"));
    m_mode.LoadIniSection(ini);
    EXPECT_STREQ(m_mode.GetDisplayName(), "Plain Screen");

    struct Case
    {
        const char* text;
        i32 crop[4];
    };
    // Commas, blanks and tabs all separate numbers. The second case runs on the same mode with
    // only two numbers, so the 152 and 200 of the first must give way to zeros.
    const Case cases[] = {
        {"[GAME CROP]\n4, 8, 152, 200 // the kept part\n", {4, 8, 152, 200}},
        {"[MASK LIST]\n0 0 0\n[GAME CROP]\n1\t2\n", {1, 2, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        m_mode.LoadGameSettings(c.text);
        EXPECT_EQ(std::vector<i32>(m_mode.GetGameCrop(), m_mode.GetGameCrop() + 4),
                  std::vector<i32>(c.crop, c.crop + 4));
    }
    // A text without the section, or none at all, keeps the last crop.
    m_mode.LoadGameSettings("[MASK LIST]\n1 2 3\n");
    m_mode.LoadGameSettings(nullptr);
    EXPECT_EQ(m_mode.GetGameCrop()[0], 1);
}

} // namespace
