// The recording steps the gameplay modes share: camera, world matrix, render-state switches,
// blending, filtering, the picture sprite and the pool-buffer mesh draw, and the modes' random
// numbers.
#pragma once

#include "ptypes.h"
#include "pvector.h"

class PRTCList;
class PRTTexture;
class PRTViewport;
struct PMatrix;
struct PRTSpriteQuad;

namespace visdraw
{
// Direct3D blend factors.
enum Blend : u32
{
    BLEND_ZERO = 1,
    BLEND_ONE = 2,
    BLEND_SRC_COLOUR = 3,
    BLEND_SRC_ALPHA = 5,
    BLEND_INV_SRC_ALPHA = 6,
};

// The 32-byte vertex of the mode meshes.
struct MeshVertex
{
    f32 x, y, z;
    f32 nx, ny, nz;
    f32 u, v;
};
static_assert(sizeof(MeshVertex) == 32);

// The vertex of the grid modes' quad: position, normal, colour bytes, texture coordinates.
struct QuadVertex
{
    f32 x, y, z;
    f32 nx, ny, nz;
    u8 colour[4];
    f32 u, v;
};
static_assert(sizeof(QuadVertex) == 36);

// The view matrix LookAt (eye, target, up) given to the viewport for both lists and then
// recorded; nothing without a viewport.
void Camera(PRTViewport* viewport, const PVec3& eye, const PVec3& target, const PVec3& up);
// The same for a view matrix made elsewhere.
void View(PRTViewport* viewport, const PMatrix& view);
void WorldIdentity(PRTCList* list);
void SetBlend(PRTCList* list, u32 source, u32 destination);
void Depth(PRTCList* list, bool on);
void Lighting(PRTCList* list, bool on);
void Texturing(PRTCList* list, bool on);
void PointFilter(PRTCList* list, PRTTexture* texture);
void LinearFilter(PRTCList* list, PRTTexture* texture);
// One screen quad of the sprite-list format.
void Sprites(PRTCList* list, const PRTSpriteQuad* quads, u32 count = 1);
// Indexed triangle list on buffers of the buffer pool.
void MeshDraw(PRTCList* list, u32 indexBuffer, u32 vertexBuffer, u32 vertexCount, u32 triangles);
// The clear-flags word of viewport 0: 2 keeps the picture between frames, 3 clears it.
void SetClearFlags(u32 flags);

// The C library's rand() of the modes (0 to 32,767) and r = rand() x 3.051851e-05 (0 to 1).
u32 Random();
f32 UnitRandom();
} // namespace visdraw
