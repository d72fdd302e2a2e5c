// Test doubles for emitters: a particle renderer that keeps its pool in memory and records
// what it is asked, and an engine core with a settable clock that makes such renderers.
#pragma once

#include "prtemitterparticles.h"
#include "prtenginecore.h"

#include <vector>

namespace emittest
{

struct DrawCall
{
    const PRTSpriteSettings* settings;
    PRTParticle* particles;
    bool fade;
    i32 slot;
    u32 count;
};

class FakeRenderer : public PRTParticleMgr
{
public:
    FakeRenderer() { ++live; }
    ~FakeRenderer() override { --live; }

    void Init(const u32* description, u32 perSystemIn, u32 systemsIn, const f32* colourIn,
              PRTShader* shaderIn, u32 extraIn) override
    {
        kind = description ? description[0] : 0;
        perSystem = perSystemIn;
        systems = systemsIn;
        colour = colourIn;
        shader = shaderIn;
        extra = extraIn;
        pool.assign(static_cast<size_t>(perSystem) * systems, PRTParticle{});
        // Rubbish in the pool: the emitter must clear what it takes.
        for (PRTParticle& p : pool)
            p.life = 5.0f;
        used = 0;
        ++inits;
    }
    PRTParticle* AllocParticle(i32& slot) override
    {
        if (used >= systems)
        {
            slot = PRT_NO_SLOT;
            return nullptr;
        }
        slot = static_cast<i32>(used++);
        return pool.data() + static_cast<size_t>(slot) * perSystem;
    }
    void FreeParticle(i32 slot) override { freed.push_back(slot); }
    void SetSpriteSettings(const PRTSpriteSettings* s) override { settings = s; }
    void Draw(const PRTSpriteSettings* s, PRTParticle* particles, const f32*, bool fade, i32 slot,
              u32 count) override
    {
        draws.push_back({s, particles, fade, slot, count});
    }
    void Reset() override
    {
        used = 0;
        ++resets;
    }
    void DrawSprites(PRTViewport* viewport, i32 slot, PRTShader*) override
    {
        spriteDraws.push_back({viewport, slot});
    }

    u32 kind = 0, perSystem = 0, systems = 0, extra = 99, used = 0, inits = 0, resets = 0;
    const f32* colour = nullptr;
    PRTShader* shader = nullptr;
    const PRTSpriteSettings* settings = nullptr;
    std::vector<PRTParticle> pool;
    std::vector<i32> freed;
    std::vector<DrawCall> draws;
    struct SpriteDraw
    {
        PRTViewport* viewport;
        i32 slot;
    };
    std::vector<SpriteDraw> spriteDraws;
    static inline int live = 0; // renderers not yet deleted
};

// Installed as g_engineCore for its lifetime. The renderers it makes belong to their emitters.
class FakeEngineCore : public PRTEngineCore
{
public:
    FakeEngineCore() : m_previous(g_engineCore) { g_engineCore = this; }
    ~FakeEngineCore() override { g_engineCore = m_previous; }

    PRTParticleMgr* CreateParticleManager() override
    {
        if (!makeRenderers)
            return nullptr;
        made.push_back(new FakeRenderer());
        return made.back();
    }
    u32 GetElapsedMs() override { return now; }

    u32 now = 1000;
    bool makeRenderers = true;
    std::vector<FakeRenderer*> made; // not owned

private:
    PRTEngineCore* m_previous;
};

} // namespace emittest
