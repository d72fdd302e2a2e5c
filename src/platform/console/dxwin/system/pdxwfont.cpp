// The Direct3D font's quad builder.
#include "pdxwfont.h"

u16 PDXWBuildQuads(PDXWFontView& font, const PDXWFontRun& run)
{
    if (!font.quads || !font.charMap || !font.glyphs || font.lineHeight == 0 || !run.chars)
    {
        return font.queued;
    }
    const f32 scale = run.size != 0 ? static_cast<f32>(run.size) / font.lineHeight : 1.0f;
    i16 penX = static_cast<i16>(font.layoutX + run.x);
    const i16 penY = static_cast<i16>(font.layoutY + run.y);
    const i32 top = font.textureWidth;
    for (u8 i = 0; i < run.count && font.queued + 1 < font.capacity; ++i)
    {
        const u8 code = static_cast<u8>(run.chars[i]);
        const u8 index = font.charMap[code];
        if (index >= font.glyphCount)
        {
            continue;
        }
        const PDXWFontGlyph& g = font.glyphs[index];
        PRTSpriteQuad& q = font.quads[font.queued++];
        q.x0 = static_cast<u16>(penX);
        q.y0 = static_cast<u16>(static_cast<i32>(penY - (font.lineHeight - font.baseline) * scale));
        q.x1 = static_cast<u16>(static_cast<i32>(g.width * scale + penX));
        q.y1 = static_cast<u16>(static_cast<i32>(font.baseline * scale + penY));
        q.u0 = g.x;
        q.v0 = static_cast<u16>(top - g.y);
        q.u1 = static_cast<u16>(g.x + g.width);
        q.v1 = static_cast<u16>(top - g.y - font.lineHeight);
        q.colour[0] = run.red;
        q.colour[1] = run.green;
        q.colour[2] = run.blue;
        q.colour[3] = 255;
        penX = static_cast<i16>(penX + static_cast<i32>((run.spacing + g.width) * scale));
    }
    return font.queued;
}
