// Flat quads of the room.
#include "roomquad.h"

// Builds a textured quad in strip order: Make sets normals, colour and texture corners, then
// leaves the positions to MoveTo, which can be called again later to move or resize the quad
// without disturbing its picture.
RoomQuad RoomQuad::Make(f32 x, f32 y, f32 w, f32 h, f32 u, f32 v, f32 du, f32 dv)
{
    RoomQuad quad;
    const f32 us[4] = {u, u + du, u, u + du};
    const f32 vs[4] = {v, v, v + dv, v + dv};
    for (u32 i = 0; i < 4; ++i)
    {
        RoomQuadVertex& vertex = quad.vertices[i];
        vertex.normal[2] = 1.0f;
        vertex.colour = 0xFFFFFFFFu;
        vertex.u = us[i];
        vertex.v = vs[i];
    }
    quad.MoveTo(x, y, w, h);
    return quad;
}

void RoomQuad::MoveTo(f32 x, f32 y, f32 w, f32 h)
{
    const f32 xs[4] = {x, x + w, x, x + w};
    const f32 ys[4] = {y, y, y + h, y + h};
    for (u32 i = 0; i < 4; ++i)
    {
        vertices[i].position[0] = xs[i];
        vertices[i].position[1] = ys[i];
        vertices[i].position[2] = 0.0f;
    }
}
