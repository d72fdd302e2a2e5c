// Glyph quads of the Direct3D font.
#include "system/pdxwfont.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A font of two glyphs whose text starts at (5, 100). Each glyph entry gives its texel position,
// width and height. PDXWBuildQuads looks up a character in map, takes that glyph and writes a quad
// into the fixture's array of eight.
class FontQuads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::memset(map, 0, sizeof map);
        glyphs[0] = {0, 0, 10, 16};
        glyphs[1] = {20, 32, 6, 16};
        map['A'] = 0;
        map[200] = 1; // a code above 127
        font.layoutX = 5;
        font.layoutY = 100;
        font.lineHeight = 16;
        font.baseline = 12;
        font.glyphCount = 2;
        font.textureWidth = 256;
        font.charMap = map;
        font.glyphs = glyphs;
        font.quads = quads;
        font.capacity = 8;
    }
    u8 map[256];
    PDXWFontGlyph glyphs[2];
    PRTSpriteQuad quads[8];
    PDXWFontView font;
};

TEST_F(FontQuads, CornersAndTexelsFromABottomUpTexture)
{
    const char text[] = "A";
    PDXWFontRun run;
    run.x = 10;
    run.y = 20;
    run.red = 255, run.green = 128, run.blue = 0;
    run.chars = text;
    run.count = 1;
    ASSERT_EQ(PDXWBuildQuads(font, run), 1);
    const PRTSpriteQuad& q = quads[0];
    EXPECT_EQ(q.x0, 15);
    // The top is 20 + 100, raised by the line height less the baseline, 16 - 12 = 4. The glyph's
    // height of 16 then gives 132.
    EXPECT_EQ(q.y0, 120 - 4);
    EXPECT_EQ(q.x1, 25);
    EXPECT_EQ(q.y1, 132);
    EXPECT_EQ(q.u0, 0);
    // Rows are counted from the other end of the texture: 256 - 0 at the top edge and 256 - 16 =
    // 240 at the bottom.
    EXPECT_EQ(q.v0, 256);
    EXPECT_EQ(q.u1, 10);
    EXPECT_EQ(q.v1, 240);
    const u8 colour[4] = {255, 128, 0, 255};
    EXPECT_EQ(std::memcmp(q.colour, colour, 4), 0);
}

TEST_F(FontQuads, SizeScalesAdvancesAndHighCodesUseTheirOwnEntry)
{
    // Where char is signed, code 200 is negative and has to become unsigned before it indexes the
    // map.
    const char text[] = {'A', static_cast<char>(200), 'A'};
    PDXWFontRun run;
    run.spacing = 4;
    run.size = 32; // twice the line height
    run.chars = text;
    run.count = 3;
    ASSERT_EQ(PDXWBuildQuads(font, run), 3);
    EXPECT_EQ(quads[1].x0, 5 + 28); // (4 + 10) x 2
    EXPECT_EQ(quads[1].u0, 20) << "code 200 takes map entry 200";
    EXPECT_EQ(quads[1].v0, 256 - 32);
    EXPECT_EQ(quads[1].x1, 33 + 12);
    // The second glyph is 6 wide, so the third begins (4 + 6) x 2 = 20 further on.
    EXPECT_EQ(quads[2].x0, 33 + 20);
    // The raise is scaled as well: 100 - 4 x 2 = 92, plus 16 x 2 = 124.
    EXPECT_EQ(quads[0].y1, 100 + 24);
}

TEST_F(FontQuads, QueueStopsOneShortOfCapacity)
{
    const char text[] = "AAAAAAAAAAAA";
    PDXWFontRun run;
    run.chars = text;
    run.count = 12;
    EXPECT_EQ(PDXWBuildQuads(font, run), 7);
    map['B'] = 9; // past the glyphs
    // Empties the queue, so that the 0 below comes from glyph index 9 being past the two glyphs
    // and not from a full queue.
    font.queued = 0;
    const char bad[] = "B";
    run.chars = bad;
    run.count = 1;
    EXPECT_EQ(PDXWBuildQuads(font, run), 0);
}
} // namespace
