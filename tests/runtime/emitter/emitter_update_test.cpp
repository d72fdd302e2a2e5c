// The standard emitter's simulation over fixed steps and a set clock: how many particles each
// step spawns, where and how fast they start (the random draws replayed from a fixed generator
// state), and how they move, bounce, grow, fade and die.
#include "emitter_fakes.h"

#include "prandom.h"
#include "prtemitterstandard.h"
#include "support/frest_mt_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using emittest::FakeEngineCore;
using Emitter = entityEmitterStandard;

void Param(Emitter& e, const std::string& name, const std::string& value)
{
    const char* t[2] = {name.c_str(), value.c_str()};
    e.SetParam(0, nullptr, 2, t);
}

// The generator's state for a run, and the values RandomFloat gives from it in turn.
class Draws
{
public:
    explicit Draws(u32 seed)
    {
        frest::ReferenceMtState(seed, m_state);
        RandomFloat(1.0f); // the first use seeds; it must come before the state is set
        Restart();
    }
    void Restart() { MT19937::SetState(m_state); }
    f32 Next(f32 scale) { return RandomFloat(scale); }

private:
    u32 m_state[624];
};

class EmitterRun : public ::testing::Test
{
protected:
    // A pool of `pool` particles with the rate and life given, set up by `setup` before the
    // pool is taken.
    Emitter& Make(i32 pool, i32 rate, f32 life, f32 lifeVariation,
                  const std::function<void(Emitter&)>& setup = {})
    {
        emitter = std::make_unique<Emitter>(0, 0);
        Param(*emitter, "numParticles", std::to_string(pool));
        Param(*emitter, "rate", std::to_string(rate));
        Param(*emitter, "life", std::to_string(life));
        Param(*emitter, "lifeVar", std::to_string(lifeVariation));
        if (setup)
            setup(*emitter);
        emitter->ResetParticles();
        EXPECT_NE(emitter->GetParticles(), nullptr);
        return *emitter;
    }
    // One step: the clock moves on by the step first.
    void Step(f32 dt)
    {
        core.now += static_cast<u32>(std::lround(dt * 1000.0f));
        emitter->Update(dt);
    }
    const PRTParticle& P(i32 i) const { return emitter->GetParticles()[i]; }

    FakeEngineCore core;
    std::unique_ptr<Emitter> emitter;
};

TEST_F(EmitterRun, SpawnCountFollowsTheClockAndCarriesFractions)
{
    Make(10, 10, 100.0f, 0.0f);
    const struct
    {
        u32 now;
        i32 live;
        u32 mark;
    } steps[] = {
        {1000, 0, 1000}, // the first step only sets the mark
        {1250, 2, 1250}, // 2.5 particles
        {1300, 2, 1250}, // 0.5: none, and the mark stays
        {1350, 3, 1350}, // 1.0 since the mark
    };
    for (const auto& s : steps)
    {
        core.now = s.now;
        emitter->Update(0.05f);
        EXPECT_EQ(emitter->GetLiveCount(), s.live) << s.now;
        EXPECT_EQ(emitter->GetLastSpawnTime(), s.mark) << s.now;
    }
}

TEST_F(EmitterRun, IntervalSpawnsABatchEachPeriod)
{
    // interval / life x rate = 1 / 2 x 20 = 10 a second; the rate alone would give 5 a step.
    Make(40, 20, 2.0f, 0.0f, [](Emitter& e) { e.SetInterval(1.0f); });
    const i32 live[12] = {0, 0, 0, 10, 10, 10, 10, 20, 20, 20, 20, 20};
    for (int i = 0; i < 12; ++i)
    {
        Step(0.25f);
        EXPECT_EQ(emitter->GetLiveCount(), live[i]) << "step " << i + 1;
        const bool fired = (i + 1) % 4 == 0;
        EXPECT_EQ((emitter->GetEmitterFlags() & EMITTER_INTERVAL_FIRED) != 0, fired) << i + 1;
    }
}

// A burst fills the pool on its first step and marks the entity finished on the step after
// its last particle died; meanwhile dead particles come back only at the rate, and after
// the finishing step the burst fires again.
TEST_F(EmitterRun, BurstFillsThePoolFinishesAndFiresAgain)
{
    {
        Make(50, 0, 1.0f, 0.0f, [](Emitter& e) { e.SetBurst(true); });
        Step(0.5f);
        ASSERT_EQ(emitter->GetLiveCount(), 50);
        Step(0.5f); // the particles age to 0.5 s
        EXPECT_EQ(emitter->GetLiveCount(), 50);
        Step(0.5f); // all die
        EXPECT_EQ(emitter->GetLiveCount(), 0);
        EXPECT_EQ(emitter->GetState() & EMITTER_STATE_FINISHED, 0u);
        Step(0.5f);
        EXPECT_NE(emitter->GetState() & EMITTER_STATE_FINISHED, 0u) << "spawn, move, die, finish";
        EXPECT_EQ(emitter->GetEmitterFlags() & EMITTER_BURST_STARTED, 0u);
        EXPECT_NE(emitter->GetEmitterFlags() & EMITTER_EMITTING, 0u);
        EXPECT_EQ(P(0).life, 0.0f);
        Step(0.5f);
        EXPECT_EQ(emitter->GetLiveCount(), 50) << "the burst fires again";
        EXPECT_NE(emitter->GetEmitterFlags() & EMITTER_BURST_STARTED, 0u);
    }
    {
        // While the burst runs, the rate (4 a second, 2 a step) brings back a dead particle.
        Make(8, 4, 10.0f, 0.0f, [](Emitter& e) { e.SetBurst(true); });
        Step(0.5f);
        ASSERT_EQ(emitter->GetLiveCount(), 8);
        emitter->GetParticles()[3].life = 0.0f;
        Step(0.5f);
        EXPECT_EQ(emitter->GetLiveCount(), 8);
        EXPECT_FLOAT_EQ(P(3).life, 10.0f) << "respawned by the rate";
        EXPECT_FLOAT_EQ(P(4).life, 9.5f);
    }
}

TEST_F(EmitterRun, EmitterLifeStopsSpawningThenFinishes)
{
    Make(20, 10, 0.5f, 0.0f, [](Emitter& e) { e.SetEmitterLife(1.0f); });
    Step(0.25f); // the timer starts at 1 and is not run down in this step
    EXPECT_NE(emitter->GetEmitterFlags() & EMITTER_LIFE_RUNNING, 0u);
    EXPECT_EQ(emitter->GetEmitterLifeTimer(), 1.0f);
    const i32 live[5] = {2, 4, 4, 4, 2}; // 2 a step, each living 2 steps after its own
    for (i32 expected : live)
    {
        Step(0.25f);
        EXPECT_EQ(emitter->GetLiveCount(), expected) << emitter->GetEmitterLifeTimer();
    }
    EXPECT_LT(emitter->GetEmitterLifeTimer(), 0.0f);
    Step(0.25f);
    EXPECT_EQ(emitter->GetLiveCount(), 0);
    EXPECT_EQ(emitter->GetState() & EMITTER_STATE_FINISHED, 0u);
    Step(0.25f);
    EXPECT_NE(emitter->GetState() & EMITTER_STATE_FINISHED, 0u);
    EXPECT_EQ(emitter->GetEmitterFlags() & EMITTER_LIFE_RUNNING, 0u);
}

TEST_F(EmitterRun, FadeOutAndGrowth)
{
    const struct
    {
        f32 dt, alpha;
    } fades[] = {{0.75f, 0.5f}, {0.25f, 1.0f}};
    for (const auto& f : fades)
    {
        Make(1, 0, 1.0f, 0.0f,
             [](Emitter& e)
             {
                 e.SetBurst(true);
                 e.SetFadeOut(0.5f);
             });
        Step(0.1f);
        Step(f.dt);
        EXPECT_FLOAT_EQ(P(0).alpha, f.alpha) << f.dt;
    }

    // Growth of (4 + 0) x 0.25 / 1 a step, taken only while it stays below the maximum.
    Make(1, 0, 10.0f, 0.0f,
         [](Emitter& e)
         {
             e.SetBurst(true);
             e.SetPinch(1.0f);
             e.SetSize(4.0f, 0.0f);
         });
    const f32 sizes[5] = {0, 1, 2, 3, 3};
    for (f32 size : sizes)
    {
        Step(0.25f);
        EXPECT_EQ(P(0).size, size);
        EXPECT_EQ(P(0).maxSize, 4.0f);
    }
}

TEST_F(EmitterRun, CollisionWithTheBox)
{
    const struct
    {
        const char* what;
        bool collide;
        PVec3 friction, position, velocity;
        PVec3 wantPosition, wantVelocity;
    } rows[] = {
        {"floor", true, {1, 1, 1}, {0, 0, 1}, {0, 0, -10}, {0, 0, 0}, {0, 0, 5}},
        {"floor with friction",
         true,
         {1, 0.5f, 1},
         {0, 0, 1},
         {4, 0, -10},
         {2, 0, 0},
         {2, 0, 2.5f}},
        {"side", true, {1, 1, 1}, {9, 0, 50}, {4, 0, 0}, {10, 0, 50}, {-2, 0, 0}},
        {"inside", true, {1, 0.5f, 1}, {0, 0, 50}, {2, 0, 0}, {1, 0, 50}, {2, 0, 0}},
        {"collision off", false, {1, 1, 1}, {0, 0, 1}, {0, 0, -10}, {0, 0, -4}, {0, 0, -10}},
    };
    for (const auto& row : rows)
    {
        Make(1, 0, 10.0f, 0.0f,
             [&](Emitter& e)
             {
                 e.SetBurst(true);
                 e.SetCollide(row.collide);
                 e.SetBounce(0.5f);
                 e.SetFriction(row.friction.x, row.friction.y, row.friction.z);
                 e.SetLocalBounds({-10, -10, 0}, {10, 10, 100});
             });
        Step(0.1f);
        PRTParticle& p = emitter->GetParticles()[0];
        p.position = row.position;
        p.velocity = row.velocity;
        Step(0.5f);
        EXPECT_FLOAT_EQ(p.position.x, row.wantPosition.x) << row.what;
        EXPECT_FLOAT_EQ(p.position.z, row.wantPosition.z) << row.what;
        EXPECT_FLOAT_EQ(p.velocity.x, row.wantVelocity.x) << row.what;
        EXPECT_FLOAT_EQ(p.velocity.z, row.wantVelocity.z) << row.what;
    }
}

TEST_F(EmitterRun, RoundApertureStaysNearItsAxis)
{
    Make(200, 0, 10.0f, 0.0f,
         [](Emitter& e)
         {
             e.SetBurst(true);
             e.SetAperture(APERTURE_ROUND, 10.0f, 0.0f);
             e.SetSpeed(100.0f, 0.0f);
             const char* t[4] = {"position", "5", "6", "7"};
             e.SetParam(0, nullptr, 4, t);
         });
    Step(0.01f);
    ASSERT_EQ(emitter->GetLiveCount(), 200);
    for (i32 i = 0; i < 200; ++i)
    {
        const PRTParticle& p = P(i);
        EXPECT_LE(std::hypot(p.position.x - 5.0f, p.position.y - 6.0f), 10.0f) << i;
        EXPECT_GE(p.position.z, 7.0f) << i;
        EXPECT_LT(p.position.z, 8.0f) << "up to dt x 100 along the axis";
        EXPECT_EQ(p.velocity.z, 100.0f);
        EXPECT_EQ(p.alpha, 1.0f);
        EXPECT_EQ(p.changed, 1u);
    }
}

// One particle spawned from a fixed generator state: every value from the rules, with the
// draws in their order r1, r2, r3, then the aperture's, the speed's and the size's.
TEST_F(EmitterRun, SpawnValuesFromTheRules)
{
    const f32 dt = 0.1f;
    // Rows are axes: x stays, y becomes z, z becomes -y; the translation is (100, 200, 300).
    PMatrix tilted;
    const f32 rows[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 100, 200, 300, 1};
    tilted.Set(rows);
    const PVec3 gravity{0, 0, -10};
    Draws d(2024);

    // Rectangle 4 x 2, speed 50, size 3 + [0, 2), 8 frames, lives 2 + [0, 1).
    {
        Make(1, 0, 2.0f, 1.0f,
             [&](Emitter& e)
             {
                 e.SetBurst(true);
                 e.SetAperture(APERTURE_RECTANGLE, 4.0f, 2.0f);
                 e.SetSpeed(50.0f, 7.0f);
                 e.SetSize(3.0f, 2.0f);
                 e.SetGravity(gravity);
                 e.SetInitialVelocity({1, 2, 3});
                 e.SetMatrix(tilted);
                 PRTSpriteSettings s{};
                 s.animation[0] = 8;
                 e.SetSpriteSettings(s);
             });
        const f32 r1 = d.Next(1), r2 = d.Next(1), r3 = d.Next(1);
        const f32 a = d.Next(4), b = d.Next(2), c = d.Next(dt * 50), size = d.Next(2);
        (void)r2;
        (void)r3;
        d.Restart();
        Step(dt);
        const PRTParticle& p = P(0);
        const PVec3 o{2 - a, 1 - b, c};
        EXPECT_FLOAT_EQ(p.life, 2 + r1);
        EXPECT_NEAR(p.position.x, 100 + o.x, 1e-4f);
        EXPECT_NEAR(p.position.y, 200 - o.z, 1e-4f);
        EXPECT_NEAR(p.position.z, 300 + o.y, 1e-4f);
        // The axis (0, -1, 0) x 50 plus the initial velocity, less gravity over the rest of
        // the step: 10 x 0.1 x (50 - c) / 50 off z, so z gains it.
        EXPECT_FLOAT_EQ(p.velocity.x, 1.0f);
        EXPECT_FLOAT_EQ(p.velocity.y, -48.0f);
        EXPECT_NEAR(p.velocity.z, 3 + dt * 10 * (50 - c) / 50, 1e-5f);
        EXPECT_FLOAT_EQ(p.maxSize, 3 + size);
        EXPECT_EQ(p.size, p.maxSize) << "no pinch: full size at once";
        EXPECT_EQ(p.frame, static_cast<u16>(8 * r1));

        // The next step moves it: gravity first, then the new velocity.
        const PRTParticle was = p;
        Step(dt);
        EXPECT_NEAR(p.velocity.z, was.velocity.z - 1.0f, 1e-5f);
        EXPECT_NEAR(p.position.z, was.position.z + (was.velocity.z - 1.0f) * dt, 1e-4f);
        EXPECT_NEAR(p.position.y, was.position.y - 48.0f * dt, 1e-4f);
        EXPECT_NEAR(p.life, was.life - dt, 1e-6f);
    }

    // Spread: the aim (o.x x spread / width, o.y x spread / height, 1), made unit and turned,
    // times the speed minimum; the initial velocity has no part in it.
    {
        Make(1, 0, 1.0f, 0.0f,
             [&](Emitter& e)
             {
                 e.SetBurst(true);
                 e.SetAperture(APERTURE_RECTANGLE, 4.0f, 2.0f);
                 e.SetSpeed(50.0f, 0.0f);
                 e.SetSpread(2.0f);
                 e.SetInitialVelocity({1, 2, 3});
             });
        d.Restart();
        d.Next(1), d.Next(1), d.Next(1);
        const f32 a = d.Next(4), b = d.Next(2);
        d.Restart();
        Step(dt);
        const PVec3 aim{(2 - a) * 2 / 4, (1 - b) * 2 / 2, 1};
        const f32 length = std::sqrt(aim.x * aim.x + aim.y * aim.y + 1);
        EXPECT_NEAR(P(0).velocity.x, 50 * aim.x / length, 1e-4f);
        EXPECT_NEAR(P(0).velocity.y, 50 * aim.y / length, 1e-4f);
        EXPECT_NEAR(P(0).velocity.z, 50 / length, 1e-4f);
    }

    // Sphere of width 6: U = unit(r1 - 0.5, r2 - 0.5, r3 - 0.5), offset U x r2 x 6, velocity
    // U x (speed minimum + draw of the range).
    {
        Make(1, 0, 1.0f, 0.0f,
             [&](Emitter& e)
             {
                 e.SetBurst(true);
                 e.SetAperture(APERTURE_SPHERE, 6.0f, 0.0f);
                 e.SetSpeed(20.0f, 10.0f);
             });
        d.Restart();
        const f32 r1 = d.Next(1), r2 = d.Next(1), r3 = d.Next(1), extra = d.Next(10);
        d.Restart();
        Step(dt);
        PVec3 u{r1 - 0.5f, r2 - 0.5f, r3 - 0.5f};
        const f32 length = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
        u = {u.x / length, u.y / length, u.z / length};
        EXPECT_NEAR(P(0).position.x, u.x * r2 * 6, 1e-4f);
        EXPECT_NEAR(P(0).position.z, u.z * r2 * 6, 1e-4f);
        EXPECT_NEAR(P(0).velocity.y, u.y * (20 + extra), 1e-4f);
    }

    // Spawn points: point (count - 1) x r1 as it stands, the round offset turned.
    {
        static const PVec3 points[3] = {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}};
        Make(1, 0, 1.0f, 0.0f,
             [&](Emitter& e)
             {
                 e.SetBurst(true);
                 e.SetAperture(APERTURE_ROUND, 1.0f, 0.0f);
                 e.SetSpeed(10.0f, 0.0f);
                 e.SetMatrix(tilted);
                 e.SetSpawnPoints(points, 3);
             });
        d.Restart();
        const f32 r1 = d.Next(1), r2 = d.Next(1);
        d.Next(1);
        const f32 along = d.Next(dt * 10);
        d.Restart();
        Step(dt);
        const PVec3& start = points[static_cast<int>(2 * r1)];
        const f32 angle = 2 * 3.1415925f * r1;
        EXPECT_NEAR(P(0).position.x, start.x + r2 * std::cos(angle), 1e-4f);
        EXPECT_NEAR(P(0).position.y, -along, 1e-5f);
        EXPECT_NEAR(P(0).position.z, r2 * std::sin(angle), 1e-4f);
    }
}

TEST_F(EmitterRun, ZeroSpeedMinimumSpawnsWithoutTheGravityCorrection)
{
    const struct
    {
        u32 shape;
        f32 range;
    } rows[] = {{APERTURE_RECTANGLE, 0.0f}, {APERTURE_SPHERE, 10.0f}, {APERTURE_ROUND, 5.0f}};
    for (const auto& row : rows)
    {
        Make(1, 0, 1.0f, 0.0f,
             [&](Emitter& e)
             {
                 e.SetBurst(true);
                 e.SetAperture(row.shape, 4.0f, 4.0f);
                 e.SetSpeed(0.0f, row.range);
                 e.SetGravity({0, 0, -10});
                 e.SetInitialVelocity({0, 0, 7});
             });
        Draws d(99);
        const f32 r1 = d.Next(1), r2 = d.Next(1), r3 = d.Next(1);
        d.Restart();
        Step(0.1f);
        const PVec3& v = P(0).velocity;
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << row.shape;
        if (row.shape == APERTURE_SPHERE)
        {
            // U x the range's draw, which follows no aperture draw.
            const f32 length = std::sqrt((r1 - 0.5f) * (r1 - 0.5f) + (r2 - 0.5f) * (r2 - 0.5f) +
                                         (r3 - 0.5f) * (r3 - 0.5f));
            d.Restart();
            d.Next(1), d.Next(1), d.Next(1);
            const f32 speed = d.Next(10.0f);
            EXPECT_NEAR(v.z, (r3 - 0.5f) / length * speed, 1e-5f);
        }
        else
        {
            EXPECT_EQ(v.z, 7.0f) << "the base velocity as it is";
        }
    }
}

TEST_F(EmitterRun, RenderDrawsThePoolAndRecordsOnlyLiveParticles)
{
    Make(3, 0, 1.0f, 0.0f, [](Emitter& e) { e.SetBurst(true); });
    emittest::FakeRenderer& renderer = *core.made.back();
    PRTViewport* viewport = reinterpret_cast<PRTViewport*>(&renderer); // passed on, not used
    emitter->Render(viewport);
    ASSERT_EQ(renderer.draws.size(), 1u);
    EXPECT_EQ(renderer.draws[0].particles, emitter->GetParticles());
    EXPECT_EQ(renderer.draws[0].settings, &emitter->GetSpriteSettings());
    EXPECT_EQ(renderer.draws[0].count, 3u);
    EXPECT_EQ(renderer.draws[0].slot, 0);
    EXPECT_FALSE(renderer.draws[0].fade);
    EXPECT_TRUE(renderer.spriteDraws.empty()) << "nothing alive yet";

    emitter->SetFadeOut(0.5f);
    Step(0.1f);
    emitter->Render(viewport);
    ASSERT_EQ(renderer.draws.size(), 2u);
    EXPECT_TRUE(renderer.draws[1].fade);
    ASSERT_EQ(renderer.spriteDraws.size(), 1u);
    EXPECT_EQ(renderer.spriteDraws[0].viewport, viewport);
    EXPECT_EQ(renderer.spriteDraws[0].slot, 0);
}
} // namespace
