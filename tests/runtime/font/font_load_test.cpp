// The .rtf reader: header, map, glyphs and texture; damaged files refused; shared textures.
#include "font_fixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace fonttest;

TEST(FontLoad, ReadsTheFileAndTheTextureBesideIt)
{
    FontFiles files;
    PRTFont font;
    // A doubled separator before the name: the directory's trailing "/" go before one is added.
    const std::string path = files.dir.path() + "//font.rtf";
    ASSERT_TRUE(font.LoadDefault(PString(path.c_str()), 32));
    EXPECT_EQ(std::string(font.GetName().CStr()), "font");
    EXPECT_EQ(font.GetLineHeight(), 16);
    EXPECT_EQ(font.GetBaseline(), 4);
    EXPECT_EQ(font.GetGlyphCount(), 4);
    EXPECT_EQ(font.GetGlyphs()[GLYPH_W].x, 20);
    EXPECT_EQ(font.GetGlyphs()[GLYPH_W].y, 16);
    EXPECT_EQ(font.GetGlyphs()[GLYPH_W].width, 20);
    EXPECT_EQ(font.GetCharMap()['W'], GLYPH_W);
    EXPECT_EQ(font.GetTextureWidth(), 64);
    // The second argument of LoadDefault comes back here as the quad capacity.
    EXPECT_EQ(font.GetQuadCapacity(), 32);
    // The ascent is line height less baseline: 16 - 4 = 12.
    EXPECT_EQ(font.GetAscent(), 12);
    ASSERT_EQ(files.textures.Loaded().size(), 1u);
    EXPECT_EQ(files.textures.Loaded()[0], files.dir / "sheet.rtt");
    EXPECT_NE(font.GetTextureHandle(), 0u);
}

TEST(FontLoad, DamagedOrMissingFilesAreRefusedAndLeaveTheFontAsItWas)
{
    FontFiles files;
    u8 map[256];
    DefaultMap(map);
    // The first cases cut this valid image short at different depths; the later ones rebuild it
    // with one bad field.
    const std::string good = RtfBytes(LINE_HEIGHT, BASELINE, "sheet.rtt", map, Glyphs());
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header cut short", good.substr(0, 40)},
        {"map cut short", good.substr(0, PRTFont::HEADER_BYTES + 100)},
        {"one glyph short", good.substr(0, good.size() - PRTFont::GLYPH_BYTES)},
        {"glyph count beyond the table", RtfBytes(16, 4, "sheet.rtt", map, Glyphs(), 9)},
        {"line height 0", RtfBytes(0, 0, "sheet.rtt", map, Glyphs())},
    };
    PRTFont font;
    ASSERT_TRUE(files.LoadInto(font, 16));
    // Comparing the handle after each refusal shows that the font still holds the same texture,
    // not one loaded again.
    const u32 handle = font.GetTextureHandle();
    for (const auto& c : cases)
    {
        ASSERT_TRUE(files.dir.Write("bad.rtf", c.bytes));
        EXPECT_FALSE(font.LoadDefault(PString(files.Path("bad.rtf").c_str()), 16)) << c.what;
        EXPECT_EQ(font.GetGlyphCount(), 4) << c.what;
        EXPECT_EQ(font.GetLineHeight(), 16) << c.what;
        EXPECT_EQ(font.GetTextureHandle(), handle) << c.what;
    }
    EXPECT_FALSE(font.LoadDefault(PString(files.Path("missing.rtf").c_str()), 16));
    EXPECT_FALSE(font.LoadDefault(PString(), 16));
    EXPECT_EQ(font.GetGlyphCount(), 4);
}

TEST(FontLoad, WithoutItsTextureTheGlyphsStayButTheLoadFails)
{
    FontFiles files;
    u8 map[256];
    DefaultMap(map);
    ASSERT_TRUE(files.dir.Write("lost.rtf", RtfBytes(20, 5, "nothere.rtt", map, Glyphs())));
    PRTFont font;
    EXPECT_FALSE(font.LoadDefault(PString(files.Path("lost.rtf").c_str()), 16));
    // The font was fresh, so 20 can only come from lost.rtf: the header is kept although the load
    // returned false.
    EXPECT_EQ(font.GetLineHeight(), 20);
    EXPECT_EQ(font.GetGlyphCount(), 4);
    EXPECT_EQ(font.GetTexture(), nullptr);
    EXPECT_EQ(font.GetTextureHandle(), 0u);
}

TEST(FontLoad, SharedTextureIsUsedAndReleasedWithTheFont)
{
    FontFiles files;
    PRTTexture* shared = static_cast<PRTTexture*>(files.textures.Create());
    shared->Create(RTTEXT_A8R8G8B8, 0, 128, 128, true);
    {
        // The inner scope destroys the font before the last count of live textures is taken.
        PRTFont font;
        // Load adopts the reference held by the caller, so the test must not release the texture
        // itself.
        ASSERT_TRUE(font.Load(shared->handle, PString(files.Path().c_str()), 8));
        EXPECT_EQ(font.GetTexture(), shared);
        EXPECT_EQ(font.GetTextureWidth(), 128);
        EXPECT_TRUE(files.textures.Loaded().empty()) << "the header's texture is not read";
        EXPECT_EQ(files.textures.Live(), 1u);
    }
    EXPECT_EQ(files.textures.Live(), 0u) << "the font gave the caller's reference back";
}

TEST(FontLoad, LoadingAgainReplacesGlyphsAndReleasesTheEarlierTexture)
{
    FontFiles files;
    u8 map[256];
    DefaultMap(map);
    const std::vector<PRTFontGlyph> one = {{1, 2, 3, 4}};
    ASSERT_TRUE(files.dir.Write("small.rtf", RtfBytes(8, 2, "sheet.rtt", map, one)));
    PRTFont font;
    ASSERT_TRUE(files.LoadInto(font));
    ASSERT_TRUE(font.LoadDefault(PString(files.Path("small.rtf").c_str()), 8));
    EXPECT_EQ(font.GetGlyphCount(), 1);
    EXPECT_EQ(font.GetLineHeight(), 8);
    EXPECT_EQ(font.GetGlyphs()[0].x, 1);
    // One live texture after two loads means the second load let go of the first one's.
    EXPECT_EQ(files.textures.Live(), 1u);
}

} // namespace
