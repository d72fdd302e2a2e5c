// The generated fonts read back through the game's font reader: sizes, map, sheet layout and
// the bottom-up orientation of the sheet and of the glyph rows.
#include "fontraster.h"
#include "fontsheet.h"
#include "prtfont.h"
#include "prttexture.h"
#include "support/base_tempdir.h"
#include "support/runtime_fakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Generates the game's fonts into a temporary folder, loads them through PRTFont and compares the
// sheet's texels with the glyph cells. Sheet views a loaded texture as a square of four-byte
// texels and borrows the pointer, so the texture must outlive it. Its rows count from the bottom,
// as the glyphs' y does, so a cell's row 0 is its lower edge. The fixture shares one generated
// folder among its tests, and each of them first asserts that generation succeeded. The last test
// needs no generated fonts and checks what the builder refuses.
struct Sheet
{
    const PRTTexture* texture;
    u32 side;

    // Alpha of a texel, rows counted from the picture's bottom (the file's row order).
    u8 Alpha(u32 x, u32 rowFromBottom) const
    {
        // Alpha is the fourth byte of a texel: on a sheet 256 wide, column 2 of row 1 is at (256 +
        // 2) * 4 + 3 = 1035. Nothing checks the bounds, so callers keep to the sheet.
        return texture->m_pixels[(rowFromBottom * side + x) * 4 + 3];
    }
    const u8* Texel(u32 x, u32 rowFromBottom) const
    {
        return texture->m_pixels + (rowFromBottom * side + x) * 4;
    }
};

// Whether any texel of the glyph's cell in the rows [from, to) from its lower edge is inked.
bool Inked(const Sheet& s, const PRTFontGlyph& g, u32 from, u32 to)
{
    // Alpha up to 32 does not count as ink, so the faint edge of an antialiased stroke cannot
    // decide the answer.
    for (u32 row = from; row < to; ++row)
        for (u32 col = 0; col < g.width; ++col)
            if (s.Alpha(g.x + col, g.y + row) > 32)
                return true;
    return false;
}

class GeneratedFonts : public ::testing::Test
{
protected:
    // Runs once for the suite. The result is kept for the tests to assert, so a failed generation
    // shows as that and not as a font that will not load.
    static void SetUpTestSuite()
    {
        s_dir = new qxtest::TempDir;
        s_made = datagen::MakeGameFonts(s_dir->path());
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static std::string Path(const char* stem)
    {
        return s_dir->path() + "/qx/fonts/" + stem + ".rtf";
    }

    static inline qxtest::TempDir* s_dir = nullptr;
    static inline bool s_made = false;
    // Made anew for each test, and as a fixture member it outlives the fonts declared in the
    // test's body.
    rttest::FakeTextureManager textures;
};

TEST_F(GeneratedFonts, EachFontLoadsWithItsLineHeightGlyphsAndSquareSheet)
{
    ASSERT_TRUE(s_made);
    const struct
    {
        const char* stem;
        u8 lineHeight;
    } fonts[] = {{"ocr", 20}, {"twcent", 18}, {"twcent_b", 18}, {"twcent_i", 18}};
    for (const auto& f : fonts)
    {
        PRTFont font;
        ASSERT_TRUE(font.LoadDefault(PString(Path(f.stem).c_str()), 2048)) << f.stem;
        EXPECT_EQ(font.GetLineHeight(), f.lineHeight) << f.stem;
        // One glyph for each code held: 95 from 32 to 126 and 96 from 160 to 255.
        EXPECT_EQ(font.GetGlyphCount(), 95 + 96) << f.stem;
        EXPECT_GT(font.GetBaseline(), 0) << f.stem;
        // The division is whole: heights 20 and 18 both give 6, so the baseline must lie from 1 to
        // 5 rows above the cell's lower edge.
        EXPECT_LT(font.GetBaseline(), f.lineHeight / 3) << f.stem;
        const PRTTexture* t = font.GetTexture();
        ASSERT_NE(t, nullptr) << f.stem;
        EXPECT_EQ(t->GetFormat(), u32{RTTEXT_A8R8G8B8}) << f.stem;
        EXPECT_EQ(t->GetLog2Width(), t->GetLog2Height()) << f.stem << ": the sheet is square";
        // Loading the font must also have asked for its sheet, which lies beside it under the same
        // stem.
        EXPECT_EQ(std::string(textures.Loaded().back()),
                  s_dir->path() + "/qx/fonts/" + f.stem + ".rtt");

        const u8* map = font.GetCharMap();
        const u8 space = map[' '];
        for (u32 code = 0; code < 256; ++code)
        {
            ASSERT_LT(map[code], font.GetGlyphCount()) << f.stem << " " << code;
            // Codes below 32 and from 127 to 159 have no glyph and must map to the space; a held
            // code that did so would show as a blank.
            const bool held = (code >= 32 && code <= 126) || code >= 160;
            if (!held)
            {
                EXPECT_EQ(map[code], space) << f.stem << " " << code;
            }
            else if (code != ' ')
            {
                EXPECT_NE(map[code], space) << f.stem << " " << code;
            }
        }
    }
}

TEST_F(GeneratedFonts, CellsKeepAnEmptyGutterAndTheSheetIsWhiteCoverage)
{
    ASSERT_TRUE(s_made);
    PRTFont font;
    ASSERT_TRUE(font.LoadDefault(PString(Path("twcent_i").c_str()), 16));
    const Sheet sheet{font.GetTexture(), font.GetTextureWidth()};
    const u32 lh = font.GetLineHeight();
    std::vector<bool> inCell(sheet.side * sheet.side, false);
    for (u32 i = 0; i < font.GetGlyphCount(); ++i)
    {
        const PRTFontGlyph& g = font.GetGlyphs()[i];
        EXPECT_EQ(g.height, lh);
        // One free texel must remain between a cell and each border of the sheet. On a side of
        // 256, a cell 10 wide may start at 245 at most, since 245 + 10 + 1 = 256.
        ASSERT_GE(g.x, 1u);
        ASSERT_GE(g.y, 1u);
        ASSERT_LE(g.x + g.width + 1u, sheet.side);
        ASSERT_LE(g.y + lh + 1u, sheet.side);
        for (u32 row = 0; row < lh; ++row)
            for (u32 col = 0; col < g.width; ++col)
            {
                // Marks each cell's texels as it goes, so a texel already marked belongs to an
                // earlier glyph. The marks also serve the gutter check below.
                ASSERT_FALSE(inCell[(g.y + row) * sheet.side + g.x + col]) << "cells overlap";
                inCell[(g.y + row) * sheet.side + g.x + col] = true;
            }
    }
    for (u32 row = 0; row < sheet.side; ++row)
        for (u32 col = 0; col < sheet.side; ++col)
        {
            const u8* texel = sheet.Texel(col, row);
            // The AND is 255 when all three colour bytes are 255. Clear texels must be white too,
            // or filtering would blend a dark fringe into the glyphs' edges.
            EXPECT_EQ(texel[0] & texel[1] & texel[2], 255) << col << " " << row;
            if (!inCell[row * sheet.side + col])
            {
                ASSERT_EQ(texel[3], 0) << "ink outside the cells at " << col << " " << row;
            }
        }
}

// Text is drawn smaller than the sheet through its mip levels: at every level, the texels that
// filtering a cell can reach (its own and one more on each side) hold no other glyph's ink.
TEST_F(GeneratedFonts, EveryMipLevelKeepsEachGlyphApartFromItsNeighbours)
{
    ASSERT_TRUE(s_made);
    for (const datagen::GameFont& f : datagen::GameFonts())
    {
        PRTFont font;
        ASSERT_TRUE(font.LoadDefault(PString(Path(f.stem).c_str()), 16)) << f.stem;
        const Sheet sheet{font.GetTexture(), font.GetTextureWidth()};
        // The low four bits of this word are taken as the number of mip levels, the full-size
        // sheet included.
        const u32 levels = sheet.texture->m_paletteWord & 0xF;
        EXPECT_GE(levels, 3u) << f.stem << ": drawn down to less than half its height";
        const u32 lh = font.GetLineHeight();
        for (u32 level = 0; level < levels; ++level)
        {
            const u32 side = sheet.side >> level;
            std::vector<int> owner(side * side, -1); // the glyph whose ink the texel holds
            for (u32 i = 0; i < font.GetGlyphCount(); ++i)
            {
                const PRTFontGlyph& g = font.GetGlyphs()[i];
                for (u32 row = 0; row < lh; ++row)
                    for (u32 col = 0; col < g.width; ++col)
                        if (sheet.Alpha(g.x + col, g.y + row) != 0)
                        {
                            // Each level halves the coordinates, so at level 2 the columns 4 to 7
                            // share texel 1. Two glyphs with ink there would be blended into one
                            // texel. Even the faintest alpha counts here, unlike in Inked.
                            int& o = owner[((g.y + row) >> level) * side + ((g.x + col) >> level)];
                            ASSERT_TRUE(o == -1 || o == int(i)) << f.stem << " level " << level;
                            o = int(i);
                        }
            }
            // A second pass, because a glyph can reach the ink of one that comes later in the
            // list; the owners must be complete first.
            for (u32 i = 0; i < font.GetGlyphCount(); ++i)
            {
                const PRTFontGlyph& g = font.GetGlyphs()[i];
                // The cell's first and last texel at this level, widened by one. At level 1, x 9
                // and width 6 cover columns 9 to 14, which become 4 to 7 and then 3 to 8. The cast
                // comes before the subtraction so that a cell at the border gives -1 and does not
                // wrap.
                const int x0 = int(g.x >> level) - 1, x1 = int((g.x + g.width - 1) >> level) + 1;
                const int y0 = int(g.y >> level) - 1, y1 = int((g.y + lh - 1) >> level) + 1;
                // These bounds also guard the index into owner below, so they must stop the test.
                ASSERT_GE(x0, 0) << f.stem;
                ASSERT_GE(y0, 0) << f.stem;
                ASSERT_LT(x1, int(side)) << f.stem;
                ASSERT_LT(y1, int(side)) << f.stem;
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x)
                    {
                        const int o = owner[y * side + x];
                        ASSERT_TRUE(o == -1 || o == int(i))
                            << f.stem << " level " << level << ": glyph " << i
                            << " reaches the ink of glyph " << o;
                    }
            }
        }
    }
}

TEST_F(GeneratedFonts, GlyphRowsCountFromTheBottomWithTheDescentBelowTheBaseline)
{
    ASSERT_TRUE(s_made);
    for (const char* stem : {"ocr", "twcent"})
    {
        PRTFont font;
        ASSERT_TRUE(font.LoadDefault(PString(Path(stem).c_str()), 16));
        const Sheet sheet{font.GetTexture(), font.GetTextureWidth()};
        const u32 lh = font.GetLineHeight(), base = font.GetBaseline();
        // The cast keeps a character code above 127 from turning negative where char is signed.
        auto glyph = [&](char c) { return *font.GlyphOf(static_cast<u8>(c)); };
        EXPECT_FALSE(Inked(sheet, glyph('A'), 0, base)) << stem << ": 'A' stands on the baseline";
        EXPECT_TRUE(Inked(sheet, glyph('A'), base, lh)) << stem;
        EXPECT_TRUE(Inked(sheet, glyph('p'), 0, base)) << stem << ": 'p' descends";
        // With 'p' above, this catches a sheet or cell stored upside down: the caret's ink would
        // then fall in the lower half.
        EXPECT_FALSE(Inked(sheet, glyph('^'), 0, lh / 2)) << stem << ": '^' is high";
        EXPECT_TRUE(Inked(sheet, glyph('^'), lh / 2, lh)) << stem;
        EXPECT_FALSE(Inked(sheet, glyph(' '), 0, lh)) << stem;
        EXPECT_GT(glyph(' ').width, 0) << stem;
        EXPECT_GT(glyph('W').width, glyph('i').width) << stem;
    }
}

TEST(FontSheet, ALineHeightOutsideAByteOrAMissingFaceMakesNoFont)
{
    datagen::BitmapFont font;
    datagen::BitmapFontSpec spec;
    // A face that exists, so that the line height alone is the reason for the first two refusals.
    spec.face = datagen::DejaVuPath("DejaVuSans.ttf");
    spec.textureName = "x.rtt";
    spec.lineHeight = 0;
    EXPECT_FALSE(datagen::BuildBitmapFont(spec, font));
    // Cut to a byte, 300 would become 44 and pass for a valid height, so it must be refused before
    // it is narrowed.
    spec.lineHeight = 300;
    EXPECT_FALSE(datagen::BuildBitmapFont(spec, font));
    // The height is valid again, which leaves the missing face as the cause.
    spec.lineHeight = 16;
    spec.face = "/nonexistent.ttf";
    EXPECT_FALSE(datagen::BuildBitmapFont(spec, font));
    // No build above succeeded, so the font is still empty and writing it must fail.
    EXPECT_FALSE(datagen::WriteBitmapFont(font, "/tmp/never.rtf")) << "no glyphs";
}

} // namespace
