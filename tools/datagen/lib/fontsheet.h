// Bitmap fonts for the game made from TrueType faces: glyphs packed into one square sheet
// (white, coverage in alpha) and the .rtf file that maps characters onto it.
#pragma once

#include "painter.h"
#include "prtfont.h"
#include "ptypes.h"

#include <string>
#include <vector>

namespace datagen
{

struct BitmapFontSpec
{
    std::string face;        // TrueType file
    i32 lineHeight = 20;     // cell height; ascent + descent of the face
    f32 shear = 0;           // oblique slant
    std::string textureName; // the sheet's file name, beside the .rtf
    // The spacing the text is drawn with: a cell is the face's advance less this (wider when
    // the ink needs it).
    u8 spacing = 4;
};

struct BitmapFont
{
    u8 lineHeight = 0;
    u8 baseline = 0; // the descent
    u8 map[256] = {};
    std::vector<PRTFontGlyph> glyphs;
    // Top row first; glyph y counts texels from the bottom to the cell's lower edge.
    Picture sheet{0, 0};
    std::string textureName;

    std::string RtfBytes() const;
};

// Character codes the fonts hold: 32 to 126 and 160 to 255; every other code shows the space.
bool InFontRange(u32 code);
bool BuildBitmapFont(const BitmapFontSpec& spec, BitmapFont& out);
// The .rtf at the path and the sheet beside it, stored bottom row first.
bool WriteBitmapFont(const BitmapFont& font, const std::string& rtfPath);

// The game's fonts in run/qx/fonts: "ocr" (the menu and window font) and "twcent", "twcent_b",
// "twcent_i" (the manual's regular, bold and italic).
struct GameFont
{
    const char* stem;
    const char* face;
    i32 lineHeight;
    f32 shear;
    u8 spacing;
};
const std::vector<GameFont>& GameFonts();
bool MakeGameFonts(const std::string& runDir);

} // namespace datagen
