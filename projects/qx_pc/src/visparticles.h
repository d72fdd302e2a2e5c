// The particle gameplay mode base, engine particle systems drawn behind the colour-keyed
// picture, and its modes STARFIELD and HYPERSPACE, which differ in how they set up emitters.
#pragma once

#include "prtemitterparticles.h"
#include "pstring.h"
#include "vistransparent.h"

#include <memory>

class entityEmitterStandard;

class ParticlesVisualization : public TransparentVisualization
{
public:
    static constexpr i32 MAX_SYSTEMS = 16;

    ParticlesVisualization();
    ~ParticlesVisualization() override;

    // "numSystems" (0 to 16) slots, each named by "sysTex<slot>".
    void ReadSettings(const PConfigFile& config, u32 section) override;
    // An emitter for each slot whose texture loads.
    void Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1) override;
    // The systems, then the colour-keyed picture.
    void Render(const PRTSpriteQuad* quad, PRTCList* list, PRTViewport* viewport) override;
    // Gives back the emitters and their textures; the game texture stays until the next start.
    void Release() override;
    const char* GetName() const override { return "PARTICLES"; }

    i32 GetSystemCount() const { return m_systemCount; }
    const char* GetSystemTexture(i32 slot) const;
    // Null for a slot without an emitter.
    const entityEmitterStandard* GetEmitter(i32 slot) const;

protected:
    // The mode's set-up of a new emitter.
    virtual void Animate(entityEmitterStandard& emitter, i32 slot) = 0;

private:
    struct System
    {
        u32 texture = 0;
        PString name;
        u32 textureSettings[2] = {3, 16};
        PRTSpriteSettings sprites = {0, {0, 0, 0, 0, 0}, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f};
        std::unique_ptr<entityEmitterStandard> emitter;
    };

    void FreeSystems();

    i32 m_systemCount = 0;
    System m_systems[MAX_SYSTEMS];
};

class StarfieldVisualization : public ParticlesVisualization
{
public:
    const char* GetName() const override { return "STARFIELD"; }

protected:
    // Stars drifting across from the right.
    void Animate(entityEmitterStandard& emitter, i32 slot) override;
};

class HyperspaceVisualization : public ParticlesVisualization
{
public:
    const char* GetName() const override { return "HYPERSPACE"; }

protected:
    // Stars rushing at the camera from far away.
    void Animate(entityEmitterStandard& emitter, i32 slot) override;
};
