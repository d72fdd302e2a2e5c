// Whether a draw only ever magnifies a texture: a bound, from its vertices and transforms, on
// the texels one pixel step crosses anywhere in its triangles. GL samples such a draw with the
// magnification filter whatever the minification filter asks, so the mip chain can be left out.
#pragma once

#include <d3d8/d3d8types.h>

namespace compat::d3d8
{
// The triangles of a draw as the device holds them (positions are three floats at offset 0).
struct TexturedTriangles
{
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    UINT count = 0; // vertices in primitive order
    const BYTE* vertices = nullptr;
    UINT stride = 0;
    UINT texOffset = 0;            // byte offset of the two texture coordinates
    const BYTE* indices = nullptr; // null: the vertices follow in order
    UINT indexSize = 2;
};

// True when, inside the drawn part of every triangle (in front of the near plane, on the
// screen) and the two pixels around it that GL's differences of neighbouring pixels reach,
// one pixel step moves fewer than `limit` texels of a texture of the given size. `clip`
// takes a position to clip space (row vectors, world * view * projection); the viewport is
// width x height pixels. False for points and lines.
bool MagnifiesEverywhere(const TexturedTriangles& draw, const D3DMATRIX& clip, float width,
                         float height, float texWidth, float texHeight, float limit = 0.9f);
} // namespace compat::d3d8
