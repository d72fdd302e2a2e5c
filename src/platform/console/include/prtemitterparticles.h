// What an emitter hands its particle renderer: the particle record, the sprite settings, and
// the renderer interface that the platform implements and the engine core creates.
#pragma once

#include "ptypes.h"
#include "pvector.h"

class PRTShader;
class PRTViewport;

// Particles of one emitter: the pool is bounded so that the u16 index array can name each.
constexpr u32 PRT_MAX_PARTICLES = 65536;

// The renderer's slot for an emitter, -1 when it has none.
constexpr i32 PRT_NO_SLOT = -1;

struct PRTParticle
{
    PVec3 velocity;
    u32 word;
    f32 maxSize;
    f32 life; // remaining seconds; alive while above 0
    f32 alpha;
    PVec3 position;
    f32 size;
    u16 frame;
    u16 changed; // set at spawn, cleared by the renderer's draw
};
static_assert(sizeof(PRTParticle) == 48);

// The texture-coordinate settings: an animated frame sequence or one texture window.
struct PRTSpriteSettings
{
    u32 animated;     // 1 from uvanim, 0 from uvset: the renderer's sprite mode
    i32 animation[5]; // animation[0]: the frames a particle picks from at spawn
    f32 animationRate;
    f32 u0, v0, u1, v1; // the texture window
};
static_assert(sizeof(PRTSpriteSettings) == 44);

class PRTParticleMgr
{
public:
    PRTParticleMgr() = default;
    PRTParticleMgr(const PRTParticleMgr&) = delete;
    PRTParticleMgr& operator=(const PRTParticleMgr&) = delete;
    virtual ~PRTParticleMgr() = default;

    // The description's first word is the renderer kind (1 for the standard emitter).
    virtual void Init(const u32* description, u32 perSystem, u32 systems, const f32* colour,
                      PRTShader* shader, u32 extra) = 0;
    // A free system's first particle and its slot; null and PRT_NO_SLOT when none is free.
    virtual PRTParticle* AllocParticle(i32& slot) = 0;
    virtual void FreeParticle(i32 slot) = 0;
    // The settings stay the caller's.
    virtual void SetSpriteSettings(const PRTSpriteSettings* settings) = 0;
    // Turns the slot's live particles into vertices.
    virtual void Draw(const PRTSpriteSettings* settings, PRTParticle* particles, const f32* colour,
                      bool fade, i32 slot, u32 count) = 0;
    // Every system free again.
    virtual void Reset() = 0;
    // Records the slot's drawing into the viewport's current frame list.
    virtual void DrawSprites(PRTViewport* viewport, i32 slot, PRTShader* shader) = 0;
};
