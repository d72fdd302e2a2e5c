// Painting: pixels, smoothed shapes, tileable noise and the block font.
#include "picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace datagen
{

namespace
{

u8 Channel(f32 v)
{
    return static_cast<u8>(std::clamp(std::lround(v), 0L, 255L));
}

// The pixel's distance inside the edge: above 0.5 it is fully covered.
f32 Coverage(f32 insideBy)
{
    return std::clamp(insideBy + 0.5f, 0.0f, 1.0f);
}

u32 Hash(u32 x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

f32 Smooth(f32 t)
{
    return t * t * (3 - 2 * t);
}

// Rows of a 5 x 7 glyph, '#' set.
struct Glyph
{
    char code;
    const char* rows[7];
};

const Glyph kGlyphs[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
    {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'\'', {"  #  ", "  #  ", " #   ", "     ", "     ", "     ", "     "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    {'/', {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "}},
    {'(', {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},
    {')', {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},
    {'&', {" ##  ", "#  # ", "# #  ", " #   ", "# # #", "#  # ", " ## #"}},
    {'#', {" # # ", " # # ", "#####", " # # ", "#####", " # # ", " # # "}},
};

const Glyph* FindGlyph(char c)
{
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    for (const Glyph& g : kGlyphs)
        if (g.code == c)
            return &g;
    return nullptr;
}

// Distance from (px, py) to the segment (ax, ay)-(bx, by).
f32 SegmentDistance(f32 px, f32 py, f32 ax, f32 ay, f32 bx, f32 by)
{
    const f32 dx = bx - ax, dy = by - ay;
    const f32 length2 = dx * dx + dy * dy;
    const f32 t =
        length2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0f, 1.0f) : 0;
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

} // namespace

Rgba Mix(Rgba a, Rgba b, f32 t)
{
    return {Channel(a.r + (b.r - a.r) * t), Channel(a.g + (b.g - a.g) * t),
            Channel(a.b + (b.b - a.b) * t), Channel(a.a + (b.a - a.a) * t)};
}

Rgba Shade(Rgba c, f32 k)
{
    return {Channel(c.r * k), Channel(c.g * k), Channel(c.b * k), c.a};
}

Image::Image(i32 width, i32 height, Rgba fill)
    : m_width(width), m_height(height),
      m_pixels(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0), fill)
{
}

void Image::Set(i32 x, i32 y, Rgba c)
{
    if (x >= 0 && y >= 0 && x < m_width && y < m_height)
        m_pixels[Index(x, y)] = c;
}

void Image::Blend(i32 x, i32 y, Rgba c, f32 coverage)
{
    if (x >= 0 && y >= 0 && x < m_width && y < m_height && coverage > 0)
        m_pixels[Index(x, y)] = Mix(m_pixels[Index(x, y)], c, std::min(coverage, 1.0f));
}

void Image::FillRect(i32 x, i32 y, i32 width, i32 height, Rgba c)
{
    for (i32 j = std::max(y, 0); j < std::min(y + height, m_height); ++j)
        for (i32 i = std::max(x, 0); i < std::min(x + width, m_width); ++i)
            m_pixels[Index(i, j)] = c;
}

void Image::FillDisc(f32 cx, f32 cy, f32 radius, Rgba c, f32 inner)
{
    const i32 x0 = static_cast<i32>(std::floor(cx - radius - 1));
    const i32 y0 = static_cast<i32>(std::floor(cy - radius - 1));
    const i32 x1 = static_cast<i32>(std::ceil(cx + radius + 1));
    const i32 y1 = static_cast<i32>(std::ceil(cy + radius + 1));
    for (i32 y = y0; y <= y1; ++y)
    {
        for (i32 x = x0; x <= x1; ++x)
        {
            const f32 d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            f32 cover = Coverage(radius - d);
            if (inner > 0)
                cover = std::min(cover, Coverage(d - inner));
            Blend(x, y, c, cover);
        }
    }
}

void Image::FillPolygon(const std::vector<f32>& xy, Rgba c)
{
    const size_t n = xy.size() / 2;
    if (n < 3)
        return;
    f32 minX = xy[0], maxX = xy[0], minY = xy[1], maxY = xy[1];
    for (size_t i = 1; i < n; ++i)
    {
        minX = std::min(minX, xy[2 * i]);
        maxX = std::max(maxX, xy[2 * i]);
        minY = std::min(minY, xy[2 * i + 1]);
        maxY = std::max(maxY, xy[2 * i + 1]);
    }
    for (i32 y = static_cast<i32>(std::floor(minY)) - 1; y <= static_cast<i32>(maxY) + 1; ++y)
    {
        for (i32 x = static_cast<i32>(std::floor(minX)) - 1; x <= static_cast<i32>(maxX) + 1; ++x)
        {
            const f32 px = x + 0.5f, py = y + 0.5f;
            bool inside = false;
            f32 nearest = 1e9f;
            for (size_t i = 0, j = n - 1; i < n; j = i++)
            {
                const f32 ax = xy[2 * j], ay = xy[2 * j + 1], bx = xy[2 * i], by = xy[2 * i + 1];
                if ((ay > py) != (by > py) && px < ax + (py - ay) * (bx - ax) / (by - ay))
                    inside = !inside;
                nearest = std::min(nearest, SegmentDistance(px, py, ax, ay, bx, by));
            }
            Blend(x, y, c, Coverage(inside ? nearest : -nearest));
        }
    }
}

void Image::Draw(const Image& from, i32 x, i32 y, i32 width, i32 height)
{
    if (from.m_width <= 0 || from.m_height <= 0)
        return;
    for (i32 j = 0; j < height; ++j)
        for (i32 i = 0; i < width; ++i)
            Set(x + i, y + j, from.At(i * from.m_width / width, j * from.m_height / height));
}

Noise::Noise(u32 seed, i32 period, i32 octaves)
    : m_seed(seed), m_period(std::max(period, 1)), m_octaves(std::max(octaves, 1))
{
}

f32 Noise::Lattice(i32 x, i32 y, i32 period) const
{
    const u32 wx = static_cast<u32>(((x % period) + period) % period);
    const u32 wy = static_cast<u32>(((y % period) + period) % period);
    const u32 h = Hash(wx ^ Hash(wy ^ Hash(m_seed ^ static_cast<u32>(period))));
    return static_cast<f32>(h >> 8) / static_cast<f32>(1u << 24);
}

f32 Noise::At(f32 u, f32 v) const
{
    f32 sum = 0, weight = 1, total = 0;
    i32 period = m_period;
    for (i32 o = 0; o < m_octaves; ++o)
    {
        const f32 fx = u * period, fy = v * period;
        const i32 x = static_cast<i32>(std::floor(fx)), y = static_cast<i32>(std::floor(fy));
        const f32 tx = Smooth(fx - x), ty = Smooth(fy - y);
        const f32 top = Lattice(x, y, period) * (1 - tx) + Lattice(x + 1, y, period) * tx;
        const f32 bottom =
            Lattice(x, y + 1, period) * (1 - tx) + Lattice(x + 1, y + 1, period) * tx;
        sum += weight * (top * (1 - ty) + bottom * ty);
        total += weight;
        weight *= 0.5f;
        period *= 2;
    }
    return sum / total;
}

i32 TextWidth(std::string_view text, i32 scale)
{
    return text.empty() ? 0 : static_cast<i32>(text.size()) * 6 * scale - scale;
}

void DrawText(Image& image, i32 x, i32 y, std::string_view text, i32 scale, Rgba c)
{
    for (char ch : text)
    {
        if (const Glyph* g = FindGlyph(ch))
            for (i32 row = 0; row < 7; ++row)
                for (i32 col = 0; col < 5; ++col)
                    if (g->rows[row][col] == '#')
                        image.FillRect(x + col * scale, y + row * scale, scale, scale, c);
        x += 6 * scale;
    }
}

void DrawTextCentred(Image& image, i32 centreX, i32 y, std::string_view text, i32 scale, Rgba c)
{
    DrawText(image, centreX - TextWidth(text, scale) / 2, y, text, scale, c);
}

void DrawDigit(Image& image, i32 digit, i32 x, i32 y, i32 width, i32 height, i32 stroke, Rgba c)
{
    // Segments a b c d e f g as bits 0-6: top, upper right, lower right, bottom, lower left,
    // upper left, middle.
    static const u8 kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    if (digit < 0 || digit > 9)
        return;
    const u8 on = kSegments[digit];
    const i32 half = (height - stroke) / 2;
    const i32 right = x + width - stroke;
    const struct
    {
        i32 x, y, w, h;
    } segments[7] = {
        {x, y, width, stroke},                    // a
        {right, y, stroke, half + stroke},        // b
        {right, y + half, stroke, height - half}, // c
        {x, y + height - stroke, width, stroke},  // d
        {x, y + half, stroke, height - half},     // e
        {x, y, stroke, half + stroke},            // f
        {x, y + half, width, stroke},             // g
    };
    for (i32 s = 0; s < 7; ++s)
        if (on & (1u << s))
            image.FillRect(segments[s].x, segments[s].y, segments[s].w, segments[s].h, c);
}

} // namespace datagen
