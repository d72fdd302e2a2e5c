// The particle systems of the particle modes, STARFIELD and HYPERSPACE.
#include "visparticles.h"

#include "pconfigfile.h"
#include "pmatrix.h"
#include "prtclist.h"
#include "prtemitterstandard.h"
#include "prtenginecore.h"
#include "prtresource.h"
#include "visdraw.h"
#include "vissettings.h"

#include <cstdio>
#include <new>

namespace
{
constexpr f32 PI = 3.1415925f;

// An emitter turned about y by `angle` at `position`, with its rate and life, shooting its
// particles along its own z from a square aperture.
void SetUp(entityEmitterStandard& emitter, f32 angle, const PVec3& position, i32 rate, f32 life,
           f32 speed, f32 sizeStart, f32 sizeRange)
{
    emitter.Start(rate, 0, life, 0.0f);
    PMatrix matrix;
    matrix.SetRotationY(angle);
    // The position goes in after the rotation, which sets up the rest of the matrix.
    matrix.m[12] = position.x;
    matrix.m[13] = position.y;
    matrix.m[14] = position.z;
    emitter.SetMatrix(matrix);
    emitter.SetSpeed(speed, 0.0f);
    emitter.SetAperture(APERTURE_RECTANGLE, 1000.0f, 1000.0f);
    emitter.SetGravity({0.0f, 0.0f, 0.0f});
    emitter.SetBounce(0.5f);
    emitter.SetSpread(0.0f);
    emitter.SetSize(sizeStart, sizeRange);
}
} // namespace

ParticlesVisualization::ParticlesVisualization()
{
    m_brighten = 1;
}

ParticlesVisualization::~ParticlesVisualization()
{
    // Covers a mode destroyed without Release; after a Release there is nothing left to free.
    FreeSystems();
}

void ParticlesVisualization::ReadSettings(const PConfigFile& config, u32 section)
{
    vissettings::ReadInt(config, section, "numSystems", m_systemCount);
    // Limited before the loop, which indexes m_systems with it.
    m_systemCount = vissettings::Limit(m_systemCount, 0, MAX_SYSTEMS);
    for (i32 slot = 0; slot < m_systemCount; ++slot)
    {
        char key[24];
        std::snprintf(key, sizeof key, "sysTex%i", slot);
        PString value;
        // A missing key leaves the slot's name as it was.
        if (config.GetValue(section, key, value))
            m_systems[slot].name = value;
    }
}

const char* ParticlesVisualization::GetSystemTexture(i32 slot) const
{
    return slot >= 0 && slot < m_systemCount ? m_systems[slot].name.CStr() : "";
}

const entityEmitterStandard* ParticlesVisualization::GetEmitter(i32 slot) const
{
    return slot >= 0 && slot < m_systemCount ? m_systems[slot].emitter.get() : nullptr;
}

// The emitter goes before the texture it draws with. Clearing the handle makes repeated calls
// harmless, which Start, Release and the destructor rely on.
void ParticlesVisualization::FreeSystems()
{
    for (System& system : m_systems)
    {
        system.emitter.reset();
        if (system.texture != 0 && g_textureManager)
            g_textureManager->Release(system.texture);
        system.texture = 0;
    }
}

void ParticlesVisualization::Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1)
{
    TransparentVisualization::Start(frameWidth, frameHeight, x0, y0, x1, y1);
    // A restart gives back the earlier textures and emitters before loading new ones.
    FreeSystems();
    if (!g_textureManager)
        return;
    // Slots fail one by one: a missing name, texture or emitter leaves that slot without an
    // emitter, and Render passes over it. A texture already loaded stays with the slot until
    // FreeSystems.
    for (i32 slot = 0; slot < m_systemCount; ++slot)
    {
        System& system = m_systems[slot];
        if (system.name.IsEmpty())
            continue;
        system.texture = g_textureManager->LoadByName(system.name.CStr());
        if (system.texture == 0)
            continue;
        system.emitter.reset(new (std::nothrow) entityEmitterStandard(0, 0));
        if (!system.emitter)
            continue;
        system.emitter->SetTexture(system.texture, system.textureSettings);
        system.emitter->SetSpriteSettings(system.sprites);
        // Here Animate configures the emitter once per start and is not called again by Render. It
        // runs before the reset so that the particles begin with the mode's settings.
        Animate(*system.emitter, slot);
        system.emitter->ResetParticles();
    }
}

void ParticlesVisualization::Render(const PRTSpriteQuad* quad, PRTCList* list,
                                    PRTViewport* viewport)
{
    if (!list)
        return;
    visdraw::Camera(viewport, {0, 0, -220}, {0, 0, 0}, {0, -1, 0});
    if (m_systemCount > 0)
    {
        // Without an engine the time step is 0, so the particles get no time to move.
        const f32 dt = g_engineCore ? g_engineCore->GetFrameTime() : 0.0f;
        visdraw::Depth(list, false);
        for (i32 slot = 0; slot < m_systemCount; ++slot)
        {
            System& system = m_systems[slot];
            if (!system.emitter)
                continue;
            list->Texture(1, system.texture, 0);
            // Additive, so overlapping particles brighten each other and their order does not
            // matter.
            visdraw::SetBlend(list, visdraw::BLEND_ONE, visdraw::BLEND_ONE);
            system.emitter->Update(dt);
            system.emitter->Render(viewport);
        }
        visdraw::Depth(list, true);
    }
    // Drawn last so that the picture lies over the particles, and outside the test so that it
    // appears even with no systems.
    DrawKeyedPicture(quad, list);
}

void ParticlesVisualization::Release()
{
    FreeSystems();
}

void StarfieldVisualization::Animate(entityEmitterStandard& emitter, i32)
{
    // Stars cross the view sideways from x = 1200 at a depth of 1000. A speed of 120 over a life
    // of 20 covers 2,400 units, enough to reach x = -1200 on the other side.
    SetUp(emitter, -PI / 2.0f, {1200.0f, 0.0f, 1000.0f}, 10, 20.0f, 120.0f, 5.0f, 20.0f);
}

void HyperspaceVisualization::Animate(entityEmitterStandard& emitter, i32)
{
    // The half turn points the emitter back along z at the camera. From z = 10000, a speed of 1000
    // over a life of 10 brings a particle just to z = 0, the point the camera looks at, 220 units
    // in front of it.
    SetUp(emitter, -PI, {0.0f, 0.0f, 10000.0f}, 20, 10.0f, 1000.0f, 1.0f, 10.0f);
}
