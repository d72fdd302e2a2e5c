#include "pconfigfile.h"
#include "prtclops.h"
#include "visparticles.h"
#include "vistransparent.h"

#include "../fixtures/frontend_fakes.h"
#include "support/runtime_fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

class ColourKey : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_colours.assign(256, 0x404040);
        for (u32 black : {0u, 5u, 9u})
            m_colours[black] = 0x000000;
        m_colours[20] = 0x646464; // (100, 100, 100)
        m_colours[30] = 0x666264; // (102, 98, 100)
        m_colours[40] = 0x0A0505; // dark: 10 + 5 + 5 = 20
        m_colours[41] = 0x0A0A0A; // 30: not dark
    }

    // The palette indices whose alpha bit the rom.vis text cleared.
    std::vector<u32> Masked(Visualization& mode, const std::string& romVis)
    {
        mode.SetPalette(m_colours.data());
        mode.LoadGameSettings(romVis.c_str());
        std::vector<u32> masked;
        for (u32 i = 0; i < 256; ++i)
        {
            if ((mode.GetPalette16()[i] & 0x8000) == 0)
                masked.push_back(i);
        }
        return masked;
    }

    fetest::FakeEngineCore m_core;
    fetest::FakeRenderDevice m_device;
    rttest::FakeTextureManager m_textures;
    std::vector<u32> m_colours;
};

TEST_F(ColourKey, MaskListClearsExactColoursElseTheFirstNearOne)
{
    struct Case
    {
        const char* romVis;
        std::vector<u32> masked;
    };
    const Case cases[] = {
        {"[MASK LIST]\n0 0 0\n", {0, 5, 9}},
        // Absent, but within 4 of entries 20 and 30: only the first.
        {"[MASK LIST]\n103, 99, 101\n", {20}},
        {"[MASK LIST]\n100 100 100\n102 98 100\n", {20, 30}},
        {"[MASK LIST]\n0 0\n", {}},
        {"[MASK LIST]\n0 0 0 255 // a fourth number is left alone\n", {0, 5, 9}},
        // Nothing near, and numbers no colour can have.
        {"[MASK LIST]\n200 10 10\n300 0 0\n-1 0 0\n", {}},
        {"[GAME CROP]\n0 0 0\n", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.romVis);
        TransparentVisualization mode;
        EXPECT_EQ(Masked(mode, c.romVis), c.masked);
    }
}

TEST_F(ColourKey, MaskRectStaysInsideTheTable)
{
    // A particle mode: its brighten flag lies just past the table, so a write beyond the
    // table's end would switch brightening off.
    StarfieldVisualization mode;
    Masked(mode, "[MASK RECT]\n10 20\n-5, 3\n250 100000\n7\n");
    const u8* mask = mode.GetMask();
    std::vector<u32> cleared;
    for (u32 i = 0; i < 256; ++i)
    {
        if (mask[i] == 0)
            cleared.push_back(i);
    }
    std::vector<u32> expected = {0, 1, 2};
    for (u32 i = 10; i < 20; ++i)
        expected.push_back(i);
    for (u32 i = 250; i < 256; ++i)
        expected.push_back(i);
    EXPECT_EQ(cleared, expected);
    EXPECT_EQ(mode.GetPalette16()[40], 0x8000 | (5 << 10) | (4 << 5) | 4) << "brightened";

    // The next cartridge's rom.vis starts from a full table.
    Masked(mode, "[MASK LIST]\n0 0 0\n");
    EXPECT_EQ(std::count(mask, mask + 256, 1), 256);
}

TEST_F(ColourKey, ParticleModesBrightenDarkColoursAfterMasking)
{
    const char* romVis = "[MASK LIST]\n0 0 0\n100 100 100\n";
    TransparentVisualization plain;
    EXPECT_EQ(Masked(plain, romVis), (std::vector<u32>{0, 5, 9, 20}));
    EXPECT_EQ(plain.GetPalette16()[40], 0x8000 | (1 << 10)); // (10, 5, 5) as it is

    HyperspaceVisualization particles;
    // The masked blacks are dark, so they come back opaque as (30, 30, 30); the masked grey
    // is not dark and stays see-through.
    EXPECT_EQ(Masked(particles, romVis), (std::vector<u32>{20}));
    const u16* p = particles.GetPalette16();
    EXPECT_EQ(p[0], 0x8000 | (3 << 10) | (3 << 5) | 3);
    EXPECT_EQ(p[9], p[0]);
    EXPECT_EQ(p[40], 0x8000 | (5 << 10) | (4 << 5) | 4); // (40, 35, 35)
    EXPECT_EQ(p[41], 0x8000 | (1 << 10) | (1 << 5) | 1); // 30 is not dark
}

TEST_F(ColourKey, KeyedPictureBlendsByTheAlphaBit)
{
    TransparentVisualization mode;
    EXPECT_STREQ(mode.GetName(), "TRANSPARENT");
    mode.Start(160, 210, 0, 0, 160, 210);
    PRTCList* list = m_device.viewport.GetCurrentList();
    mode.Render(nullptr, list, &m_device.viewport);
    EXPECT_TRUE(m_device.Opcodes().empty());
    PRTSpriteQuad quad{};
    mode.Render(&quad, list, &m_device.viewport);
    const std::vector<u32> expected = {RTCL_OP_LOADMAT, RTCL_OP_TEXTURE, RTCL_OP_ALPHA_BLEND,
                                       RTCL_OP_SPRITELIST};
    EXPECT_EQ(m_device.Opcodes(), expected);
    RTCLWord* blend = m_device.Find(RTCL_OP_ALPHA_BLEND);
    EXPECT_EQ(RTCLArg(blend, 2), 5u);
    EXPECT_EQ(RTCLArg(blend, 3), 6u);
    RTCLWord* texture = m_device.Find(RTCL_OP_TEXTURE);
    EXPECT_EQ(reinterpret_cast<const void*>(texture[4]), mode.GetGameTexture());
    mode.Release();
}

} // namespace
