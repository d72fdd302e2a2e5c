// FreeType rasterising of glyph outlines into coverage.
#include "fontraster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>

namespace datagen
{

// Loads a scalable face through FreeType and turns its characters into coverage bitmaps, which
// DrawText lays along a baseline. Open comes first, then SetLineHeight, then Render or the text
// methods. The face, its size and the shear are shared state, so a change to any of them affects
// each later glyph.
std::string DejaVuPath(const char* file)
{
    return std::string("/usr/share/fonts/truetype/dejavu/") + file;
}

struct FontRasteriser::Face
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    // The face belongs to the library, so it is released first.
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

// Defined here because unique_ptr needs the complete Face type to destroy it.
FontRasteriser::FontRasteriser() = default;
FontRasteriser::~FontRasteriser() = default;

bool FontRasteriser::Open(const std::string& path)
{
    // Built in a local first, so a failed Open releases its handles and leaves the earlier face in
    // place.
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library) != 0 ||
        FT_New_Face(face->library, path.c_str(), 0, &face->face) != 0 ||
        !FT_IS_SCALABLE(face->face))
        return false;
    m_face = std::move(face);
    return true;
}

bool FontRasteriser::SetLineHeight(i32 lineHeight)
{
    if (!m_face || lineHeight <= 0)
        return false;
    FT_Face f = m_face->face;
    // The descender is negative below the baseline. With ascender 1800, descender -600, 2000 units
    // per em and line height 24, the em is 24 * 2000 / 2400 = 20 pixels, the descent 6 and the
    // ascent 18.
    const f64 units = static_cast<f64>(f->ascender) - f->descender;
    if (units <= 0)
        return false;
    const f64 emPixels = lineHeight * f->units_per_EM / units;
    if (FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(std::lround(emPixels * 64)), 72, 72) != 0)
        return false;
    m_descent = static_cast<i32>(std::lround(-f->descender * emPixels / f->units_per_EM));
    // Taken as the remainder, so that rounding cannot make the two differ from the line height.
    m_ascent = lineHeight - m_descent;
    return true;
}

bool FontRasteriser::Render(u32 codepoint, RasterGlyph& out)
{
    if (!m_face)
        return false;
    FT_Face f = m_face->face;
    if (FT_Load_Char(f, codepoint, FT_LOAD_NO_BITMAP) != 0 ||
        f->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    // The slant needs the outline, so it must precede rendering, which replaces the outline with a
    // bitmap.
    if (m_shear != 0.0f)
    {
        const FT_Matrix shear = {0x10000, static_cast<FT_Fixed>(m_shear * 0x10000), 0, 0x10000};
        FT_Outline_Transform(&f->glyph->outline, &shear);
    }
    if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_Bitmap& bitmap = f->glyph->bitmap;
    out.ink.width = static_cast<i32>(bitmap.width);
    out.ink.height = static_cast<i32>(bitmap.rows);
    out.ink.values.assign(static_cast<size_t>(out.ink.width) * out.ink.height, 0);
    // Copied row by row, since pitch can exceed the width.
    for (i32 row = 0; row < out.ink.height; ++row)
        for (i32 col = 0; col < out.ink.width; ++col)
            out.ink.values[static_cast<size_t>(row) * out.ink.width + col] =
                bitmap.buffer[row * bitmap.pitch + col];
    out.left = f->glyph->bitmap_left;
    out.top = f->glyph->bitmap_top;
    // Rounds 26.6 fixed point to whole pixels: 672 is 10.5 and gives 11.
    out.advance = static_cast<i32>((f->glyph->advance.x + 32) >> 6);
    return true;
}

i32 FontRasteriser::TextWidth(const std::string& text)
{
    i32 width = 0;
    RasterGlyph glyph;
    for (unsigned char c : text)
        if (Render(c, glyph))
            width += glyph.advance;
    return width;
}

// Each byte is one code point, and unsigned char keeps 128 to 255 positive. Glyphs that fail are
// skipped without moving the pen, as in TextWidth, so the two agree.
void FontRasteriser::DrawText(Picture& picture, i32 x, i32 baselineY, const std::string& text,
                              Colour colour)
{
    RasterGlyph glyph;
    for (unsigned char c : text)
    {
        if (!Render(c, glyph))
            continue;
        picture.Cover(glyph.ink, x + glyph.left, baselineY - glyph.top, colour);
        x += glyph.advance;
    }
}

} // namespace datagen
