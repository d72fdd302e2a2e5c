// The emitter base: its parameters, renderer creation and drawing.
#include "prtemitter.h"

#include "prtenginecore.h"
#include "prtentityparam.h"
#include "prtshadermanager.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>

namespace
{
// An integer value after the name; out-of-range text is held at the limits.
bool ReadParamInt(u32 tokenCount, const char* const* tokens, i32& out)
{
    if (tokenCount < 2)
        return false;
    // Text that doesn't start with a number reads as 0, and what follows the digits is dropped.
    const long value = std::strtol(tokens[1], nullptr, 10);
    out = value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : static_cast<i32>(value));
    return true;
}
} // namespace

PRTEmitter::PRTEmitter(u32 id, u32 flags, u32 rendererKind)
    : Entity(id, flags | ENTITY_FLAG_EMITTER), m_rendererKind(rendererKind)
{
}

PRTEmitter::~PRTEmitter()
{
    // A renderer taken over through CopyFrom is borrowed, so only an owned one is deleted. The
    // derived destructor has already run by now, so the standard emitter's slot was given back
    // while the renderer still existed.
    if (m_ownsRenderer)
        delete m_renderer;
}

// Casting a float outside the i32 range is undefined in C++, so the limits are tested before the
// cast. NaN gives 0, 3.9 gives 3 and -3.9 gives -3.
i32 PRTEmitter::Truncate(f32 value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<i32>(value);
}

// Keeps a count within 0 to PRT_MAX_PARTICLES, so it can be cast to an unsigned size without a
// negative value turning huge.
i32 PRTEmitter::BoundCount(i32 count)
{
    if (count < 0)
        return 0;
    return count > static_cast<i32>(PRT_MAX_PARTICLES) ? static_cast<i32>(PRT_MAX_PARTICLES)
                                                       : count;
}

u32 PRTEmitter::GetSortMask() const
{
    return m_shader != nullptr ? m_shader->sort : 0;
}

// Tries the emitter's own rows first and then passes the tokens to Entity. A name found here ends
// the search even if its handler turned the values down, because the table lookup reports only
// whether the name matched.
bool PRTEmitter::SetParam(u32 flags, void* context, u32 tokenCount, const char* const* tokens)
{
    using Self = PRTEmitter;
    static const PRTEntityParam table[] = {
        {"shader",
         [](u32 f, void*, Entity* e, u32 n, const char* const* t)
         {
             const char* name = PRTReadParamName(n, t);
             return (f & 1) == 0 && name != nullptr && static_cast<Self*>(e)->SetShader(name);
         }},
        {"rate", [](u32, void*, Entity* e, u32 n, const char* const* t)
         { return ReadParamInt(n, t, static_cast<Self*>(e)->m_rate); }},
        {"rateVar", [](u32, void*, Entity* e, u32 n, const char* const* t)
         { return ReadParamInt(n, t, static_cast<Self*>(e)->m_rateVariation); }},
        {"life", [](u32, void*, Entity* e, u32 n, const char* const* t)
         { return PRTReadParamFloat(n, t, static_cast<Self*>(e)->m_life); }},
        {"lifeVar", [](u32, void*, Entity* e, u32 n, const char* const* t)
         { return PRTReadParamFloat(n, t, static_cast<Self*>(e)->m_lifeVariation); }},
        {"numParticles",
         [](u32, void*, Entity* e, u32 n, const char* const* t)
         {
             auto* self = static_cast<Self*>(e);
             if (!ReadParamInt(n, t, self->m_particleCount))
                 return false;
             // A count of zero or less ends up as 0, which CreateRenderer takes as a request to
             // estimate the size.
             self->m_particleCount = BoundCount(self->m_particleCount);
             return true;
         }},
        {"color",
         [](u32, void*, Entity* e, u32 n, const char* const* t)
         {
             // The name and four components are needed; with fewer, the old colour stays whole.
             if (n < 5)
                 return false;
             for (u32 i = 0; i < 4; ++i)
                 static_cast<Self*>(e)->m_colour[i] = static_cast<f32>(std::atof(t[1 + i]));
             return true;
         }},
    };
    return PRTApplyEntityParam(table, flags, context, this, tokenCount, tokens) ||
           Entity::SetParam(flags, context, tokenCount, tokens);
}

void PRTEmitter::Render(PRTViewport* viewport)
{
    if ((m_emitterFlags & EMITTER_HIDDEN) != 0 || m_renderer == nullptr || m_particles == nullptr)
        return;
    const bool fade = (m_emitterFlags & (EMITTER_FADE | EMITTER_FADE_OUT)) != 0;
    // The whole pool is handed over, dead slots included, while the sprites are drawn only if the
    // last step left a live particle.
    m_renderer->Draw(&m_spriteSettings, m_particles, m_colour, fade, m_rendererSlot,
                     static_cast<u32>(m_poolSize));
    if (m_liveCount > 0)
        m_renderer->DrawSprites(viewport, m_rendererSlot, m_shader);
}

// Fixes the pool size and replaces the renderer. The size must be settled first, since Init is
// given it. If no renderer can be made, m_renderer is null and m_ownsRenderer is off, which Render
// and ResetParticles both check for.
void PRTEmitter::CreateRenderer()
{
    if (m_particleCount == 0)
        m_particleCount = EstimateCapacity();
    m_particleCount = BoundCount(m_particleCount);
    m_poolSize = m_particleCount;
    if (m_ownsRenderer)
        delete m_renderer;
    m_renderer = g_engineCore != nullptr ? g_engineCore->CreateParticleManager() : nullptr;
    m_ownsRenderer = m_renderer != nullptr;
    if (m_renderer == nullptr)
        return;
    m_renderer->Init(&m_rendererKind, static_cast<u32>(m_poolSize), 1, m_colour, m_shader, 0);
    m_renderer->SetSpriteSettings(&m_spriteSettings);
}

// Longest life times highest rate is the most particles that steady emission keeps alive. With a
// life of 2, a variation of 1 and a peak rate of 50 that is 150, if PRT_MAX_PARTICLES allows it.
// The peak is raised to the current rate first and stays raised.
i32 PRTEmitter::EstimateCapacity()
{
    if (m_peakRate < m_rate)
        m_peakRate = m_rate;
    return BoundCount(Truncate((m_life + m_lifeVariation) * static_cast<f32>(m_peakRate)));
}

bool PRTEmitter::AllocIndices()
{
    // One entry more than the bounded count, all zero. A failed allocation gives null instead of
    // throwing, and the old array is released either way.
    m_indices.reset(new (std::nothrow) u16[static_cast<size_t>(BoundCount(m_particleCount)) + 1]());
    return m_indices != nullptr;
}

bool PRTEmitter::SetShader(const char* name)
{
    // A failed lookup doesn't keep the previous shader: m_shader becomes null, and GetSortMask
    // then returns 0.
    m_shader = g_shaderManager != nullptr ? g_shaderManager->GetShader(name, true) : nullptr;
    return m_shader != nullptr;
}

void PRTEmitter::SetTexture(u32 handle, const u32* settings)
{
    m_textureHandle = handle;
    // Only the pointer is kept, and CopyFrom passes it on, so the settings must outlive each
    // emitter that holds it.
    m_textureSettings = settings;
}
