// Glyphs of a TrueType face rasterised through FreeType at a chosen line height, optionally
// sheared into an oblique, and text drawn with them into a picture.
#pragma once

#include "painter.h"
#include "ptypes.h"

#include <memory>
#include <string>

namespace datagen
{

// Where Debian puts the DejaVu fonts.
std::string DejaVuPath(const char* file);

struct RasterGlyph
{
    Coverage ink;
    i32 left = 0;    // from the pen to the ink's first column
    i32 top = 0;     // from the baseline up to the ink's first row
    i32 advance = 0; // pixels
};

class FontRasteriser
{
public:
    FontRasteriser();
    ~FontRasteriser();
    FontRasteriser(const FontRasteriser&) = delete;
    FontRasteriser& operator=(const FontRasteriser&) = delete;

    bool Open(const std::string& path);
    // Sizes the face so that its ascent and descent make the line height in pixels.
    bool SetLineHeight(i32 lineHeight);
    // Slants the outlines: x grows by shear times the height above the baseline.
    void SetShear(f32 shear) { m_shear = shear; }
    bool Render(u32 codepoint, RasterGlyph& out);

    i32 Ascent() const { return m_ascent; }
    i32 Descent() const { return m_descent; }
    // Pixels the text advances.
    i32 TextWidth(const std::string& text);
    // Draws the text with its baseline at y.
    void DrawText(Picture& picture, i32 x, i32 baselineY, const std::string& text, Colour colour);

private:
    struct Face;
    std::unique_ptr<Face> m_face;
    i32 m_ascent = 0;
    i32 m_descent = 0;
    f32 m_shear = 0;
};

} // namespace datagen
