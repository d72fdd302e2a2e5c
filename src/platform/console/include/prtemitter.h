// The particle emitter base: rate, lifetime, pool size, colour, shader and the particle
// renderer that the engine core creates for it.
#pragma once

#include "prtemitterparticles.h"
#include "prtentity.h"
#include "ptypes.h"

#include <memory>

class PRTShader;

// Emitter flags.
enum PRTEmitterFlags : u32
{
    EMITTER_INTERVAL = 1u << 0,
    EMITTER_COLLIDE = 1u << 1,
    EMITTER_NO_POOL = 1u << 2, // nothing is simulated or drawn
    EMITTER_EMITTING = 1u << 3,
    EMITTER_SPAWN_POINTS = 1u << 4,
    EMITTER_HIDDEN = 1u << 6,
    EMITTER_BURST = 1u << 7,
    EMITTER_BURST_STARTED = 1u << 8,
    EMITTER_INTERVAL_FIRED = 1u << 9,
    EMITTER_SHARED_RENDERER = 1u << 10,
    EMITTER_LIFE_SET = 1u << 11,
    EMITTER_LIFE_RUNNING = 1u << 12,
    EMITTER_FADE = 1u << 13,
    EMITTER_FADE_OUT = 1u << 14
};

// Entity state bits of emitters.
enum PRTEmitterState : u32
{
    EMITTER_STATE_FINISHED = 0x8,
    EMITTER_STATE_MATRIX_GIVEN = 0x4000
};

class PRTEmitter : public Entity
{
public:
    PRTEmitter(u32 id, u32 flags, u32 rendererKind);
    // Frees the index array and, when owned, the renderer.
    ~PRTEmitter() override;

    // The shader's sort value, 0 without shader.
    u32 GetSortMask() const override;
    bool SetParam(u32 flags, void* context, u32 tokenCount, const char* const* tokens) override;
    // Unless hidden: the renderer's Draw, then, with live particles, its DrawSprites.
    void Render(PRTViewport* viewport) override;

    // A new renderer from the engine core, owned and initialised for the pool; a pool of 0
    // takes EstimateCapacity.
    virtual void CreateRenderer();
    // (life + life variation) x peak rate, the peak rate raised to the rate first.
    virtual i32 EstimateCapacity();
    virtual bool AllocIndices();
    // The shader of "file/shader" through the shader manager, its textures resolved.
    virtual bool SetShader(const char* name);
    virtual void SetTexture(u32 handle, const u32* settings);

    u32 GetEmitterFlags() const { return m_emitterFlags; }
    i32 GetRendererSlot() const { return m_rendererSlot; }
    i32 GetRate() const { return m_rate; }
    i32 GetPeakRate() const { return m_peakRate; }
    i32 GetRateVariation() const { return m_rateVariation; }
    i32 GetParticleCount() const { return m_particleCount; }
    i32 GetLiveCount() const { return m_liveCount; }
    i32 GetPoolSize() const { return m_poolSize; }
    f32 GetLife() const { return m_life; }
    f32 GetLifeVariation() const { return m_lifeVariation; }
    bool OwnsRenderer() const { return m_ownsRenderer != 0; }
    const u16* GetIndices() const { return m_indices.get(); }
    PRTShader* GetShader() const { return m_shader; }
    PRTParticleMgr* GetRenderer() const { return m_renderer; }
    const f32* GetColour() const { return m_colour; }
    u32 GetTextureHandle() const { return m_textureHandle; }
    const u32* GetTextureSettings() const { return m_textureSettings; }

protected:
    // A value truncated towards zero into an i32: NaN gives 0, larger values the limits.
    static i32 Truncate(f32 value);
    // A pool size between 0 and PRT_MAX_PARTICLES.
    static i32 BoundCount(i32 count);

    u32 m_rendererKind;
    u32 m_emitterFlags = EMITTER_EMITTING;
    i32 m_rendererSlot = PRT_NO_SLOT;
    i32 m_rate = 0; // particles a second
    i32 m_peakRate = 0;
    i32 m_rateVariation = 0;
    i32 m_particleCount = 0;
    i32 m_liveCount = 0;
    f32 m_life = 0.0f; // seconds
    f32 m_lifeVariation = 0.0f;
    u8 m_ownsRenderer = 0;
    std::unique_ptr<u16[]> m_indices;
    PRTShader* m_shader = nullptr;
    PRTParticleMgr* m_renderer = nullptr;
    PRTSpriteSettings m_spriteSettings{};
    f32 m_colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    u32 m_textureHandle = 0;
    const u32* m_textureSettings = nullptr;
    // The pool that the renderer gave, null while there is none, and its records: the pool
    // size the renderer was made for, whatever the particle count became since.
    PRTParticle* m_particles = nullptr;
    i32 m_poolSize = 0;
};
