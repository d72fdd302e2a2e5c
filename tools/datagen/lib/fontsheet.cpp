// Packing rasterised glyphs into a font sheet and writing the .rtf beside it.
#include "fontsheet.h"

#include "fontraster.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace datagen
{

namespace
{
// Text is drawn down to a quarter of the line height, so the sheet carries three levels. Cells
// start on multiples of the last level's texel and keep at least one such texel empty around
// them, so that filtering at any level never reaches a neighbour.
constexpr u32 MIP_LEVELS = 3;
constexpr i32 ALIGN = 1 << (MIP_LEVELS - 1);
constexpr i32 GUTTER = ALIGN;
constexpr i32 LARGEST_SHEET = 2048;

i32 Aligned(i32 v)
{
    return (v + ALIGN - 1) / ALIGN * ALIGN;
}

struct Cell
{
    u32 code;
    RasterGlyph glyph;
    i32 width;
    i32 inkX = 0;       // the ink's first column in the cell
    i32 x = 0, top = 0; // from the sheet's top-left
};

// Places the cells in rows on a square sheet of the side; false when they do not fit.
bool Pack(std::vector<Cell>& cells, i32 lineHeight, i32 side)
{
    i32 x = GUTTER, top = GUTTER;
    for (Cell& c : cells)
    {
        if (x + Aligned(c.width) + GUTTER > side)
        {
            x = GUTTER;
            top += Aligned(lineHeight) + GUTTER;
        }
        if (x + Aligned(c.width) + GUTTER > side || top + Aligned(lineHeight) + GUTTER > side)
            return false;
        c.x = x;
        c.top = top;
        x += Aligned(c.width) + GUTTER;
    }
    return true;
}
} // namespace

bool InFontRange(u32 code)
{
    return (code >= 32 && code <= 126) || (code >= 160 && code <= 255);
}

bool BuildBitmapFont(const BitmapFontSpec& spec, BitmapFont& out)
{
    FontRasteriser raster;
    if (spec.lineHeight <= 0 || spec.lineHeight > 255 || !raster.Open(spec.face) ||
        !raster.SetLineHeight(spec.lineHeight))
        return false;
    raster.SetShear(spec.shear);
    std::vector<Cell> cells;
    for (u32 code = 0; code < 256; ++code)
    {
        if (!InFontRange(code))
            continue;
        Cell c{code, {}, 0};
        if (!raster.Render(code, c.glyph))
            return false;
        // The cell is the face's advance less the spacing the text is drawn with, so that the
        // text keeps the face's spacing; the ink keeps its bearing where the cell has room, and
        // widens the cell where it needs more.
        const i32 room = c.glyph.advance - spec.spacing;
        const i32 inkWidth = c.glyph.ink.width;
        c.inkX = inkWidth > 0 ? std::clamp(c.glyph.left, 0, std::max(room - inkWidth, 0)) : 0;
        c.width = std::clamp(std::max(room, c.inkX + inkWidth), 1, 255);
        cells.push_back(std::move(c));
    }
    i32 side = 64;
    while (!Pack(cells, spec.lineHeight, side))
        if ((side *= 2) > LARGEST_SHEET)
            return false;

    out.lineHeight = static_cast<u8>(spec.lineHeight);
    out.baseline = static_cast<u8>(raster.Descent());
    out.textureName = spec.textureName;
    out.sheet = Picture(side, side, {255, 255, 255, 0});
    out.glyphs.clear();
    u8 space = 0;
    for (const Cell& c : cells)
    {
        const u8 index = static_cast<u8>(out.glyphs.size());
        out.map[c.code] = index;
        if (c.code == ' ')
            space = index;
        const i32 bottomUp = side - (c.top + spec.lineHeight);
        out.glyphs.push_back({static_cast<u16>(c.x), static_cast<u16>(bottomUp),
                              static_cast<u8>(c.width), static_cast<u8>(spec.lineHeight)});
        // The ink, cut to the cell: the line's top lies one ascent above the baseline.
        const Coverage& ink = c.glyph.ink;
        const i32 firstRow = raster.Ascent() - c.glyph.top;
        for (i32 row = 0; row < ink.height; ++row)
        {
            const i32 cellRow = firstRow + row;
            if (cellRow < 0 || cellRow >= spec.lineHeight)
                continue;
            for (i32 col = 0; col < std::min(ink.width, c.width - c.inkX); ++col)
                out.sheet.Set(c.x + c.inkX + col, c.top + cellRow,
                              {255, 255, 255, ink.At(col, row)});
        }
    }
    for (u32 code = 0; code < 256; ++code)
        if (!InFontRange(code))
            out.map[code] = space;
    return true;
}

std::string BitmapFont::RtfBytes() const
{
    std::string bytes;
    bytes += static_cast<char>(lineHeight);
    bytes += static_cast<char>(glyphs.size());
    bytes += static_cast<char>(baseline);
    char name[PRTFont::NAME_BYTES] = {};
    std::strncpy(name, textureName.c_str(), sizeof name - 1);
    bytes.append(name, sizeof name);
    bytes.append(reinterpret_cast<const char*>(map), sizeof map);
    for (const PRTFontGlyph& g : glyphs)
    {
        const char entry[PRTFont::GLYPH_BYTES] = {
            static_cast<char>(g.x),      static_cast<char>(g.x >> 8), static_cast<char>(g.y),
            static_cast<char>(g.y >> 8), static_cast<char>(g.width),  static_cast<char>(g.height)};
        bytes.append(entry, sizeof entry);
    }
    return bytes;
}

bool WriteBitmapFont(const BitmapFont& font, const std::string& rtfPath)
{
    if (font.glyphs.empty() || font.glyphs.size() > 255 || !MakeParentDirs(rtfPath))
        return false;
    const std::string bytes = font.RtfBytes();
    std::ofstream rtf(rtfPath, std::ios::binary | std::ios::trunc);
    rtf.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    rtf.close();
    const std::string dir = rtfPath.substr(0, rtfPath.find_last_of('/') + 1);
    return rtf.good() && font.sheet.SaveRtt(dir + font.textureName, true, MIP_LEVELS);
}

const std::vector<GameFont>& GameFonts()
{
    static const std::vector<GameFont> fonts = {
        {"ocr", "DejaVuSansMono-Bold.ttf", 20, 0.0f, 4},
        // The manual's text is 18 pixels high unless a page says otherwise, with 2 pixels
        // between characters.
        {"twcent", "DejaVuSans.ttf", 18, 0.0f, 2},
        {"twcent_b", "DejaVuSans-Bold.ttf", 18, 0.0f, 2},
        {"twcent_i", "DejaVuSans.ttf", 18, 0.2f, 2},
    };
    return fonts;
}

bool MakeGameFonts(const std::string& runDir)
{
    for (const GameFont& f : GameFonts())
    {
        BitmapFontSpec spec;
        spec.face = DejaVuPath(f.face);
        spec.lineHeight = f.lineHeight;
        spec.shear = f.shear;
        spec.spacing = f.spacing;
        spec.textureName = std::string(f.stem) + ".rtt";
        BitmapFont font;
        if (!BuildBitmapFont(spec, font) ||
            !WriteBitmapFont(font, runDir + "/qx/fonts/" + f.stem + ".rtf"))
            return false;
    }
    return true;
}

} // namespace datagen
