// The art painter and its block font.
#include "cartart.h"

#include "TIAPalette.h"
#include "gifwriter.h"
#include "prttexture.h"
#include "prtvertex.h"

#include <algorithm>
#include <cstring>

namespace datagen
{
namespace
{
// Paints pictures as one byte per pixel, each byte a console colour value, in a row-major buffer,
// and turns them into a GIF or a 32-bit texture. The shapes, letters and scaled copies all reach
// the buffer through Fill, which does the clipping, so the other painters may work out positions
// beyond the edges. Text takes its shapes from the glyph table, and TextBlock adds wrapping and
// centring on top of it. Colour values become RGB only on the way out, through NtscPalette.
constexpr i32 kGlyphWidth = 5;
constexpr i32 kGlyphHeight = 7;
constexpr i32 kAdvance = kGlyphWidth + 1;

// One character's shape, rows from top to bottom, '#' for a set cell. Each row string must have
// kGlyphWidth characters, because Text indexes the columns without checking the length.
struct Glyph
{
    char c;
    const char* rows[kGlyphHeight];
};

// clang-format off
constexpr Glyph kGlyphs[] = {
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
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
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
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {'\'', {"  #  ", "  #  ", " #   ", "     ", "     ", "     ", "     "}},
    {'&', {" ##  ", "#  # ", "# #  ", " #   ", "# # #", "#  # ", " ## #"}},
    {'/', {"     ", "    #", "   # ", "  #  ", " #   ", "#    ", "     "}},
};
// clang-format on

const Glyph* FindGlyph(char c)
{
    // The table holds capitals only, so small letters are folded onto them: 'g' finds 'G'.
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    for (const Glyph& g : kGlyphs)
        if (g.c == c)
            return &g;
    // A space ends here too: it has no glyph, and Text leaves its cell unpainted.
    return nullptr;
}

// Words of the text in lines that fit width pixels.
std::vector<std::string> WrapLines(std::string_view text, i32 width, i32 scale)
{
    // Greedy filling: a word joins the current line while the joined text still fits. Leading
    // spaces vanish, because an empty word joined to an empty line leaves it empty, while a double
    // space inside a line is kept.
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size())
    {
        const size_t space = text.find(' ', at);
        const std::string word(
            text.substr(at, space == std::string_view::npos ? text.npos : space - at));
        at = space == std::string_view::npos ? text.size() : space + 1;
        const std::string joined = line.empty() ? word : line + " " + word;
        // A word too wide by itself still gets a line, unbroken; the empty check keeps a blank
        // line from being pushed before it. At width 92 and scale 1, 15 characters take 89 pixels
        // and fit, while 16 would take 95.
        if (!line.empty() && CartCanvas::TextWidth(joined, scale) > width)
        {
            lines.push_back(line);
            line = word;
        }
        else
        {
            line = joined;
        }
    }
    // Empty text, or text of spaces alone, yields no lines, so TextBlock then reports height 0.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}
} // namespace

CartCanvas::CartCanvas(u32 width, u32 height, u8 colour)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, colour)
{
}

// Cuts the box down to its overlap with the picture; right and bottom ends are exclusive. Fill(-2,
// 0, 5, 1, colour) paints columns 0 to 2. A box with no overlap, or with a zero or negative size,
// leaves the loops without a pass.
void CartCanvas::Fill(i32 x, i32 y, i32 width, i32 height, u8 colour)
{
    const i32 x0 = std::max(x, 0), y0 = std::max(y, 0);
    const i32 x1 = std::min(x + width, static_cast<i32>(m_width));
    const i32 y1 = std::min(y + height, static_cast<i32>(m_height));
    for (i32 row = y0; row < y1; ++row)
        for (i32 column = x0; column < x1; ++column)
            m_pixels[static_cast<size_t>(row) * m_width + column] = colour;
}

// The border grows inward from the given rectangle: for x 14, width 100 and thickness 2 the right
// bar covers columns 112 and 113. The corners are painted twice in the same colour.
void CartCanvas::Frame(i32 x, i32 y, i32 width, i32 height, i32 thickness, u8 colour)
{
    Fill(x, y, width, thickness, colour);
    Fill(x, y + height - thickness, width, thickness, colour);
    Fill(x, y, thickness, height, colour);
    Fill(x + width - thickness, y, thickness, height, colour);
}

void CartCanvas::Stripes(i32 x, i32 y, i32 width, i32 height, i32 band, u8 a, u8 b)
{
    // The band width is a divisor below, so zero must not get through.
    if (band < 1)
        return;
    // Pixels with the same column + row share a colour, which makes the bands slant. Counting
    // starts at the rectangle's own corner, so it opens with a: for band 4 the sums 0 to 3 give a,
    // 4 to 7 give b, 8 to 11 give a again.
    for (i32 row = 0; row < height; ++row)
        for (i32 column = 0; column < width; ++column)
            Fill(x + column, y + row, 1, 1, ((column + row) / band) % 2 == 0 ? a : b);
}

// The returned advance includes the spacing after the last letter, so it is one scaled cell more
// than TextWidth: "AB" at scale 2 returns 24, while TextWidth gives 22. Text does not wrap; what
// passes the edge is clipped.
i32 CartCanvas::Text(i32 x, i32 y, std::string_view text, i32 scale, u8 colour)
{
    i32 at = x;
    for (char c : text)
    {
        if (const Glyph* g = FindGlyph(c))
            for (i32 row = 0; row < kGlyphHeight; ++row)
                for (i32 column = 0; column < kGlyphWidth; ++column)
                    if (g->rows[row][column] == '#')
                        Fill(at + column * scale, y + row * scale, scale, scale, colour);
        at += kAdvance * scale;
    }
    return at - x;
}

// The width only limits the wrapping; centring is over the whole picture. On a canvas 128 wide, a
// line of 89 pixels starts at x 19.
i32 CartCanvas::TextBlock(i32 y, i32 width, std::string_view text, i32 scale, u8 colour)
{
    const std::vector<std::string> lines = WrapLines(text, width, scale);
    // Seven glyph rows plus two blank ones. The gap also follows the last line, so two lines at
    // scale 1 report a height of 18.
    const i32 lineHeight = (kGlyphHeight + 2) * scale;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const i32 x = (static_cast<i32>(m_width) - TextWidth(lines[i], scale)) / 2;
        Text(x, y + static_cast<i32>(i) * lineHeight, lines[i], scale, colour);
    }
    return static_cast<i32>(lines.size()) * lineHeight;
}

// Without the empty case the formula would give a negative width.
i32 CartCanvas::TextWidth(std::string_view text, i32 scale)
{
    // The last letter's spacing column does not count.
    return text.empty() ? 0 : (static_cast<i32>(text.size()) * kAdvance - 1) * scale;
}

void CartCanvas::Blit(const u8* pixels, u32 width, u32 height, i32 x, i32 y, i32 toWidth,
                      i32 toHeight)
{
    if (!pixels || width == 0 || height == 0 || toWidth < 1 || toHeight < 1)
        return;
    for (i32 row = 0; row < toHeight; ++row)
        for (i32 column = 0; column < toWidth; ++column)
        {
            // The division by toHeight must come before the multiplication by width: it picks a
            // whole source row, and only then is that row turned into an offset. Shrinking 128
            // rows to 64, target row 3 reads source row 6. As row stays below toHeight, the source
            // row stays below height, and columns work the same way.
            const u32 from = static_cast<u32>(row) * height / static_cast<u32>(toHeight) * width +
                             static_cast<u32>(column) * width / static_cast<u32>(toWidth);
            Fill(x + column, y + row, 1, 1, pixels[from]);
        }
}

std::vector<u8> ConsolePaletteRgb()
{
    std::vector<u8> rgb(768);
    // Entries hold red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; each cast keeps the
    // low byte. An entry 0x123456 becomes 0x12, 0x34, 0x56.
    for (u32 i = 0; i < 256; ++i)
    {
        rgb[i * 3 + 0] = static_cast<u8>(NtscPalette[i] >> 16);
        rgb[i * 3 + 1] = static_cast<u8>(NtscPalette[i] >> 8);
        rgb[i * 3 + 2] = static_cast<u8>(NtscPalette[i]);
    }
    return rgb;
}

std::vector<u8> CanvasGif(const CartCanvas& canvas)
{
    return EncodeGif(canvas.Width(), canvas.Height(), canvas.Pixels(), ConsolePaletteRgb());
}

bool SaveCanvasTexture(const CartCanvas& canvas, const std::string& path, u32 mipLevels)
{
    PRTTexture texture;
    texture.Create(RTTEXT_A8R8G8B8, 0, canvas.Width(), canvas.Height(), true);
    // The copy loop writes four bytes for each canvas pixel without checking, so the buffer must
    // exist and have exactly that size. The level count has to fit the four bits it is stored in.
    if (!texture.m_pixels || texture.GetPixelBytes() != canvas.Width() * canvas.Height() * 4 ||
        mipLevels < 1 || mipLevels > 15)
        return false;
    // Only the low four bits are replaced; the rest of the word stays as Create left it.
    texture.m_paletteWord = (texture.m_paletteWord & ~0xFu) | mipLevels;
    u8* out = texture.m_pixels;
    for (u8 index : canvas.Pixels())
    {
        // Little-endian 0xAARRGGBB: blue first.
        const u32 rgb = NtscPalette[index];
        *out++ = static_cast<u8>(rgb);
        *out++ = static_cast<u8>(rgb >> 8);
        *out++ = static_cast<u8>(rgb >> 16);
        *out++ = 0xFF;
    }
    return texture.SaveFile(path.c_str());
}
} // namespace datagen
