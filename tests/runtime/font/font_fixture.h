// A small bitmap font written to a temporary folder for the font, widget and overlay tests:
// line height 16, baseline 4 (ascent 12), glyphs space (4 wide), 'A' (10), 'B' (6), 'W' (20);
// every other code shows the space except 200, which shows 'B'.
#pragma once

#include "prtfont.h"
#include "prttexture.h"
#include "support/base_tempdir.h"
#include "support/runtime_fakes.h"

#include <cstring>
#include <string>
#include <vector>

namespace fonttest
{

enum : u8
{
    GLYPH_SPACE = 0,
    GLYPH_A = 1,
    GLYPH_B = 2,
    GLYPH_W = 3
};
constexpr u8 LINE_HEIGHT = 16;
constexpr u8 BASELINE = 4;

inline const std::vector<PRTFontGlyph>& Glyphs()
{
    static const std::vector<PRTFontGlyph> glyphs = {
        {0, 0, 4, 16}, {4, 0, 10, 16}, {14, 0, 6, 16}, {20, 16, 20, 16}};
    return glyphs;
}

// The .rtf bytes of a font; `count` overrides the glyph count byte when not negative.
inline std::string RtfBytes(u8 lineHeight, u8 baseline, const char* texture, const u8* map,
                            const std::vector<PRTFontGlyph>& glyphs, int count = -1)
{
    std::string out;
    out += static_cast<char>(lineHeight);
    out += static_cast<char>(count < 0 ? glyphs.size() : count);
    out += static_cast<char>(baseline);
    char name[64] = {};
    std::strncpy(name, texture, sizeof name - 1);
    out.append(name, sizeof name);
    out.append(reinterpret_cast<const char*>(map), 256);
    for (const PRTFontGlyph& g : glyphs)
    {
        const char bytes[6] = {static_cast<char>(g.x),     static_cast<char>(g.x >> 8),
                               static_cast<char>(g.y),     static_cast<char>(g.y >> 8),
                               static_cast<char>(g.width), static_cast<char>(g.height)};
        out.append(bytes, 6);
    }
    return out;
}

inline void DefaultMap(u8* map)
{
    std::memset(map, GLYPH_SPACE, 256);
    map['A'] = GLYPH_A;
    map['B'] = GLYPH_B;
    map['W'] = GLYPH_W;
    map[200] = GLYPH_B;
}

// A 64 x 64 A8R8G8B8 sheet saved as an .rtt file.
inline bool WriteSheet(const std::string& path)
{
    PRTTexture sheet;
    sheet.Create(RTTEXT_A8R8G8B8, 0, 64, 64, true);
    if (!sheet.m_pixels)
        return false;
    std::memset(sheet.m_pixels, 0xFF, 64 * 64 * 4);
    return sheet.SaveFile(path.c_str());
}

// The test font's files in a temporary folder and a texture manager that reads them.
class FontFiles
{
public:
    FontFiles()
    {
        u8 map[256];
        DefaultMap(map);
        dir.Write("font.rtf", RtfBytes(LINE_HEIGHT, BASELINE, "sheet.rtt", map, Glyphs()));
        WriteSheet(dir / "sheet.rtt");
    }

    std::string Path(const char* name = "font.rtf") const { return dir / name; }

    // Loads a font of the test font's files with room for `capacity` quads.
    bool LoadInto(PRTFont& font, u32 capacity = 64) const
    {
        return font.LoadDefault(PString(Path().c_str()), capacity);
    }

    qxtest::TempDir dir;
    rttest::FakeTextureManager textures;
};

} // namespace fonttest
