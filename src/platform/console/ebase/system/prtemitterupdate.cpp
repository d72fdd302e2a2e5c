// The standard emitter's simulation: how many particles a step spawns, where and how fast they
// start, and how the live ones move, bounce, grow and fade.
#include "prtemitterstandard.h"

#include "prandom.h"
#include "prtenginecore.h"

#include <cmath>

namespace
{
// Advances the standard emitter's particles by one time step. Update refreshes the matrix, lets
// SpawnCount decide how many particles are due, and then walks the pool once, filling free slots
// through Spawn and passing the other slots to Move. A particle's life is the only sign of whether
// its slot is free. m_liveCount is rebuilt on each walk, and SpawnCount reads the previous step's
// value to learn when a burst or a limited life has run out, so it has to be called before the
// walk.
constexpr f32 TWO_PI = 2.0f * 3.1415925f;

// The emitters' one source of random numbers: [0, scale).
f32 Random(f32 scale)
{
    return RandomFloat(scale);
}

PVec3 Scaled(const PVec3& v, f32 s)
{
    return {v.x * s, v.y * s, v.z * s};
}

PVec3 Sum(const PVec3& a, const PVec3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// Takes its argument by value, so the caller's vector stays as it was and temporaries can be
// passed.
PVec3 Unit(PVec3 v)
{
    v.Vec3Normalize();
    return v;
}

PVec3 Turned(const PMatrix& m, const PVec3& v)
{
    PVec3 out;
    m.RotateVector(out, v);
    return out;
}

// A particle outside the face on one axis bounces back onto it.
void Bounce(f32& coordinate, f32& speed, PVec3& velocity, f32 face, f32 bounce, f32 friction)
{
    // The speed refers to one component of velocity, so the order counts: it is reversed first and
    // then scaled again with the whole vector. With bounce 0.5 and friction 0.8, a velocity of
    // (-10, 4, 0) hitting an x face becomes (5, 4, 0) and then (4, 3.2, 0).
    speed = -speed * bounce;
    velocity = Scaled(velocity, friction);
    coordinate = face;
}
} // namespace

void entityEmitterStandard::Update(f32 dt)
{
    // Done before the early return, so a hidden emitter still has a current matrix and bounds.
    UpdateTransform();
    if ((m_emitterFlags & (EMITTER_NO_POOL | EMITTER_HIDDEN)) != 0 || m_particles == nullptr)
        return;
    const u32 now = g_engineCore != nullptr ? g_engineCore->GetElapsedMs() : 0;
    i32 count = 0;
    if (!SpawnCount(dt, now, count))
        return;

    // The third row of the matrix is the emitter's own z axis in the world, the direction it emits
    // along.
    const PVec3 baseVelocity = Sum(
        Scaled({m_matrix.m[8], m_matrix.m[9], m_matrix.m[10]}, m_speedMinimum), m_initialVelocity);
    // Growth per step that takes the largest possible size m_pinch seconds to reach. With sizes 4
    // and 2, a pinch of 0.5 and a step of 0.05 it is 0.6, so size 6 takes about ten steps. Smaller
    // particles stop sooner.
    m_growth = m_pinch != 0.0f ? (m_sizeStart + m_sizeRange) * dt / m_pinch : 0.0f;
    // Only a step that spawns moves the mark, so a fraction of a particle carries over.
    if (count > 0)
        m_lastSpawnTime = now;
    m_liveCount = 0;
    for (i32 i = 0; i < m_poolSize; ++i)
    {
        PRTParticle& p = m_particles[i];
        // Particles still due when the free slots run out are dropped. A slot whose particle dies
        // in Move during this walk can be filled on the next step at the earliest.
        if (p.life <= 0.0f && count > 0)
        {
            Spawn(p, dt, baseVelocity);
            --count;
            ++m_liveCount;
            // A new particle isn't moved in its first step; Spawn has already set its starting
            // place.
            continue;
        }
        Move(p, dt);
    }
}

// Works out the count in layers, where later ones overrule earlier ones: rate, interval, burst,
// emitter life and finally the emitting switch. Returns false if there is nothing to spawn or
// move, and Update then skips the pool.
bool entityEmitterStandard::SpawnCount(f32 dt, u32 now, i32& count)
{
    if (m_lastSpawnTime != 0)
    {
        // At a rate of 20, 48 ms give 0.96 and so no particle, while 64 ms give 1.28 and so one.
        // The unsigned difference stays right when the millisecond counter wraps.
        count =
            Truncate(static_cast<f32>(now - m_lastSpawnTime) * 0.001f * static_cast<f32>(m_rate));
    }
    else
    {
        // Zero means that no mark has been set yet, so the first step only starts the clock.
        m_lastSpawnTime = now;
        count = 0;
    }

    if ((m_emitterFlags & EMITTER_INTERVAL) != 0)
    {
        m_emitterFlags &= ~EMITTER_INTERVAL_FIRED;
        m_intervalTimer -= dt;
        if (m_intervalTimer > 0.0f)
        {
            count = 0;
        }
        else
        {
            // A group is the steady rate's output scaled by the interval's share of the longest
            // life: interval 2, lives 3 and 1 and rate 100 give 50. Truncate keeps the result in
            // range even if the lives add up to zero.
            count = Truncate(m_interval / (m_life + m_lifeVariation) * static_cast<f32>(m_rate));
            m_intervalTimer = m_interval;
            m_emitterFlags |= EMITTER_INTERVAL_FIRED;
        }
    }

    // A burst fills its whole pool at once; the rate keeps its count while the burst runs.
    // The step after its last particle died marks the entity finished, and the burst may
    // then fire again.
    if ((m_emitterFlags & EMITTER_BURST_STARTED) != 0)
    {
        if (m_liveCount == 0)
        {
            m_emitterFlags &= ~EMITTER_BURST_STARTED;
            m_state |= EMITTER_STATE_FINISHED;
            return false;
        }
    }
    else if ((m_emitterFlags & EMITTER_BURST) != 0)
    {
        count = m_poolSize;
        m_emitterFlags |= EMITTER_BURST_STARTED;
    }

    if ((m_emitterFlags & EMITTER_LIFE_RUNNING) != 0)
    {
        m_emitterLifeTimer -= dt;
        if (m_emitterLifeTimer < 0.0f)
        {
            // Once the time is up nothing new appears, but the remaining particles live out their
            // lives before the entity is marked finished.
            count = 0;
            if (m_liveCount == 0)
            {
                m_emitterFlags &= ~EMITTER_LIFE_RUNNING;
                m_state |= EMITTER_STATE_FINISHED;
                return false;
            }
        }
    }
    else if ((m_emitterFlags & EMITTER_LIFE_SET) != 0)
    {
        // The step that starts the timer doesn't count against it; the countdown begins with the
        // next one.
        m_emitterLifeTimer = m_emitterLife;
        m_emitterFlags |= EMITTER_LIFE_RUNNING;
    }

    if ((m_emitterFlags & EMITTER_EMITTING) == 0)
        count = 0;
    return !(m_liveCount == 0 && count == 0);
}

void entityEmitterStandard::Spawn(PRTParticle& p, f32 dt, const PVec3& baseVelocity)
{
    const f32 r1 = Random(1.0f);
    const f32 r2 = Random(1.0f);
    const f32 r3 = Random(1.0f);

    // The start is the emitter's origin or a spawn point taken as a world position. The offset
    // added at the end is turned by the emitter's matrix in both cases.
    PVec3 start{m_matrix.m[12], m_matrix.m[13], m_matrix.m[14]};
    if ((m_emitterFlags & EMITTER_SPAWN_POINTS) != 0 && m_spawnPoints != nullptr &&
        m_spawnPointCount > 0)
    {
        const i32 index = Truncate(static_cast<f32>(m_spawnPointCount - 1) * r1);
        start = m_spawnPoints[index < 0 ? 0 : index];
    }
    p.changed = 1;
    p.word = 0;
    p.alpha = 1.0f;
    // The same r1 also feeds the spawn point, the round aperture's angle and the first frame, so
    // these are linked for a given particle.
    p.life = m_life + r1 * m_lifeVariation;

    PVec3 offset;
    const PVec3 sphereDirection = Unit({r1 - 0.5f, r2 - 0.5f, r3 - 0.5f});
    switch (m_apertureShape)
    {
    case APERTURE_RECTANGLE:
        // The width is the full extent here: 10 gives x from -5 up to 5. For the other shapes it
        // is the radius.
        offset.x = m_apertureWidth * 0.5f - Random(m_apertureWidth);
        offset.y = m_apertureHeight * 0.5f - Random(m_apertureHeight);
        // Moves the particle ahead by up to one step's flight, so those spawned together don't lie
        // in one flat sheet. A step of 0.02 at speed 100 gives 0 to 2.
        offset.z = Random(dt * m_speedMinimum);
        break;
    case APERTURE_SPHERE:
        offset = Scaled(sphereDirection, r2 * m_apertureWidth);
        break;
    default:
        // The distance from the centre is evenly spread, not the area, so particles are denser
        // towards the middle.
        offset.x = r2 * m_apertureWidth * std::cos(TWO_PI * r1);
        offset.y = r2 * m_apertureWidth * std::sin(TWO_PI * r1);
        offset.z = Random(dt * m_speedMinimum);
        break;
    }

    PVec3 velocity = baseVelocity;
    if (m_apertureShape == APERTURE_SPHERE)
    {
        velocity = Scaled(sphereDirection, m_speedMinimum + Random(m_speedRange));
    }
    else if (m_spread != 0.0f)
    {
        // The further from the centre, the more a particle leans outward, which forms a cone. With
        // width 10, spread 0.5 and an x offset of 5, it goes 0.25 sideways for each 1 forward.
        // This replaces the base velocity, so m_initialVelocity isn't added.
        const PVec3 aim = Unit({offset.x * m_spread * m_reciprocalWidth,
                                offset.y * m_spread * m_reciprocalHeight, 1.0f});
        velocity = Scaled(Turned(m_matrix, aim), m_speedMinimum);
    }

    const i32 frames = m_spriteSettings.animation[0];
    const i32 frame = Truncate(static_cast<f32>(frames) * r1);
    // The frame is held to 16 bits before the cast, which would otherwise wrap. Eight frames and
    // r1 of 0.5 give frame 4.
    p.frame = static_cast<u16>(frame < 0 ? 0 : (frame > 0xFFFF ? 0xFFFF : frame));

    // Gravity over the part of the step the particle has not flown yet. Without a speed that
    // part is unknown, and the velocity is taken as it is.
    if (m_speedMinimum != 0.0f)
    {
        const f32 k = dt * (m_speedMinimum - offset.z) / m_speedMinimum;
        velocity = {velocity.x - m_gravity.x * k, velocity.y - m_gravity.y * k,
                    velocity.z - m_gravity.z * k};
    }
    p.velocity = velocity;
    p.position = Sum(start, Turned(m_matrix, offset));
    p.maxSize = m_sizeStart + Random(m_sizeRange);
    // With a pinch, the particle starts at nothing and Move grows it towards maxSize.
    p.size = m_pinch != 0.0f ? 0.0f : p.maxSize;
}

void entityEmitterStandard::Move(PRTParticle& p, f32 dt)
{
    p.life -= dt;
    if (p.life <= 0.0f)
    {
        // Exactly 0 marks the slot as free. The size is cleared too, because Render hands over
        // dead slots along with live ones.
        p.life = 0.0f;
        p.size = 0.0f;
        return;
    }
    ++m_liveCount;
    // The velocity is updated before the position, so this step's gravity already counts in the
    // move.
    p.velocity = Sum(p.velocity, Scaled(m_gravity, dt));
    p.position = Sum(p.position, Scaled(p.velocity, dt));
    if ((m_emitterFlags & EMITTER_COLLIDE) != 0)
    {
        const f32 bounce = m_bounce;
        const f32 friction = m_friction[2];
        PVec3& pos = p.position;
        PVec3& v = p.velocity;
        // Each axis is tested by itself, so a particle in a corner can bounce more than once and
        // lose speed to friction each time. The bounds must be set before collision is of use:
        // left at zero, they put each particle at the world origin.
        if (pos.x < m_localMin.x)
            Bounce(pos.x, v.x, v, m_localMin.x, bounce, friction);
        else if (pos.x > m_localMax.x)
            Bounce(pos.x, v.x, v, m_localMax.x, bounce, friction);
        if (pos.y < m_localMin.y)
            Bounce(pos.y, v.y, v, m_localMin.y, bounce, friction);
        else if (pos.y > m_localMax.y)
            Bounce(pos.y, v.y, v, m_localMax.y, bounce, friction);
        if (pos.z > m_localMax.z)
            Bounce(pos.z, v.z, v, m_localMax.z, bounce, friction);
        else if (pos.z < m_localMin.z)
            Bounce(pos.z, v.z, v, m_localMin.z, bounce, friction);
    }
    // The last partial step isn't taken, so a grown particle can end up to one growth step below
    // maxSize.
    if (p.size + m_growth < p.maxSize)
        p.size += m_growth;
    // Alpha falls in a straight line over the last m_fadeOut seconds: with 2 set and 0.5 left it
    // is 0.25. With no fade set the test fails for a live particle, so there is no division by
    // zero.
    if (p.life < m_fadeOut)
        p.alpha = p.life / m_fadeOut;
}
