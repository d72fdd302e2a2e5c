// Golden pictures of the mesh, particle and cloud modes on the objects test cartridge; the
// colour-keyed ones key out its blue background (console colour 0, 0, 148).
#include "mode_golden.h"
#include "mode_inputs.h"
#include "pconfigfile.h"
#include "prandom.h"
#include "prtenginecore.h"
#include "system/pdxwparticlemgr.h"
#include "visclouds.h"
#include "vislens.h"
#include "visparticles.h"
#include "viswarp.h"

#include <cmath>

namespace
{
constexpr const char* BACKGROUND_KEY = "[MASK LIST]\n0 0 148\n";

// The fixture's clock, with the working particle renderer.
class ParticleCore : public PRTEngineCore
{
public:
    // The emitters' generator is seeded too (after its own first-use seeding).
    explicit ParticleCore(fetest::FakeEngineCore& clock) : m_clock(clock), m_previous(g_engineCore)
    {
        // Engine calls go through this global, so the object stands in for the fixture's core
        // until its destructor puts the old one back. Tests declare it ahead of the mode, which is
        // therefore destroyed first.
        g_engineCore = this;
        // This draw gets the automatic seeding over with. Seeding first would let that step
        // overwrite the 1, and the pictures would change between runs.
        RandomInt();
        MT19937::Seed(1);
    }
    ~ParticleCore() override { g_engineCore = m_previous; }
    // No pointer is kept here, so the new manager belongs to the caller.
    PRTParticleMgr* CreateParticleManager() override { return new PDXWParticleMgr(); }
    u32 GetFrameCount() override { return m_clock.frames; }
    f32 GetFrameTime() override { return m_clock.frameTime; }
    // Multiplying first keeps the fraction: frame 90 gives 1500, where dividing first would give
    // 1000.
    u32 GetElapsedMs() override { return m_clock.frames * 1000 / 60; }

private:
    fetest::FakeEngineCore& m_clock;
    PRTEngineCore* m_previous;
};

class MeshGolden : public fetest::ModeGolden
{
protected:
    // A white disc on black, 16 x 16.
    void Star(const char* name)
    {
        Keep(fetest::NamedTexture(textures, name, 16,
                                  [](u32 c, u32 r)
                                  {
                                      // The centre lies between texels 7 and 8. With a radius of
                                      // 7, texel (1, 7) is inside at 42.5 and (0, 7) outside at
                                      // 56.5, so a black rim remains.
                                      const f32 dx = static_cast<f32>(c) - 7.5f;
                                      const f32 dy = static_cast<f32>(r) - 7.5f;
                                      return dx * dx + dy * dy < 49.0f ? 0xFFFFFFFFu : 0xFF000000u;
                                  }));
    }
    // Grey puffs on black, 256 x 256.
    void Cloud(const char* name)
    {
        Keep(fetest::NamedTexture(textures, name, 256,
                                  [](u32 c, u32 r)
                                  {
                                      // The factor is close to pi / 32, so the pattern repeats
                                      // every 64 texels, four times across the texture.
                                      const f32 s = std::sin(static_cast<f32>(c) * 0.0982f) *
                                                    std::sin(static_cast<f32>(r) * 0.0982f);
                                      // Negative products become black before the cast, since a
                                      // negative float has no valid u32 value. The multiplication
                                      // then copies v into all three channels: 0x80 gives
                                      // 0xFF808080.
                                      const u32 v = s > 0 ? static_cast<u32>(s * 255.0f) : 0;
                                      return 0xFF000000u | v * 0x010101u;
                                  }));
    }
};

TEST_F(MeshGolden, Fisheye)
{
    FisheyeVisualization mode;
    fetest::LoadIni(mode, "[FISHEYE]\nxSegments=16\nySegments=16\namplitude=40\n");
    Play(mode, 60);
    ExpectGolden("fisheye");
    mode.Release();
}

TEST_F(MeshGolden, Warped)
{
    WarpedVisualization mode;
    Play(mode, 3);
    ExpectGolden("warped");
    mode.Release();
}

TEST_F(MeshGolden, Escher)
{
    EscherVisualization mode;
    Play(mode, 40);
    ExpectGolden("escher");
    mode.Release();
}

TEST_F(MeshGolden, Starfield)
{
    ParticleCore particles(core);
    // The ini below names this texture, so it is made before the mode is set up and played.
    Star("star.rtt");
    StarfieldVisualization mode;
    fetest::LoadIni(mode, "[STARFIELD]\nnumSystems=1\nsysTex0=star.rtt\n");
    Play(mode, 300, BACKGROUND_KEY);
    ExpectGolden("starfield");
    mode.Release();
}

TEST_F(MeshGolden, Hyperspace)
{
    // A new core seeds the generator again, so this picture does not depend on whether Starfield
    // ran first.
    ParticleCore particles(core);
    Star("star.rtt");
    HyperspaceVisualization mode;
    fetest::LoadIni(mode, "[HYPERSPACE]\nnumSystems=1\nsysTex0=star.rtt\n");
    Play(mode, 300, BACKGROUND_KEY);
    ExpectGolden("hyperspace");
    mode.Release();
}

TEST_F(MeshGolden, Clouds)
{
    Cloud("cloud.rtt");
    CloudsVisualization mode;
    fetest::LoadIni(mode, "[CLOUDS]\ntexture=cloud.rtt\n");
    Play(mode, 10, BACKGROUND_KEY);
    ExpectGolden("clouds");
    mode.Release();
}
} // namespace
