// The standard emitter: apertures, speed and spread, gravity, collision with bounce and
// friction inside its box, growth, fade-out, bursts, emitter lifetime and spawn points.
#pragma once

#include "pmatrix.h"
#include "prtemitter.h"
#include "ptypes.h"
#include "pvector.h"

enum PRTApertureShape : u32
{
    APERTURE_ROUND = 0,
    APERTURE_RECTANGLE = 1,
    APERTURE_SPHERE = 2
};

class entityEmitterStandard : public PRTEmitter
{
public:
    static constexpr u32 RENDERER_KIND = 1;

    entityEmitterStandard(u32 id, u32 flags);
    // Gives its renderer slot back first.
    ~entityEmitterStandard() override;

    void Reset() override;
    bool SetParam(u32 flags, void* context, u32 tokenCount, const char* const* tokens) override;
    // Spawns, moves and retires the pool's particles for a time step of dt seconds.
    void Update(f32 dt) override;
    const char* GetTypeName() const override { return "entityEmitterStandard"; }

    // For the round shape the height is the width.
    virtual void SetAperture(u32 shape, f32 width, f32 height);
    virtual void SetSpeed(f32 minimum, f32 range);
    virtual void SetSpread(f32 spread) { m_spread = spread; }
    virtual void SetBounce(f32 bounce) { m_bounce = bounce; }
    // Only b slows bouncing particles.
    virtual void SetFriction(f32 a, f32 b, f32 c);
    virtual void SetGravity(const PVec3& gravity) { m_gravity = gravity; }
    virtual void SetInitialVelocity(const PVec3& velocity) { m_initialVelocity = velocity; }
    virtual void SetInterval(f32 seconds);
    // The growth time from nothing to full size.
    virtual void SetPinch(f32 seconds) { m_pinch = seconds; }
    virtual void SetSpriteSettings(const PRTSpriteSettings& settings);
    virtual void SetCollide(bool on);
    virtual void SetBurst(bool on);
    virtual void SetSize(f32 start, f32 range);
    virtual void SetEmitterLife(f32 seconds);
    virtual void SetSpare(f32 value) { m_spare = value; }
    // Points of three floats, used as they are; the emitter does not own them.
    virtual void SetSpawnPoints(const PVec3* points, u32 count);
    // The matrix as given, no longer built from the transform.
    virtual void SetMatrix(const PMatrix& matrix);
    virtual const PRTSpriteSettings& GetSpriteSettings() const { return m_spriteSettings; }
    // Only a time above 0 is taken.
    virtual void SetFadeOut(f32 seconds);
    // The world box is the local box; the matrix is the rotation and the position unless given.
    virtual void UpdateTransform();
    // Reset, the four values, then ResetParticles.
    virtual void Start(i32 rate, i32 peakRate, f32 life, f32 lifeVariation);
    // Another emitter's settings and the given pool size; with a renderer, shares it.
    virtual void CopyFrom(i32 count, const entityEmitterStandard& other, PRTParticleMgr* renderer);
    // Takes a pool from the renderer (made or reset first) unless one is held.
    virtual void ResetParticles();

    u32 GetApertureShape() const { return m_apertureShape; }
    const PVec3& GetGravity() const { return m_gravity; }
    const PVec3& GetInitialVelocity() const { return m_initialVelocity; }
    f32 GetSizeStart() const { return m_sizeStart; }
    f32 GetSizeRange() const { return m_sizeRange; }
    f32 GetSpare() const { return m_spare; }
    // The values as given to SetFriction.
    PVec3 GetFriction() const { return {m_friction[1], m_friction[2], m_friction[0]}; }
    f32 GetBounce() const { return m_bounce; }
    f32 GetInterval() const { return m_interval; }
    f32 GetIntervalTimer() const { return m_intervalTimer; }
    f32 GetEmitterLife() const { return m_emitterLife; }
    f32 GetEmitterLifeTimer() const { return m_emitterLifeTimer; }
    f32 GetSpeedMinimum() const { return m_speedMinimum; }
    f32 GetSpeedRange() const { return m_speedRange; }
    f32 GetApertureWidth() const { return m_apertureWidth; }
    f32 GetApertureHeight() const { return m_apertureHeight; }
    f32 GetSpread() const { return m_spread; }
    f32 GetPinch() const { return m_pinch; }
    f32 GetFadeOut() const { return m_fadeOut; }
    f32 GetGrowth() const { return m_growth; }
    u32 GetLastSpawnTime() const { return m_lastSpawnTime; }
    PRTParticle* GetParticles() const { return m_particles; }
    const PVec3* GetSpawnPoints() const { return m_spawnPoints; }
    u32 GetSpawnPointCount() const { return m_spawnPointCount; }

private:
    // The step's spawn count; false when the update ends here.
    bool SpawnCount(f32 dt, u32 now, i32& count);
    void Spawn(PRTParticle& p, f32 dt, const PVec3& baseVelocity);
    void Move(PRTParticle& p, f32 dt);

    u32 m_apertureShape = APERTURE_ROUND;
    PVec3 m_gravity;
    PVec3 m_initialVelocity;
    f32 m_sizeStart = 0.0f;
    f32 m_sizeRange = 0.0f;
    f32 m_spare = 0.0f;
    f32 m_friction[3] = {0.0f, 1.0f, 1.0f}; // c, a, b of SetFriction
    f32 m_bounce = 0.0f;
    f32 m_interval = 0.0f;
    f32 m_intervalTimer = 0.0f;
    f32 m_emitterLife = 0.0f;
    f32 m_emitterLifeTimer = 0.0f;
    f32 m_speedMinimum = 0.0f;
    f32 m_speedRange = 0.0f;
    f32 m_apertureWidth = 0.0f;
    f32 m_apertureHeight = 0.0f;
    f32 m_spread = 0.0f;
    f32 m_pinch = 0.0f;
    f32 m_fadeOut = 0.0f;
    f32 m_reciprocalWidth = 0.0f;
    f32 m_reciprocalHeight = 0.0f;
    f32 m_growth = 0.0f;     // per update
    u32 m_lastSpawnTime = 0; // milliseconds; 0 until the first update
    const PVec3* m_spawnPoints = nullptr;
    u32 m_spawnPointCount = 0;
};
