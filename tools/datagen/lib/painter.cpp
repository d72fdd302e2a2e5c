// The picture painter and its .rtt writer.
#include "painter.h"

#include "prttexture.h"
#include "prtvertex.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace datagen
{

Picture::Picture(i32 width, i32 height, Colour fill)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, fill)
{
}

// Pixels lie row after row, so (x, y) is element y * width + x. Unlike Set, this makes no range
// test: the caller must keep both coordinates inside the picture.
Colour Picture::At(i32 x, i32 y) const
{
    return m_pixels[static_cast<size_t>(y) * m_width + x];
}

void Picture::Set(i32 x, i32 y, Colour c)
{
    if (x >= 0 && y >= 0 && x < m_width && y < m_height)
        m_pixels[static_cast<size_t>(y) * m_width + x] = c;
}

void Picture::FillRect(i32 x, i32 y, i32 width, i32 height, Colour c)
{
    // Clipping narrows the loop ranges instead of testing each pixel: x = -3 with width 5 fills
    // columns 0 and 1, and an empty or outside rectangle gives no turns at all.
    for (i32 row = std::max(y, 0); row < std::min(y + height, m_height); ++row)
        for (i32 col = std::max(x, 0); col < std::min(x + width, m_width); ++col)
            m_pixels[static_cast<size_t>(row) * m_width + col] = c;
}

void Picture::FrameRect(i32 x, i32 y, i32 width, i32 height, i32 thickness, Colour c)
{
    FillRect(x, y, width, thickness, c);
    FillRect(x, y + height - thickness, width, thickness, c);
    FillRect(x, y, thickness, height, c);
    FillRect(x + width - thickness, y, thickness, height, c);
}

void Picture::Cover(const Coverage& coverage, i32 x, i32 y, Colour c)
{
    for (i32 row = 0; row < coverage.height; ++row)
    {
        for (i32 col = 0; col < coverage.width; ++col)
        {
            const i32 px = x + col, py = y + row;
            if (px < 0 || py < 0 || px >= m_width || py >= m_height)
                continue;
            // The glyph's coverage scales the colour's own alpha. Coverage 128 with an opaque
            // colour gives a = 128, so a channel of 200 over 100 becomes (200 * 128 + 100 * 127) /
            // 255 = 150, and an opaque pixel keeps alpha 128 + 127 = 255.
            const u32 a = coverage.At(col, row) * c.a / 255u;
            Colour& d = m_pixels[static_cast<size_t>(py) * m_width + px];
            auto mix = [a](u8 s, u8 t) { return static_cast<u8>((s * a + t * (255 - a)) / 255); };
            d = {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b),
                 static_cast<u8>(a + d.a * (255 - a) / 255)};
        }
    }
}

void Picture::Stamp(const Coverage& coverage, i32 x, i32 y, Colour c)
{
    // Pixels of zero coverage are written too and end with alpha 0; the alpha of c is not used.
    for (i32 row = 0; row < coverage.height; ++row)
        for (i32 col = 0; col < coverage.width; ++col)
            Set(x + col, y + row, {c.r, c.g, c.b, coverage.At(col, row)});
}

bool Picture::SaveRtt(const std::string& path, bool bottomRowFirst, u32 mipLevels) const
{
    // The folders come last in the test, so a picture refused for its sides or level count leaves
    // none behind.
    if (!std::has_single_bit(static_cast<u32>(m_width)) ||
        !std::has_single_bit(static_cast<u32>(m_height)) || mipLevels < 1 || mipLevels > 15 ||
        !MakeParentDirs(path))
        return false;
    PRTTexture texture;
    texture.Create(RTTEXT_A8R8G8B8, 0, static_cast<u32>(m_width), static_cast<u32>(m_height), true);
    if (!texture.m_pixels)
        return false;
    // The level count goes into the low four bits of this word, hence the limit of 15; the other
    // bits stay as Create left them.
    texture.m_paletteWord = (texture.m_paletteWord & ~0xFu) | mipLevels;
    for (i32 row = 0; row < m_height; ++row)
    {
        const i32 from = bottomRowFirst ? m_height - 1 - row : row;
        u8* out = texture.m_pixels + static_cast<size_t>(row) * m_width * 4;
        for (i32 col = 0; col < m_width; ++col)
        {
            const Colour& c = m_pixels[static_cast<size_t>(from) * m_width + col];
            const u8 bgra[4] = {c.b, c.g, c.r, c.a};
            std::memcpy(out + 4 * col, bgra, 4);
        }
    }
    return texture.SaveFile(path.c_str());
}

u32 FullMipLevels(u32 width, u32 height)
{
    // Bit width counts the halvings down to one texel: 256 by 64 gives 9. The 1u makes zero sides
    // count as one level.
    return static_cast<u32>(std::bit_width(std::max({width, height, 1u})));
}

bool MakeParentDirs(const std::string& path)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (parent.empty())
        return true;
    std::error_code error;
    // The answer comes from the folder test below, not from this call, so a folder that already
    // exists counts as success.
    std::filesystem::create_directories(parent, error);
    return std::filesystem::is_directory(parent, error);
}

} // namespace datagen
