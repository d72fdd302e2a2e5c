// The standard emitter: reset, setters, parameters, its pool and the class's registration.
#include "prtemitterstandard.h"

#include "pkeyword.h"
#include "pquaternion.h"
#include "prtentityparam.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Sets up the standard emitter from text parameters or direct setters and gets it the particle
// pool that the simulation runs on. SetParam finds a name in its table, and the row's handler
// turns the tokens into numbers and calls a setter; unknown names go on to the base emitter. Many
// setters also raise a bit in m_emitterFlags, which later decides what a step does. Start resets
// the settings, stores the rates and lives, and only then asks ResetParticles for a pool, because
// the pool's size may be estimated from them. A renderer is either owned or, after CopyFrom,
// shared with others.
const PKeyword APERTURE_SHAPES[] = {{"round", APERTURE_ROUND},         {"0", APERTURE_ROUND},
                                    {"rectangle", APERTURE_RECTANGLE}, {"1", APERTURE_RECTANGLE},
                                    {"sphere", APERTURE_SPHERE},       {"2", APERTURE_SPHERE}};

f32 Decimal(const char* token)
{
    return static_cast<f32>(std::atof(token));
}

i32 Integer(const char* token)
{
    // The result is held within plus and minus 0x7FFFFFFF, so negating it can't overflow.
    const long value = std::strtol(token, nullptr, 10);
    return value > 0x7FFFFFFFL ? 0x7FFFFFFF
                               : (value < -0x7FFFFFFFL ? -0x7FFFFFFF : static_cast<i32>(value));
}

// Parameter handlers that hand their values to a setter.
template <auto Set> bool WithValue(u32, void*, Entity* e, u32 n, const char* const* t)
{
    // The setter runs only after the value was read, so a name without a value changes nothing.
    f32 value = 0.0f;
    if (!PRTReadParamFloat(n, t, value))
        return false;
    (static_cast<entityEmitterStandard*>(e)->*Set)(value);
    return true;
}

template <auto Set> bool WithPair(u32, void*, Entity* e, u32 n, const char* const* t)
{
    // Three tokens are the name and its two values; with fewer, the setter isn't called.
    if (n < 3)
        return false;
    (static_cast<entityEmitterStandard*>(e)->*Set)(Decimal(t[1]), Decimal(t[2]));
    return true;
}

template <auto Set> bool WithVector(u32, void*, Entity* e, u32 n, const char* const* t)
{
    PVec3 v;
    if (!PRTReadParamVec3(n, t, v))
        return false;
    (static_cast<entityEmitterStandard*>(e)->*Set)(v);
    return true;
}

// The name alone turns the setting on. Tokens after it aren't read, so a value can't turn it off.
template <auto Set> bool Switch(u32, void*, Entity* e, u32, const char* const*)
{
    (static_cast<entityEmitterStandard*>(e)->*Set)(true);
    return true;
}

void SetFlag(u32& flags, u32 bit, bool on)
{
    flags = on ? (flags | bit) : (flags & ~bit);
}
} // namespace

entityEmitterStandard::entityEmitterStandard(u32 id, u32 flags)
    : PRTEmitter(id, flags, RENDERER_KIND)
{
    // The qualified name states which Reset runs: during construction a call can't reach an
    // override in a further derived class.
    entityEmitterStandard::Reset();
}

entityEmitterStandard::~entityEmitterStandard()
{
    // The slot goes back before the base destructor runs, which may delete the renderer. For a
    // shared renderer this is the only release, since the renderer lives on.
    if (m_renderer != nullptr && m_rendererSlot != PRT_NO_SLOT)
        m_renderer->FreeParticle(m_rendererSlot);
}

// Brings the motion settings, rates and flags back to their defaults but keeps the pool, the
// renderer, the shader and the colour. Settings made earlier have to be given again after it.
void entityEmitterStandard::Reset()
{
    Entity::Reset();
    // This assignment drops all the other flags, among them collide, burst, interval and
    // EMITTER_NO_POOL.
    m_emitterFlags = EMITTER_EMITTING;
    m_gravity = {};
    m_initialVelocity = {};
    m_sizeStart = 0.0f;
    m_sizeRange = 0.0f;
    m_spare = 0.0f;
    m_bounce = 0.0f;
    m_speedMinimum = 0.0f;
    m_speedRange = 0.0f;
    m_apertureWidth = 0.0f;
    m_apertureHeight = 0.0f;
    m_spread = 0.0f;
    m_pinch = 0.0f;
    m_fadeOut = 0.0f;
    m_rate = 0;
    m_peakRate = 0;
    m_life = 0.0f;
    m_lifeVariation = 0.0f;
    m_liveCount = 0;
    m_lastSpawnTime = 0;
    m_spawnPoints = nullptr;
    m_spawnPointCount = 0;
    // Leaves 1 in m_friction[2], the factor Move uses, so a bounce takes no speed through friction
    // by default.
    SetFriction(1.0f, 1.0f, 0.0f);
}

// Rows here are tried before those of PRTEmitter, which in turn come before those of Entity, so a
// name repeated here would hide the inherited one.
bool entityEmitterStandard::SetParam(u32 flags, void* context, u32 tokenCount,
                                     const char* const* tokens)
{
    using Self = entityEmitterStandard;
    static const PRTEntityParam table[] = {
        {"gravity", WithVector<&Self::SetGravity>},
        {"speed", WithPair<&Self::SetSpeed>},
        {"size", WithPair<&Self::SetSize>},
        {"collide", Switch<&Self::SetCollide>},
        {"bounce", WithValue<&Self::SetBounce>},
        {"interval", WithValue<&Self::SetInterval>},
        {"aperture",
         [](u32, void*, Entity* e, u32 n, const char* const* t)
         {
             // All three values are required, even for a round aperture, whose height SetAperture
             // then replaces with the width.
             if (n < 4)
                 return false;
             // Round is the starting value, kept unless the lookup stores another shape.
             u32 shape = APERTURE_ROUND;
             LookupKeyword(&shape, t[1], APERTURE_SHAPES, 6, true);
             static_cast<Self*>(e)->SetAperture(shape, Decimal(t[2]), Decimal(t[3]));
             return true;
         }},
        {"spread", WithValue<&Self::SetSpread>},
        {"uvanim",
         [](u32, void*, Entity* e, u32 n, const char* const* t)
         {
             if (n < 7)
                 return false;
             PRTSpriteSettings& s = static_cast<Self*>(e)->m_spriteSettings;
             // Five whole numbers and then the rate follow the name. The first number is the one
             // Spawn multiplies by a random value to pick a starting frame.
             s.animated = 1;
             for (u32 i = 0; i < 5; ++i)
                 s.animation[i] = Integer(t[1 + i]);
             s.animationRate = Decimal(t[6]);
             return true;
         }},
        {"uvset",
         [](u32, void*, Entity* e, u32 n, const char* const* t)
         {
             if (n < 5)
                 return false;
             PRTSpriteSettings& s = static_cast<Self*>(e)->m_spriteSettings;
             // Turns the animation off but leaves its numbers in place, so a later uvanim has to
             // supply all of them again.
             s.animated = 0;
             s.u0 = Decimal(t[1]);
             s.v0 = Decimal(t[2]);
             s.u1 = Decimal(t[3]);
             s.v1 = Decimal(t[4]);
             return true;
         }},
        {"friction",
         [](u32, void*, Entity* e, u32 n, const char* const* t)
         {
             if (n < 4)
                 return false;
             static_cast<Self*>(e)->SetFriction(Decimal(t[1]), Decimal(t[2]), Decimal(t[3]));
             return true;
         }},
        {"pinch", WithValue<&Self::SetPinch>},
        {"burst", Switch<&Self::SetBurst>},
        {"emitterlife", WithValue<&Self::SetEmitterLife>},
        {"fadeout", WithValue<&Self::SetFadeOut>},
    };
    return PRTApplyEntityParam(table, flags, context, this, tokenCount, tokens) ||
           PRTEmitter::SetParam(flags, context, tokenCount, tokens);
}

void entityEmitterStandard::SetAperture(u32 shape, f32 width, f32 height)
{
    m_apertureShape = shape;
    m_apertureWidth = width;
    // A round aperture has one size: round with 10 and 4 stores 10 for both, while a rectangle
    // keeps 10 and 4.
    m_apertureHeight = shape == APERTURE_ROUND ? width : height;
}

void entityEmitterStandard::SetSpeed(f32 minimum, f32 range)
{
    m_speedMinimum = minimum;
    m_speedRange = range;
}

// The arguments are stored rotated by one place: 0.9, 0.5, 0.1 become {0.1, 0.9, 0.5}. Move reads
// index 2, which is the second argument, so a change of this order changes how particles bounce.
void entityEmitterStandard::SetFriction(f32 a, f32 b, f32 c)
{
    m_friction[0] = c;
    m_friction[1] = a;
    m_friction[2] = b;
}

void entityEmitterStandard::SetInterval(f32 seconds)
{
    m_interval = seconds;
    // The flag makes SpawnCount release particles in groups instead of steadily. The countdown
    // itself is loaded by ResetParticles and after each group.
    m_emitterFlags |= EMITTER_INTERVAL;
}

void entityEmitterStandard::SetSpriteSettings(const PRTSpriteSettings& settings)
{
    m_spriteSettings = settings;
}

void entityEmitterStandard::SetCollide(bool on)
{
    SetFlag(m_emitterFlags, EMITTER_COLLIDE, on);
}

void entityEmitterStandard::SetBurst(bool on)
{
    SetFlag(m_emitterFlags, EMITTER_BURST, on);
}

void entityEmitterStandard::SetSize(f32 start, f32 range)
{
    m_sizeStart = start;
    m_sizeRange = range;
}

void entityEmitterStandard::SetEmitterLife(f32 seconds)
{
    m_emitterLife = seconds;
    // Only marks the life as wanted; SpawnCount loads the timer on the next step that gets that
    // far.
    m_emitterFlags |= EMITTER_LIFE_SET;
}

void entityEmitterStandard::SetSpawnPoints(const PVec3* points, u32 count)
{
    // The array isn't copied. It must stay valid while this emitter, or one that took its settings
    // through CopyFrom, can still spawn.
    m_spawnPoints = points;
    m_spawnPointCount = count;
    m_emitterFlags |= EMITTER_SPAWN_POINTS;
}

void entityEmitterStandard::SetMatrix(const PMatrix& matrix)
{
    m_matrix = matrix;
    // From now on UpdateTransform leaves the matrix alone, so position and rotation have no effect
    // on it until Reset clears the state.
    m_state |= EMITTER_STATE_MATRIX_GIVEN;
}

void entityEmitterStandard::SetFadeOut(f32 seconds)
{
    // Written as a negated test so that NaN is refused along with zero and negative values. Move
    // divides by m_fadeOut, and a refused value leaves the earlier setting in force.
    if (!(seconds > 0.0f))
        return;
    m_fadeOut = seconds;
    m_emitterFlags |= EMITTER_FADE_OUT;
}

// Gets the matrix from the rotation and position; the entity's scale plays no part. The bounds are
// copied without being transformed, because Move compares them directly with particle positions in
// the world.
void entityEmitterStandard::UpdateTransform()
{
    m_worldMin = m_localMin;
    m_worldMax = m_localMax;
    if ((m_state & EMITTER_STATE_MATRIX_GIVEN) != 0)
        return;
    PQuaternion q;
    q.FromEuler(m_rotation.x, m_rotation.y, m_rotation.z);
    q.ToMatrix(m_matrix);
    // The translation is written last, since ToMatrix has just filled the matrix.
    m_matrix.m[12] = m_position.x;
    m_matrix.m[13] = m_position.y;
    m_matrix.m[14] = m_position.z;
}

void entityEmitterStandard::Start(i32 rate, i32 peakRate, f32 life, f32 lifeVariation)
{
    // Has to come first, as it zeroes the four values stored below.
    Reset();
    m_rate = rate;
    m_peakRate = peakRate;
    m_life = life;
    m_lifeVariation = lifeVariation;
    // Comes last because CreateRenderer, if it runs without a given particle count, sizes the pool
    // from these rates and lives. An emitter that already has its pool keeps it unchanged.
    ResetParticles();
}

void entityEmitterStandard::CopyFrom(i32 count, const entityEmitterStandard& other,
                                     PRTParticleMgr* renderer)
{
    // Settings only: the pool, its renderer slot and the running timers stay this emitter's.
    constexpr u32 STATE_BITS = EMITTER_NO_POOL | EMITTER_BURST_STARTED | EMITTER_INTERVAL_FIRED |
                               EMITTER_SHARED_RENDERER | EMITTER_LIFE_RUNNING;
    // The other emitter supplies the settings bits and this one keeps its progress bits. Copying
    // from an emitter in the middle of a burst therefore doesn't make this one count as started.
    m_emitterFlags = (other.m_emitterFlags & ~STATE_BITS) | (m_emitterFlags & STATE_BITS);
    m_rate = other.m_rate;
    m_peakRate = other.m_peakRate;
    m_rateVariation = other.m_rateVariation;
    m_life = other.m_life;
    m_lifeVariation = other.m_lifeVariation;
    m_shader = other.m_shader;
    m_spriteSettings = other.m_spriteSettings;
    std::memcpy(m_colour, other.m_colour, sizeof m_colour);
    m_textureHandle = other.m_textureHandle;
    m_textureSettings = other.m_textureSettings;
    m_apertureShape = other.m_apertureShape;
    m_gravity = other.m_gravity;
    m_initialVelocity = other.m_initialVelocity;
    m_sizeStart = other.m_sizeStart;
    m_sizeRange = other.m_sizeRange;
    m_spare = other.m_spare;
    std::memcpy(m_friction, other.m_friction, sizeof m_friction);
    m_bounce = other.m_bounce;
    m_interval = other.m_interval;
    m_emitterLife = other.m_emitterLife;
    m_speedMinimum = other.m_speedMinimum;
    m_speedRange = other.m_speedRange;
    m_apertureWidth = other.m_apertureWidth;
    m_apertureHeight = other.m_apertureHeight;
    m_spread = other.m_spread;
    m_pinch = other.m_pinch;
    m_fadeOut = other.m_fadeOut;
    m_spawnPoints = other.m_spawnPoints;
    m_spawnPointCount = other.m_spawnPointCount;
    m_particleCount = BoundCount(count);
    // Without a renderer the copy ends here, and the current renderer and pool size stay; only the
    // wanted count has changed.
    if (renderer == nullptr)
        return;
    if (m_ownsRenderer)
        delete m_renderer;
    m_renderer = renderer;
    // The given renderer is borrowed: the caller keeps it alive, and the base destructor won't
    // delete it. A slot it hands out must hold at least m_poolSize particles, because
    // ResetParticles clears that many.
    m_ownsRenderer = 0;
    m_poolSize = m_particleCount;
    m_emitterFlags |= EMITTER_SHARED_RENDERER;
}

// Gets the pool once; with a pool in place, a further call does nothing. A missing renderer is
// created, an owned one is reset, and a shared one is left alone because other emitters may hold
// slots in it.
void entityEmitterStandard::ResetParticles()
{
    if (m_particles != nullptr)
        return;
    if (m_renderer == nullptr)
        CreateRenderer();
    else if ((m_emitterFlags & EMITTER_SHARED_RENDERER) == 0)
        m_renderer->Reset();
    if (m_poolSize > 0 && m_renderer != nullptr)
    {
        // Spawn multiplies by these reciprocals when it works out the spread. A zero size keeps
        // the previous value and avoids a division by zero.
        if (m_apertureWidth != 0.0f)
            m_reciprocalWidth = 1.0f / m_apertureWidth;
        if (m_apertureHeight != 0.0f)
            m_reciprocalHeight = 1.0f / m_apertureHeight;
        m_intervalTimer = m_interval;
        m_particles = m_renderer->AllocParticle(m_rendererSlot);
        if (m_particles != nullptr)
            std::memset(static_cast<void*>(m_particles), 0,
                        sizeof(PRTParticle) * static_cast<size_t>(m_poolSize));
    }
    if (m_particles == nullptr)
        m_emitterFlags |= EMITTER_NO_POOL;
}
