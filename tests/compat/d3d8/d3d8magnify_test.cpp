// The bound that lets a draw sample without its mip chain: flat and receding triangles on
// both sides of one texel a pixel, triangles reaching behind the eye or off the screen, and
// indexed draws that pick their triangles.
#include <d3d8/d3d8glmagnify.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using compat::d3d8::MagnifiesEverywhere;
using compat::d3d8::TexturedTriangles;

struct Vertex
{
    float x, y, z, u, v;
};

// Clip space is the position itself (w = 1), or with w = z for a view through a pinhole.
D3DMATRIX Flat()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

D3DMATRIX Pinhole()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = 1.0f;
    m._34 = 1.0f; // w = z
    return m;
}

// Two triangles of a rectangle across x0..x1, y0..y1 at depth z, with u and v from 0 to the
// given ends.
std::vector<Vertex> Rectangle(float x0, float y0, float x1, float y1, float z, float u, float v)
{
    return {{x0, y0, z, 0, 0}, {x1, y0, z, u, 0}, {x0, y1, z, 0, v},
            {x1, y0, z, u, 0}, {x1, y1, z, u, v}, {x0, y1, z, 0, v}};
}

// A floor at height -1 from depth near to depth far, across x -1..1, a texture repeat every
// `per` units.
std::vector<Vertex> Floor(float nearZ, float farZ, float per)
{
    auto at = [per](float x, float z) { return Vertex{x, -1.0f, z, x / per, z / per}; };
    return {at(-1, nearZ), at(1, nearZ), at(-1, farZ), at(1, nearZ), at(1, farZ), at(-1, farZ)};
}

bool Magnifies(const std::vector<Vertex>& vertices, const D3DMATRIX& clip,
               D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST,
               const std::vector<std::uint16_t>& indices = {})
{
    TexturedTriangles draw;
    draw.type = type;
    draw.vertices = reinterpret_cast<const BYTE*>(vertices.data());
    draw.stride = sizeof(Vertex);
    draw.texOffset = 12;
    draw.count = static_cast<UINT>(indices.empty() ? vertices.size() : indices.size());
    if (!indices.empty())
    {
        draw.indices = reinterpret_cast<const BYTE*>(indices.data());
    }
    // A 640 x 480 screen and a 64 x 64 texture.
    return MagnifiesEverywhere(draw, clip, 640, 480, 64, 64);
}

TEST(Magnification, TexelsAPixelStepAgainstTheLimit)
{
    // Flat rectangles of 320 x 240 pixels: the texels they span give the step exactly.
    const struct
    {
        const char* name;
        float texelsPerPixel;
        bool magnifies;
    } cases[] = {
        {"half a texel a pixel", 0.5f, true},
        {"just under the limit", 0.85f, true},
        {"just over the limit", 0.95f, false},
        {"two texels a pixel", 2.0f, false},
    };
    for (const auto& c : cases)
    {
        const float u = c.texelsPerPixel * 320 / 64, v = c.texelsPerPixel * 240 / 64;
        EXPECT_EQ(Magnifies(Rectangle(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f, u, v), Flat()), c.magnifies)
            << c.name;
    }
    // The step along either axis counts: stretched along y alone.
    EXPECT_FALSE(Magnifies(Rectangle(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 8.0f), Flat()));
}

TEST(Magnification, RecedingAndClippedTriangles)
{
    const struct
    {
        const char* name;
        std::vector<Vertex> vertices;
        bool magnifies;
    } cases[] = {
        // 64 texels over 2 units at depth 4: 64 texels across 160 pixels.
        {"upright at one depth", Rectangle(-1, -1, 1, 1, 4, 1, 1), true},
        {"upright, further away", Rectangle(-1, -1, 1, 1, 40, 1, 1), false},
        // Seen from 1 to 3 units away the floor stays magnified; towards 12 its far part is
        // minified although its near part is not.
        {"floor to a near wall", Floor(1, 3, 8), true},
        {"floor to the distance", Floor(1, 12, 8), false},
        // From behind the eye to depth 3: only the part in front and on the screen counts.
        {"floor from behind the eye", Floor(-5, 3, 8), true},
        {"floor from behind the eye to the distance", Floor(-5, 12, 8), false},
        // Far off the screen's side, whatever it does is not drawn.
        {"off the screen", Rectangle(50, -1, 60, 1, 1, 500, 500), true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Magnifies(c.vertices, Pinhole()), c.magnifies) << c.name;
    }
}

TEST(Magnification, DrawsOfOtherShapesAndIndices)
{
    std::vector<Vertex> both = Rectangle(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 1, 1);
    const std::vector<Vertex> dense = Rectangle(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 40, 40);
    both.insert(both.end(), dense.begin(), dense.end());
    EXPECT_FALSE(Magnifies(both, Flat())) << "one dense triangle decides";
    EXPECT_TRUE(Magnifies(both, Flat(), D3DPT_TRIANGLELIST, {0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(Magnifies(both, Flat(), D3DPT_TRIANGLELIST, {0, 1, 2, 6, 7, 8}));
    // A strip and a fan over the first four corners of the sparse rectangle.
    const std::vector<Vertex> strip = {both[0], both[1], both[2], both[4]};
    EXPECT_TRUE(Magnifies(strip, Flat(), D3DPT_TRIANGLESTRIP));
    const std::vector<Vertex> fan = {both[0], both[1], both[4], both[2]};
    EXPECT_TRUE(Magnifies(fan, Flat(), D3DPT_TRIANGLEFAN));
    EXPECT_FALSE(Magnifies(strip, Flat(), D3DPT_LINELIST)) << "lines are not bounded";
}
} // namespace
