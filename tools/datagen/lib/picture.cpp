// Colour mixing, smoothed shapes, scaled copies and tileable noise.
#include "picture.h"

#include <algorithm>
#include <cmath>

namespace datagen
{

namespace
{

u8 Channel(f32 v)
{
    // Rounds to the nearest whole value before clamping, so that mixing does not drift darker as
    // truncation would.
    return static_cast<u8>(std::clamp(std::lround(v), 0L, 255L));
}

// The pixel's distance inside the edge: above 0.5 it is fully covered.
f32 EdgeCover(f32 insideBy)
{
    // A pixel centre exactly on the edge gets 0.5, and one half a pixel or more outside gets 0,
    // which makes the smoothed edge one pixel wide.
    return std::clamp(insideBy + 0.5f, 0.0f, 1.0f);
}

u32 Hash(u32 x)
{
    // Each step can be undone (the multipliers are odd), so different inputs never give the same
    // result.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

f32 Smooth(f32 t)
{
    // The curve is flat at t = 0 and t = 1, which keeps creases from showing along the noise's
    // cell lines; 0.25 becomes 0.15625.
    return t * t * (3 - 2 * t);
}

// Distance from (px, py) to the segment (ax, ay)-(bx, by).
f32 SegmentDistance(f32 px, f32 py, f32 ax, f32 ay, f32 bx, f32 by)
{
    const f32 dx = bx - ax, dy = by - ay;
    const f32 length2 = dx * dx + dy * dy;
    // The nearest point is held between the two ends. A segment of no length would divide by zero,
    // so it counts as its first point.
    const f32 t =
        length2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0f, 1.0f) : 0;
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

} // namespace

Colour Mix(Colour a, Colour b, f32 t)
{
    return {Channel(a.r + (b.r - a.r) * t), Channel(a.g + (b.g - a.g) * t),
            Channel(a.b + (b.b - a.b) * t), Channel(a.a + (b.a - a.a) * t)};
}

Colour Shade(Colour c, f32 k)
{
    return {Channel(c.r * k), Channel(c.g * k), Channel(c.b * k), c.a};
}

void Blend(Picture& picture, i32 x, i32 y, Colour c, f32 coverage)
{
    // The range test must come before At, which makes none of its own.
    if (x >= 0 && y >= 0 && x < picture.Width() && y < picture.Height() && coverage > 0)
        picture.Set(x, y, Mix(picture.At(x, y), c, std::min(coverage, 1.0f)));
}

void FillDisc(Picture& picture, f32 cx, f32 cy, f32 radius, Colour c, f32 inner)
{
    // The box is a pixel wider than the disc on each side to take in the smoothed edge; Blend
    // drops whatever falls outside the picture.
    const i32 x0 = static_cast<i32>(std::floor(cx - radius - 1));
    const i32 y0 = static_cast<i32>(std::floor(cy - radius - 1));
    const i32 x1 = static_cast<i32>(std::ceil(cx + radius + 1));
    const i32 y1 = static_cast<i32>(std::ceil(cy + radius + 1));
    for (i32 y = y0; y <= y1; ++y)
    {
        for (i32 x = x0; x <= x1; ++x)
        {
            // Distances are taken from pixel centres. With radius 4, a centre 3.75 away is 0.25
            // inside and gets cover 0.75.
            const f32 d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            f32 cover = EdgeCover(radius - d);
            if (inner > 0)
                cover = std::min(cover, EdgeCover(d - inner));
            Blend(picture, x, y, c, cover);
        }
    }
}

void FillPolygon(Picture& picture, const std::vector<f32>& xy, Colour c)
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
                // Even-odd rule: each edge crossed to the right of the pixel centre flips the
                // state. The first test also rules out level edges, so by - ay is never zero in
                // the division.
                if ((ay > py) != (by > py) && px < ax + (py - ay) * (bx - ax) / (by - ay))
                    inside = !inside;
                nearest = std::min(nearest, SegmentDistance(px, py, ax, ay, bx, by));
            }
            // The distance to the nearest edge is made negative outside, giving the same one-pixel
            // smoothing as the disc.
            Blend(picture, x, y, c, EdgeCover(inside ? nearest : -nearest));
        }
    }
}

void DrawScaled(Picture& picture, const Picture& from, i32 x, i32 y, i32 width, i32 height)
{
    // An empty source has no pixel that At could read. An empty target needs no test, as the loops
    // below then never divide.
    if (from.Width() <= 0 || from.Height() <= 0)
        return;
    for (i32 j = 0; j < height; ++j)
        for (i32 i = 0; i < width; ++i)
            picture.Set(x + i, y + j,
                        from.At(i * from.Width() / width, j * from.Height() / height));
}

// At least one cell and one layer, since Lattice takes remainders by the period and At divides by
// the sum of the weights.
Noise::Noise(u32 seed, i32 period, i32 octaves)
    : m_seed(seed), m_period(std::max(period, 1)), m_octaves(std::max(octaves, 1))
{
}

f32 Noise::Lattice(i32 x, i32 y, i32 period) const
{
    // Wraps the cell corner into 0..period - 1, negatives included: with period 8, -1 becomes 7
    // and 8 becomes 0. This is what makes the noise repeat.
    const u32 wx = static_cast<u32>(((x % period) + period) % period);
    const u32 wy = static_cast<u32>(((y % period) + period) % period);
    // The period is hashed in with the seed so that the layers do not share one pattern.
    const u32 h = Hash(wx ^ Hash(wy ^ Hash(m_seed ^ static_cast<u32>(period))));
    // Keeping 24 bits makes the conversion to f32 exact, so the value stays below 1.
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
    // Dividing by the weights used brings the sum back to 0..1; three layers weigh 1 + 0.5 + 0.25
    // = 1.75.
    return sum / total;
}

} // namespace datagen
