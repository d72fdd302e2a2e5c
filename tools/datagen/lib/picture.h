// Pictures painted in code for the sample data: 32-bit pixels held top row first, with noise,
// gradients and simple shapes, lettered with a small block font of our own.
#pragma once

#include "ptypes.h"

#include <string_view>
#include <vector>

namespace datagen
{

struct Rgba
{
    u8 r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// a at t = 0, b at t = 1, every channel alpha included.
Rgba Mix(Rgba a, Rgba b, f32 t);
// The colour channels times k (clamped), alpha kept.
Rgba Shade(Rgba c, f32 k);

class Image
{
public:
    Image(i32 width, i32 height, Rgba fill = {});

    i32 Width() const { return m_width; }
    i32 Height() const { return m_height; }
    Rgba At(i32 x, i32 y) const { return m_pixels[Index(x, y)]; }
    // Writes outside the picture are dropped.
    void Set(i32 x, i32 y, Rgba c);
    // c laid over the pixel in proportion to coverage (0..1), alpha included.
    void Blend(i32 x, i32 y, Rgba c, f32 coverage);
    void FillRect(i32 x, i32 y, i32 width, i32 height, Rgba c);
    // A disc with a smoothed edge; with inner > 0 a ring from inner to radius.
    void FillDisc(f32 cx, f32 cy, f32 radius, Rgba c, f32 inner = 0);
    // A filled polygon with a smoothed edge, points given clockwise or anticlockwise.
    void FillPolygon(const std::vector<f32>& xy, Rgba c);
    // The picture under it scaled to fit the rectangle (nearest pixel).
    void Draw(const Image& from, i32 x, i32 y, i32 width, i32 height);

    // Every pixel from f(x, y).
    template <typename F> void Paint(F f)
    {
        for (i32 y = 0; y < m_height; ++y)
            for (i32 x = 0; x < m_width; ++x)
                m_pixels[Index(x, y)] = f(x, y);
    }

private:
    size_t Index(i32 x, i32 y) const { return static_cast<size_t>(y) * m_width + x; }

    i32 m_width;
    i32 m_height;
    std::vector<Rgba> m_pixels;
};

// Fractal value noise in 0..1 that repeats every `period` units in u and v; each of the
// `octaves` layers has twice the detail and half the weight of the one before.
class Noise
{
public:
    Noise(u32 seed, i32 period, i32 octaves);
    f32 At(f32 u, f32 v) const;

private:
    f32 Lattice(i32 x, i32 y, i32 period) const;

    u32 m_seed;
    i32 m_period;
    i32 m_octaves;
};

// Block letters: a 5 x 7 grid a glyph for A-Z, 0-9 and some punctuation (lower case is drawn
// as upper case, other characters as blanks), `scale` pixels a grid cell, one cell between
// glyphs.
i32 TextWidth(std::string_view text, i32 scale);
void DrawText(Image& image, i32 x, i32 y, std::string_view text, i32 scale, Rgba c);
void DrawTextCentred(Image& image, i32 centreX, i32 y, std::string_view text, i32 scale, Rgba c);

// A seven-segment digit 0-9 filling the box, strokes `stroke` pixels thick.
void DrawDigit(Image& image, i32 digit, i32 x, i32 y, i32 width, i32 height, i32 stroke, Rgba c);

} // namespace datagen
