// The Direct3D font under the layout: runs flushed into its own quad builder, with texel rows
// turned for the bottom-up texture and the run's colour taken without the colour shift.
#include "runtime/font/font_fixture.h"
#include "system/pdxwfont.h"

#include <gtest/gtest.h>

namespace
{
using namespace fonttest;

TEST(DirectFont, LaidOutRunsUseTheBottomUpTexelRowsAndTheColourAsItIs)
{
    g_textLayout = PRTTextLayout{};
    FontFiles files;
    PDXWFont font;
    ASSERT_TRUE(files.LoadInto(font, 16));
    font.m_colourShift = 2;
    font.m_style.red = 255;
    font.m_style.green = 128;
    font.m_style.blue = 0;
    const struct
    {
        u8 size;
        u16 x1, y0, secondX0;
    } cases[] = {{0, 10, 40 - 12, 14}, {32, 20, 40 - 24, 28}};
    for (const auto& c : cases)
    {
        font.SetQuadCount(0);
        font.m_style.size = c.size;
        i32 x = 0, y = 40;
        font.Layout("AW\n", x, y, nullptr);
        ASSERT_EQ(font.QuadCount(), 2) << int(c.size);
        const PRTSpriteQuad& a = font.GetQuads()[0];
        EXPECT_EQ(a.x1, c.x1) << int(c.size);
        EXPECT_EQ(a.y0, c.y0) << int(c.size);
        EXPECT_EQ(font.GetQuads()[1].x0, c.secondX0) << int(c.size);
        // 'A' sits at texel (4, 0) of the 64-texel sheet, 'W' at (20, 16); cells 16 high.
        EXPECT_EQ((std::vector<u16>{a.u0, a.v0, a.u1, a.v1}), (std::vector<u16>{4, 64, 14, 48}));
        const PRTSpriteQuad& w = font.GetQuads()[1];
        EXPECT_EQ((std::vector<u16>{w.u0, w.v0, w.u1, w.v1}), (std::vector<u16>{20, 48, 40, 32}));
        EXPECT_EQ((std::vector<u8>(a.colour, a.colour + 4)), (std::vector<u8>{255, 128, 0, 255}));
    }
    g_textLayout = PRTTextLayout{};
}

} // namespace
