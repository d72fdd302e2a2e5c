// The Direct3D font: the runtime's bitmap font with a quad builder whose texel corners address
// a font texture that the Direct3D layer stores bottom row first.
#pragma once

#include "prtfont.h"
#include "prtprimitivebatcher.h"
#include "ptypes.h"

using PDXWFontGlyph = PRTFontGlyph;

// The font fields the builder reads and the quad queue it appends to.
struct PDXWFontView
{
    i32 layoutX = 0;
    i32 layoutY = 0;
    u8 lineHeight = 0;
    u8 baseline = 0;
    u8 glyphCount = 0;
    u16 textureWidth = 0;        // the font textures are square
    const u8* charMap = nullptr; // 256 glyph indices
    const PDXWFontGlyph* glyphs = nullptr;
    PRTSpriteQuad* quads = nullptr;
    u16 capacity = 0;
    u16 queued = 0;
};

// One run: characters of one font on one line with its style bytes.
struct PDXWFontRun
{
    i32 x = 0;
    i32 y = 0;
    u8 size = 0; // 0: the line height
    u8 spacing = 0;
    u8 red = 0, green = 0, blue = 0;
    const char* chars = nullptr;
    u16 count = 0;
};

// Appends the run's quads while fewer than capacity - 1 are queued; answers the new count.
// Character codes index the map unsigned; a map entry past the glyphs draws nothing.
u16 PDXWBuildQuads(PDXWFontView& font, const PDXWFontRun& run);

class PDXWFont : public PRTFont
{
public:
    // The run's colour is taken as it is: the colour shift plays no part here.
    u16 BuildQuads(const PRTFontRun& run) override;
};
