// Painting on the sample data's pictures beyond the painter's rectangles and glyphs: colour
// mixing, smoothed discs and polygons, scaled copies, per-pixel fills and tileable noise.
#pragma once

#include "painter.h"
#include "ptypes.h"

#include <vector>

namespace datagen
{

// a at t = 0, b at t = 1, every channel alpha included.
Colour Mix(Colour a, Colour b, f32 t);
// The colour channels times k (clamped), alpha kept.
Colour Shade(Colour c, f32 k);

// c laid over the pixel in proportion to coverage (0..1), alpha included; outside, nothing.
void Blend(Picture& picture, i32 x, i32 y, Colour c, f32 coverage);
// A disc with a smoothed edge; with inner > 0 a ring from inner to radius.
void FillDisc(Picture& picture, f32 cx, f32 cy, f32 radius, Colour c, f32 inner = 0);
// A filled polygon {x0, y0, x1, y1, ...} with a smoothed edge.
void FillPolygon(Picture& picture, const std::vector<f32>& xy, Colour c);
// `from` scaled into the rectangle (nearest pixel).
void DrawScaled(Picture& picture, const Picture& from, i32 x, i32 y, i32 width, i32 height);

// Every pixel from f(x, y).
template <typename F> void Paint(Picture& picture, F f)
{
    for (i32 y = 0; y < picture.Height(); ++y)
        for (i32 x = 0; x < picture.Width(); ++x)
            picture.Set(x, y, f(x, y));
}

// Fractal value noise in 0..1 over u, v in 0..1 that repeats at the picture's edges: the first
// of the `octaves` layers has `period` cells across, each next twice the cells and half the
// weight.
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

} // namespace datagen
