// Flat quads of the room (walls, corkboard, score page, box cover): four 36-byte vertices in
// strip order, drawn by RTCL_OP_QUAD or, several at once, RTCL_OP_OUADLIST.
#pragma once

#include "ptypes.h"

struct RoomQuadVertex
{
    f32 position[3];
    f32 normal[3];
    u32 colour;
    f32 u, v;
};
static_assert(sizeof(RoomQuadVertex) == 36);

struct RoomQuad
{
    RoomQuadVertex vertices[4] = {};

    // Corners (x, y), (x + w, y), (x, y + h), (x + w, y + h) at z 0, facing +z, opaque white,
    // with texture corners (u, v) to (u + du, v + dv) in the same order.
    static RoomQuad Make(f32 x, f32 y, f32 w, f32 h, f32 u, f32 v, f32 du, f32 dv);
    // The same texture corners on new corners x..x + w, y..y + h.
    void MoveTo(f32 x, f32 y, f32 w, f32 h);
};
static_assert(sizeof(RoomQuad) == 144);
