// Emitters before they run: pool sizes, the renderer they get, their parameters and limits,
// shaders by name, copies and what they give back when deleted.
#include "emitter_fakes.h"

#include "prtemitterstandard.h"
#include "prtentityregistry.h"
#include "prtshadermanager.h"
#include "prtviewport.h"
#include "support/base_tempdir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using emittest::FakeEngineCore;
using emittest::FakeRenderer;

// Copies the tokens into a vector because SetParam wants one contiguous array with its count. The
// vector lives only for the call, so what is passed in must be string literals or otherwise
// outlive it. The result is SetParam's own: whether the name was matched, not whether a value
// changed.
bool Param(PRTEmitter& emitter, std::initializer_list<const char*> tokens, u32 flags = 0)
{
    const std::vector<const char*> t(tokens);
    return emitter.SetParam(flags, nullptr, static_cast<u32>(t.size()), t.data());
}

// The estimate is the higher of rate and peak, times life plus its variation: 10 x (2 + 1) = 30,
// and 50 x 2 = 100. 3 x 0.5 = 1.5 drops to 1. The rate of -4 loses to the peak of 0, which gives
// 0. 2,000,000,000 x 60 does not fit an i32 and must stop at the maximum, and a NaN life must give
// 0.
TEST(EmitterSetup, EstimatedCapacity)
{
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const struct
    {
        i32 rate, peak;
        f32 life, lifeVariation;
        i32 expected;
    } rows[] = {
        {10, 0, 2.0f, 1.0f, 30}, {10, 50, 2.0f, 0.0f, 100}, // the peak rate when higher
        {3, 0, 0.5f, 0.0f, 1},                              // truncated
        {-4, 0, 2.0f, 0.0f, 0},  {2000000000, 0, 60.0f, 0.0f, static_cast<i32>(PRT_MAX_PARTICLES)},
        {10, 0, nan, 0.0f, 0},
    };
    for (const auto& row : rows)
    {
        entityEmitterStandard emitter(0, 0);
        emitter.Start(row.rate, row.peak, row.life, row.lifeVariation);
        EXPECT_EQ(emitter.EstimateCapacity(), row.expected) << row.rate << " " << row.peak;
        EXPECT_EQ(emitter.GetPeakRate(), row.peak > row.rate ? row.peak : row.rate);
    }
}

// The fake is primed so that untouched values show: its kind starts at 0, extra at 99, and its
// particles at life 5. The 1, the 0 and the cleared lives below can therefore come only from the
// emitter's own calls.
TEST(EmitterSetup, StartMakesAndInitialisesItsRenderer)
{
    FakeEngineCore core;
    entityEmitterStandard emitter(4, 0);
    EXPECT_EQ(emitter.GetFlags(), static_cast<u32>(ENTITY_FLAG_EMITTER));
    emitter.Start(10, 0, 2.0f, 1.0f);
    // Fatal on failure, since the next line indexes the vector.
    ASSERT_EQ(core.made.size(), 1u);
    FakeRenderer& renderer = *core.made[0];
    EXPECT_EQ(emitter.GetRenderer(), &renderer);
    EXPECT_TRUE(emitter.OwnsRenderer());
    EXPECT_EQ(renderer.kind, 1u);
    EXPECT_EQ(renderer.perSystem, 30u);
    EXPECT_EQ(renderer.systems, 1u);
    EXPECT_EQ(renderer.extra, 0u);
    // Compares addresses, not values: the renderer is handed pointers to the colour and sprite
    // settings inside the emitter itself.
    EXPECT_EQ(renderer.colour, emitter.GetColour());
    EXPECT_EQ(renderer.settings, &emitter.GetSpriteSettings());
    EXPECT_EQ(emitter.GetParticleCount(), 30);
    EXPECT_EQ(emitter.GetRendererSlot(), 0);
    ASSERT_EQ(emitter.GetParticles(), renderer.pool.data());
    for (const PRTParticle& p : renderer.pool)
        EXPECT_EQ(p.life, 0.0f) << "the pool is cleared";
    EXPECT_EQ(emitter.GetEmitterFlags() & EMITTER_NO_POOL, 0u);

    // A pool is held: starting again makes nothing new.
    emitter.Start(5, 0, 1.0f, 0.0f);
    EXPECT_EQ(core.made.size(), 1u);
    EXPECT_EQ(renderer.resets, 0u);
}

// Three ways to end up without particles: no engine core installed, a core that returns no
// renderer, and a working core with a rate of 0, whose estimate is 0 x 2 = 0.
TEST(EmitterSetup, WithoutARendererThereIsNoPool)
{
    const struct
    {
        bool core, makes;
        i32 rate;
    } rows[] = {{false, false, 10}, {true, false, 10}, {true, true, 0}};
    for (const auto& row : rows)
    {
        // Declared before the emitter so that it is destroyed after it; the emitter's destructor
        // then still runs with the core installed.
        std::unique_ptr<FakeEngineCore> core;
        if (row.core)
        {
            core = std::make_unique<FakeEngineCore>();
            core->makeRenderers = row.makes;
        }
        entityEmitterStandard emitter(0, 0);
        emitter.Start(row.rate, 0, 2.0f, 0.0f);
        EXPECT_NE(emitter.GetEmitterFlags() & EMITTER_NO_POOL, 0u) << row.core << row.makes;
        EXPECT_EQ(emitter.GetParticles(), nullptr);
        // Update and Render are called with no particles, and Render with a null viewport as well;
        // both must return without touching the pool.
        emitter.Update(0.1f);
        emitter.Render(nullptr);
        EXPECT_EQ(emitter.GetLiveCount(), 0);
    }
}

TEST(EmitterSetup, PoolSizeFromTheParameterIsBounded)
{
    FakeEngineCore core;
    // The counts cover one within range, one above the maximum, a negative one, and one too large
    // for 32 bits, which must be held at the maximum rather than wrap.
    const struct
    {
        const char* count;
        u32 pool;
    } rows[] = {
        {"7", 7}, {"1000000", PRT_MAX_PARTICLES}, {"-5", 0}, {"99999999999999", PRT_MAX_PARTICLES}};
    for (const auto& row : rows)
    {
        entityEmitterStandard emitter(0, 0);
        ASSERT_TRUE(Param(emitter, {"numParticles", row.count}));
        emitter.ResetParticles();
        // The core is shared by all rows, but each renderer is deleted with its emitter, so
        // earlier entries in made dangle. Only back() may be read, and only while this row's
        // emitter lives. The "-5" row relies on a renderer being made even for a pool of 0.
        ASSERT_FALSE(core.made.empty());
        // A count of 0 takes the estimate, which is 0 here.
        EXPECT_EQ(core.made.back()->perSystem, row.pool) << row.count;
        EXPECT_EQ(emitter.GetPoolSize(), static_cast<i32>(row.pool));
    }
}

// The parameter may change after the pool is taken, but the memory does not. Both the spawning and
// the draw count must go by the 4 particles allocated, or they would run past the end of the
// renderer's vector.
TEST(EmitterSetup, LaterPoolSizesDoNotOutgrowThePool)
{
    FakeEngineCore core;
    entityEmitterStandard emitter(0, 0);
    Param(emitter, {"numParticles", "4"});
    // With a burst, one Update tries to fill the whole pool, so a wrong limit shows at once.
    emitter.SetBurst(true);
    emitter.ResetParticles();
    Param(emitter, {"numParticles", "5000"});
    emitter.Update(0.1f);
    EXPECT_EQ(emitter.GetLiveCount(), 4) << "the burst fills the pool of 4, not 5,000";
    emitter.Render(nullptr);
    ASSERT_EQ(core.made[0]->draws.size(), 1u);
    EXPECT_EQ(core.made[0]->draws[0].count, 4u);
}

// One emitter takes every row in turn, so later checks build on earlier ones. No pool is taken:
// the parameters alone are under test.
TEST(EmitterSetup, StandardParameters)
{
    entityEmitterStandard e(0, 0);
    EXPECT_TRUE(Param(e, {"gravity", "0", "0", "-9.5"}));
    EXPECT_EQ(e.GetGravity().z, -9.5f);
    EXPECT_TRUE(Param(e, {"speed", "120", "30"}));
    EXPECT_EQ(e.GetSpeedMinimum(), 120.0f);
    EXPECT_EQ(e.GetSpeedRange(), 30.0f);
    EXPECT_TRUE(Param(e, {"speed", "5"})) << "too few values: matched, unchanged";
    EXPECT_EQ(e.GetSpeedMinimum(), 120.0f);
    EXPECT_TRUE(Param(e, {"size", "5", "20"}));
    EXPECT_EQ(e.GetSizeRange(), 20.0f);
    // A bare name with no value is enough here; it only sets a flag, which the combined check
    // further down picks up.
    EXPECT_TRUE(Param(e, {"collide"}));
    EXPECT_TRUE(Param(e, {"bounce", "0.5"}));
    EXPECT_EQ(e.GetBounce(), 0.5f);
    EXPECT_TRUE(Param(e, {"Interval", "2"}));
    EXPECT_EQ(e.GetInterval(), 2.0f);
    EXPECT_TRUE(Param(e, {"spread", "0.25"}));
    EXPECT_EQ(e.GetSpread(), 0.25f);
    EXPECT_TRUE(Param(e, {"friction", "0.1", "0.2", "0.3"}));
    EXPECT_EQ(e.GetFriction().x, 0.1f);
    EXPECT_EQ(e.GetFriction().y, 0.2f);
    EXPECT_EQ(e.GetFriction().z, 0.3f);
    EXPECT_TRUE(Param(e, {"pinch", "1.5"}));
    EXPECT_EQ(e.GetPinch(), 1.5f);
    EXPECT_TRUE(Param(e, {"burst"}));
    EXPECT_TRUE(Param(e, {"emitterlife", "3"}));
    EXPECT_EQ(e.GetEmitterLife(), 3.0f);
    EXPECT_TRUE(Param(e, {"fadeout", "0"}));
    EXPECT_EQ(e.GetFadeOut(), 0.0f) << "only a time above 0";
    EXPECT_EQ(e.GetEmitterFlags() & EMITTER_FADE_OUT, 0u);
    EXPECT_TRUE(Param(e, {"fadeout", "0.5"}));
    EXPECT_EQ(e.GetFadeOut(), 0.5f);
    // Compared for equality, so a stray flag fails too. EMITTER_EMITTING is on although no row
    // sets it, and EMITTER_NO_POOL must be absent because no pool has been asked for yet.
    const u32 set = EMITTER_EMITTING | EMITTER_COLLIDE | EMITTER_INTERVAL | EMITTER_BURST |
                    EMITTER_LIFE_SET | EMITTER_FADE_OUT;
    EXPECT_EQ(e.GetEmitterFlags(), set);

    EXPECT_TRUE(Param(e, {"uvanim", "8", "2", "3", "4", "5", "0.75"}));
    EXPECT_EQ(e.GetSpriteSettings().animated, 1u);
    EXPECT_EQ(e.GetSpriteSettings().animation[0], 8);
    EXPECT_EQ(e.GetSpriteSettings().animation[4], 5);
    EXPECT_EQ(e.GetSpriteSettings().animationRate, 0.75f);
    // Must come after uvanim: it shows that fixed coordinates switch the animation off again. The
    // second value lands in v0 and the third in u1.
    EXPECT_TRUE(Param(e, {"uvset", "0", "0.5", "0.25", "1"}));
    EXPECT_EQ(e.GetSpriteSettings().animated, 0u);
    EXPECT_EQ(e.GetSpriteSettings().v0, 0.5f);
    EXPECT_EQ(e.GetSpriteSettings().u1, 0.25f);

    // The emitter base's rows and the entity's follow.
    EXPECT_TRUE(Param(e, {"rate", "25"}));
    EXPECT_TRUE(Param(e, {"rateVar", "3"}));
    EXPECT_TRUE(Param(e, {"life", "1.5"}));
    EXPECT_TRUE(Param(e, {"lifeVar", "0.5"}));
    EXPECT_TRUE(Param(e, {"color", "1", "0.5", "0.25", "0"}));
    EXPECT_TRUE(Param(e, {"position", "1", "2", "3"}));
    EXPECT_EQ(e.GetRate(), 25);
    EXPECT_EQ(e.GetRateVariation(), 3);
    EXPECT_EQ(e.GetLife(), 1.5f);
    EXPECT_EQ(e.GetLifeVariation(), 0.5f);
    EXPECT_EQ(e.GetColour()[2], 0.25f);
    EXPECT_EQ(e.Position().z, 3.0f);
    // A name no level knows gives false, unlike a known name with too few values, which gives
    // true.
    EXPECT_FALSE(Param(e, {"sparkle", "1"}));
}

// A shape may be given as a word or as its number. An unknown word such as "cone" falls back to
// round, and then the round rule applies as well: width 6 and height 1 give a height of 6.
TEST(EmitterSetup, ApertureShapes)
{
    const struct
    {
        const char *shape, *width, *height;
        u32 expected;
        f32 expectedHeight;
    } rows[] = {
        {"round", "10", "3", APERTURE_ROUND, 10.0f}, // the height is the width
        {"RECTANGLE", "4", "2", APERTURE_RECTANGLE, 2.0f},
        {"1", "4", "2", APERTURE_RECTANGLE, 2.0f},
        {"Sphere", "5", "1", APERTURE_SPHERE, 1.0f},
        {"2", "5", "1", APERTURE_SPHERE, 1.0f},
        {"0", "6", "1", APERTURE_ROUND, 6.0f},
        {"cone", "6", "1", APERTURE_ROUND, 6.0f},
    };
    for (const auto& row : rows)
    {
        entityEmitterStandard e(0, 0);
        EXPECT_TRUE(Param(e, {"aperture", row.shape, row.width, row.height}));
        EXPECT_EQ(e.GetApertureShape(), row.expected) << row.shape;
        EXPECT_EQ(e.GetApertureHeight(), row.expectedHeight) << row.shape;
    }
    // A fresh emitter is round, so a sphere applied from the incomplete row would show.
    entityEmitterStandard e(0, 0);
    EXPECT_TRUE(Param(e, {"aperture", "sphere", "5"}));
    EXPECT_EQ(e.GetApertureShape(), static_cast<u32>(APERTURE_ROUND)) << "too few values";
}

TEST(EmitterSetup, ShadersByNameAndTheirSort)
{
    qxtest::TempDir dir;
    // The shader names below are relative paths, so the current directory has to be the one the
    // file is written to.
    qxtest::ScopedCurrentDir cwd(dir.path());
    ASSERT_TRUE(dir.Write("fx/sparks.ash", "spark\n{\nsort 3\n{\n}\n}\n"));
    PRTShaderManager manager;
    PRTShaderManager* previous = g_shaderManager;
    g_shaderManager = &manager;

    entityEmitterStandard e(0, 0);
    EXPECT_EQ(e.GetSortMask(), 0u);
    // Passed over still counts as matched: the call gives true and leaves the shader null.
    EXPECT_TRUE(Param(e, {"shader", "fx/sparks.ash/spark"}, 1));
    EXPECT_EQ(e.GetShader(), nullptr) << "flags bit 0: the shader row is passed over";
    EXPECT_TRUE(Param(e, {"shader", "fx/sparks.ash/spark"}));
    ASSERT_NE(e.GetShader(), nullptr);
    EXPECT_EQ(e.GetSortMask(), 3u);
    // The file has no "smoke". The failed lookup clears the shader set before instead of keeping
    // it.
    EXPECT_FALSE(e.SetShader("fx/sparks.ash/smoke"));
    EXPECT_EQ(e.GetShader(), nullptr);
    g_shaderManager = previous;
}

TEST(EmitterSetup, RegisteredByName)
{
    // Create hands back a base pointer that the test owns. The type is checked both by its
    // reported name and by a cast.
    std::unique_ptr<Entity> made(PRTEntityRegistry::Global().Create("entityEmitterStandard"));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetTypeName(), "entityEmitterStandard");
    EXPECT_NE(dynamic_cast<entityEmitterStandard*>(made.get()), nullptr);
}

TEST(EmitterSetup, CopiesShareARendererAndGiveSlotsBack)
{
    FakeRenderer shared;
    const u32 kind = 1;
    // Two systems of 10 particles. With slot 0 taken below, the copy must get slot 1, whose
    // particles start at 1 x 10 = 10.
    shared.Init(&kind, 10, 2, nullptr, nullptr, 0);
    i32 other = PRT_NO_SLOT;
    shared.AllocParticle(other); // slot 0 is another emitter's

    entityEmitterStandard source(0, 0);
    source.Start(10, 0, 1.0f, 0.0f);
    source.SetAperture(APERTURE_RECTANGLE, 4, 2);
    source.SetSpeed(50, 5);
    source.SetSpare(0.5f);
    source.SetFriction(1, 0.5f, 0.25f);
    source.SetCollide(true);

    auto copy = std::make_unique<entityEmitterStandard>(1, 0);
    // CopyFrom brings over the settings and the renderer; the slot is checked only after
    // ResetParticles. The count of 10 matches the shared renderer's particles per system, so the
    // copy stays within its slot.
    copy->CopyFrom(10, source, &shared);
    EXPECT_EQ(copy->GetRenderer(), &shared);
    EXPECT_FALSE(copy->OwnsRenderer());
    EXPECT_EQ(copy->GetEmitterFlags() & (EMITTER_SHARED_RENDERER | EMITTER_COLLIDE),
              static_cast<u32>(EMITTER_SHARED_RENDERER | EMITTER_COLLIDE));
    EXPECT_EQ(copy->GetParticleCount(), 10);
    EXPECT_EQ(copy->GetApertureShape(), static_cast<u32>(APERTURE_RECTANGLE));
    EXPECT_EQ(copy->GetSpeedRange(), 5.0f);
    EXPECT_EQ(copy->GetSpare(), 0.5f);
    EXPECT_EQ(copy->GetFriction().y, 0.5f);
    EXPECT_EQ(copy->GetRate(), 10);
    copy->ResetParticles();
    EXPECT_EQ(shared.resets, 0u) << "a shared renderer is not reset";
    EXPECT_EQ(copy->GetRendererSlot(), 1);
    EXPECT_EQ(copy->GetParticles(), shared.pool.data() + 10);
    // Deletes the copy while the shared renderer is still alive, as it has to be to take the slot
    // back. That renderer is a local variable, so a copy that deleted it would corrupt the test.
    copy.reset();
    EXPECT_EQ(shared.freed, std::vector<i32>{1}) << "the slot goes back; the renderer stays";
}

TEST(EmitterSetup, AnOwnedRendererGoesWithItsEmitter)
{
    FakeEngineCore core;
    // The counter is static and spans all tests, so the check is against its value here rather
    // than 0.
    const int before = FakeRenderer::live;
    {
        entityEmitterStandard emitter(0, 0);
        emitter.Start(10, 0, 1.0f, 0.0f);
        EXPECT_EQ(FakeRenderer::live, before + 1);
        EXPECT_EQ(core.made[0]->freed.size(), 0u);
    }
    // Only the counter can be asked now: the pointer in core.made refers to a deleted renderer.
    EXPECT_EQ(FakeRenderer::live, before);
}
} // namespace
