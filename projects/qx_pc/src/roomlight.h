// The room's directional light record, read by the light form of RTCL_OP_LOADMAT_SET: ambient,
// diffuse, eight zero words, then a 4 x 4 block whose first column holds the direction.
#pragma once

#include "ptypes.h"

struct alignas(16) RoomLight
{
    f32 ambient[4] = {};
    f32 diffuse[4] = {};
    f32 zero[8] = {};
    f32 block[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};

    // The light kind of RTCL_OP_LOADMAT_SET and its third word.
    static constexpr u32 LOADMAT_KIND = 4;
    static constexpr u32 LOADMAT_WORD = 2;

    f32 DirectionX() const { return block[0]; }
    f32 DirectionY() const { return block[4]; }
    f32 DirectionZ() const { return block[8]; }

    // The direction normalised (a zero vector stays zero); every other word of the block and
    // the zero words become 0.
    void SetDirection(f32 x, f32 y, f32 z);
    void SetAmbient(f32 r, f32 g, f32 b, f32 a);
    void SetDiffuse(f32 r, f32 g, f32 b, f32 a);
};
static_assert(sizeof(RoomLight) == 128);

// The standard direction of the room's lights, before normalising.
inline constexpr f32 ROOM_LIGHT_DIRECTION[3] = {-0.4f, -0.5f, 0.5f};
