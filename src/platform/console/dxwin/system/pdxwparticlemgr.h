// The particle renderer the engine core makes: every live particle becomes a camera-facing
// square of two triangles in the buffer pool, drawn by one BILLBOARD_PARTICLES record.
#pragma once

#include "ptypes.h"
#include "system/pdxparticlemgr.h"

// A billboard vertex: position, colour (A8R8G8B8), one texture coordinate pair.
struct PDXWParticleVertex
{
    f32 x, y, z;
    u32 colour;
    f32 u, v;
};
static_assert(sizeof(PDXWParticleVertex) == 24);

class PDXWParticleMgr : public PDXParticleMgr
{
public:
    static constexpr u32 VERTICES_PER_PARTICLE = 6;

    PDXWParticleMgr();

    // Kind 1 only: the particle array and a white vertex buffer for systems x perSystem
    // particles (no more than PRT_MAX_PARTICLES in all). The colour is not used.
    void Init(const u32* description, u32 perSystem, u32 systems, const f32* colour,
              PRTShader* shader, u32 extra) override;
    // Sprite mode 0: the slot's live particles packed at the front of its vertex run.
    void Draw(const PRTSpriteSettings* settings, PRTParticle* particles, const f32* colour,
              bool fade, i32 slot, u32 count) override;
    // The world identity and the billboards of the slot into the viewport's current list; the
    // list's current shader draws them.
    void DrawSprites(PRTViewport* viewport, i32 slot, PRTShader* shader) override;
};
