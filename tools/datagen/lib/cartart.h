// Cartridge art painted in code: an indexed picture over the console's colours with filled
// boxes, frames, stripes, block letters and scaled copies of emulator frames, written as GIF
// (console palette) or as A8R8G8B8 texture files.
#pragma once

#include "ptypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace datagen
{
// Colour values are the console's own (hue << 4 | luminance), so the art matches the games.
class CartCanvas
{
public:
    CartCanvas(u32 width, u32 height, u8 colour = 0);

    u32 Width() const { return m_width; }
    u32 Height() const { return m_height; }
    const std::vector<u8>& Pixels() const { return m_pixels; }
    u8 At(u32 x, u32 y) const { return m_pixels[y * m_width + x]; }

    // Everything is clipped to the picture.
    void Fill(i32 x, i32 y, i32 width, i32 height, u8 colour);
    void Frame(i32 x, i32 y, i32 width, i32 height, i32 thickness, u8 colour);
    // Diagonal bands of the given width, alternating a and b.
    void Stripes(i32 x, i32 y, i32 width, i32 height, i32 band, u8 a, u8 b);
    // Block letters (5 x 7 cells, one cell of spacing) at a whole scale; unknown characters
    // draw as blanks. Returns the width drawn.
    i32 Text(i32 x, i32 y, std::string_view text, i32 scale, u8 colour);
    // Lines of at most width pixels, centred, starting at y; returns the height used.
    i32 TextBlock(i32 y, i32 width, std::string_view text, i32 scale, u8 colour);
    static i32 TextWidth(std::string_view text, i32 scale);
    // Nearest-neighbour copy of width x height colour values into the rectangle.
    void Blit(const u8* pixels, u32 width, u32 height, i32 x, i32 y, i32 toWidth, i32 toHeight);

private:
    u32 m_width;
    u32 m_height;
    std::vector<u8> m_pixels;
};

// The console palette as 256 RGB triples.
std::vector<u8> ConsolePaletteRgb();
// The picture as a GIF over the console palette.
std::vector<u8> CanvasGif(const CartCanvas& canvas);
// The picture as an A8R8G8B8 texture file, top row first, written with the engine's writer;
// the file asks the loader for mipLevels levels.
bool SaveCanvasTexture(const CartCanvas& canvas, const std::string& path, u32 mipLevels = 1);
} // namespace datagen
