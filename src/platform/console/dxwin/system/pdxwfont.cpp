// The Direct3D font and its quad builder.
#include "pdxwfont.h"

u16 PDXWBuildQuads(PDXWFontView& font, const PDXWFontRun& run)
{
    // A line height of 0 would divide by zero in the scale below. The queue count is returned
    // unchanged.
    if (!font.quads || !font.charMap || !font.glyphs || font.lineHeight == 0 || !run.chars)
    {
        return font.queued;
    }
    // For example, size 24 with a line height of 16 scales by 1.5.
    const f32 scale = run.size != 0 ? static_cast<f32>(run.size) / font.lineHeight : 1.0f;
    i16 penX = static_cast<i16>(font.layoutX + run.x);
    const i16 penY = static_cast<i16>(font.layoutY + run.y);
    const i32 top = font.textureWidth;
    for (u32 i = 0; i < run.count && font.queued + 1 < font.capacity; ++i)
    {
        const u8 code = static_cast<u8>(run.chars[i]);
        const u8 index = font.charMap[code];
        if (index >= font.glyphCount)
        {
            // The pen does not move either, so an unmapped character leaves no gap.
            continue;
        }
        const PDXWFontGlyph& g = font.glyphs[index];
        PRTSpriteQuad& q = font.quads[font.queued++];
        q.x0 = static_cast<u16>(penX);
        // The pen's y is the baseline, and font.baseline counts the rows below it: with line
        // height 16, baseline 4 and scale 1 the quad runs from y - 12 to y + 4. Going through i32
        // keeps a negative result defined before it is cut to 16 bits.
        q.y0 = static_cast<u16>(static_cast<i32>(penY - (font.lineHeight - font.baseline) * scale));
        q.x1 = static_cast<u16>(static_cast<i32>(g.width * scale + penX));
        q.y1 = static_cast<u16>(static_cast<i32>(font.baseline * scale + penY));
        q.u0 = g.x;
        // Counts rows from the other end: in a 256 texture, a glyph at y 32 with line height 16
        // gets v0 224 and v1 208.
        q.v0 = static_cast<u16>(top - g.y);
        q.u1 = static_cast<u16>(g.x + g.width);
        q.v1 = static_cast<u16>(top - g.y - font.lineHeight);
        q.colour[0] = run.red;
        q.colour[1] = run.green;
        q.colour[2] = run.blue;
        q.colour[3] = 255;
        // The spacing is scaled with the width and the fraction is dropped for each character:
        // spacing 1 and width 8 at 1.5 advance 13, not 13.5.
        penX = static_cast<i16>(penX + static_cast<i32>((run.spacing + g.width) * scale));
    }
    return font.queued;
}

u16 PDXWFont::BuildQuads(const PRTFontRun& run)
{
    PRTFont* font = run.font;
    if (!font)
    {
        return 0;
    }
    PDXWFontView view;
    view.layoutX = font->m_layoutX;
    view.layoutY = font->m_layoutY;
    view.lineHeight = font->GetLineHeight();
    view.baseline = font->GetBaseline();
    view.glyphCount = font->GetGlyphCount();
    view.textureWidth = font->GetTextureWidth();
    view.charMap = font->GetCharMap();
    view.glyphs = font->GetGlyphs();
    view.quads = font->GetQuads();
    view.capacity = font->GetQuadCapacity();
    view.queued = font->QuadCount();
    PDXWFontRun r;
    r.x = run.x;
    r.y = run.y;
    r.size = run.style.size;
    r.spacing = run.style.spacing;
    r.red = run.style.red;
    r.green = run.style.green;
    r.blue = run.style.blue;
    r.chars = run.chars;
    r.count = run.count;
    const u16 queued = PDXWBuildQuads(view, r);
    // The view is a copy, so the new count has to be written back or the next run would overwrite
    // these quads.
    font->SetQuadCount(queued);
    return queued;
}
