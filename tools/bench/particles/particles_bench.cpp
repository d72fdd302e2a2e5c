// Particles per second: a standard emitter's pool kept full (sphere aperture, gravity,
// bouncing in its box, growth and fade-out) stepped at 60 Hz, alone and then with its
// billboards written, recorded, executed and presented headless (SDL offscreen, GL on Mesa).
#include "pmatrix.h"
#include "prtclist.h"
#include "prtemitterstandard.h"
#include "prtenginecore.h"
#include "prttexture.h"
#include "system/pdxbufferpool.h"
#include "system/pdxrenderdevice.h"
#include "system/pdxwparticlemgr.h"
#include "system/pdxwresourcemanager.h"
#include "system/pdxwviewport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Measures an emitter's simulation alone and together with its drawing. BenchCore stands in for
// the engine: it supplies a clock that the benchmarks move by hand and chooses the particle
// manager, either PoolOnly, which draws nothing, or the real one. FullEmitter configures the
// emitter through its text parameters, and both benchmarks run 300 steps before timing so that the
// pool is full. The core must exist before the emitter and outlive it, because it is reached
// through g_engineCore.
constexpr f32 STEP = 1.0f / 60.0f;

// A renderer that only holds the pool, for the simulation alone.
class PoolOnly : public PRTParticleMgr
{
public:
    // Only the pool size matters here; the assign also clears particles left from an earlier Init.
    void Init(const u32*, u32 perSystem, u32, const f32*, PRTShader*, u32) override
    {
        m_pool.assign(perSystem, PRTParticle{});
    }
    // Every call hands out the same block as slot 0, so this manager serves one emitter at a time,
    // and only after Init has sized the block.
    PRTParticle* AllocParticle(i32& slot) override
    {
        slot = 0;
        return m_pool.data();
    }
    void FreeParticle(i32) override {}
    void SetSpriteSettings(const PRTSpriteSettings*) override {}
    void Draw(const PRTSpriteSettings*, PRTParticle*, const f32*, bool, i32, u32) override {}
    void Reset() override {}
    void DrawSprites(PRTViewport*, i32, PRTShader*) override {}

private:
    std::vector<PRTParticle> m_pool;
};

// The clock moves on by one step each update; renderers are the pool-only or the real ones.
class BenchCore : public PRTEngineCore
{
public:
    explicit BenchCore(bool draw) : m_draw(draw) { g_engineCore = this; }
    ~BenchCore() override { g_engineCore = nullptr; }
    PRTParticleMgr* CreateParticleManager() override
    {
        // The cast gives both branches a common type; the two managers are unrelated classes, so
        // the conditional would not compile without it.
        return m_draw ? static_cast<PRTParticleMgr*>(new PDXWParticleMgr()) : new PoolOnly();
    }
    u32 GetElapsedMs() override { return now; }
    // Public so that the benchmarks can advance it; it moves only when they do.
    u32 now = 1000;

private:
    bool m_draw;
};

// The pointers passed to SetParam refer to the strings in tokens, so they are good only until this
// function returns.
void Set(entityEmitterStandard& e, std::vector<std::string> tokens)
{
    std::vector<const char*> t;
    for (const std::string& s : tokens)
        t.push_back(s.c_str());
    e.SetParam(0, nullptr, static_cast<u32>(t.size()), t.data());
}

// A pool of `count` kept full: lives of 2 to 3 s and twice the rate that would replace them.
std::unique_ptr<entityEmitterStandard> FullEmitter(i32 count)
{
    auto e = std::make_unique<entityEmitterStandard>(0, 0);
    Set(*e, {"numParticles", std::to_string(count)});
    // With 1000 particles and the shortest life of 2 s, 500 births a second would keep the pool
    // full; the rate asks for 1000.
    Set(*e, {"rate", std::to_string(count)});
    Set(*e, {"life", "2"});
    Set(*e, {"lifeVar", "1"});
    Set(*e, {"aperture", "sphere", "20", "20"});
    Set(*e, {"speed", "60", "40"});
    Set(*e, {"gravity", "0", "-30", "0"});
    Set(*e, {"collide"});
    Set(*e, {"bounce", "0.6"});
    Set(*e, {"boundsMin", "-200", "-150", "-200"});
    Set(*e, {"boundsMax", "200", "150", "200"});
    Set(*e, {"size", "2", "3"});
    Set(*e, {"pinch", "0.5"});
    Set(*e, {"fadeout", "0.5"});
    Set(*e, {"uvset", "0", "0", "1", "1"});
    // Comes last, so the reset sees the complete set of parameters.
    e->ResetParticles();
    return e;
}

// particles is the sum of the live counts over all timed steps, so the item rate means particle
// updates per second: 1000 live particles over 600 steps count as 600,000.
void Report(benchmark::State& state, i64 particles)
{
    state.SetItemsProcessed(particles);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Simulate(benchmark::State& state)
{
    BenchCore core(false);
    auto emitter = FullEmitter(static_cast<i32>(state.range(0)));
    for (int i = 0; i < 300; ++i) // five seconds to fill the pool
    {
        core.now += 16;
        emitter->Update(STEP);
    }
    i64 particles = 0;
    for (auto _ : state)
    {
        // The clock holds whole milliseconds, so it moves by 16 while the emitter is given STEP, a
        // sixtieth of a second.
        core.now += 16;
        emitter->Update(STEP);
        // The live count is read at each step, so the total follows the particles really alive and
        // not the pool size.
        particles += emitter->GetLiveCount();
    }
    Report(state, particles);
}
BENCHMARK(BM_Simulate)->Arg(1000)->Arg(10000)->Arg(65536)->Unit(benchmark::kMicrosecond);

void BM_SimulateAndDraw(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    PDXWTextureManager manager;
    g_textureManager = &manager;
    auto device = std::make_unique<PDXRenderDevice>();
    u32 count = 0;
    PRTViewport* viewport = device->CreateViewport(count, 640, 480, 32, 24, 8, 60, false);
    const PRTRenderDeviceOptions options{1, 0};
    if (!viewport || !device->Init(&options))
    {
        state.SkipWithError("no headless device");
        return;
    }
    g_renderDevice = device.get();
    auto pool = std::make_unique<PDXBufferPool>(device->GetDevice());
    g_bufferPool = pool.get();
    PRTTexture* spark = PRTTexture::CreateTexture(RTTEXT_A8R8G8B8, 0, 32, 32, true);
    std::memset(spark->m_pixels, 0xFF, spark->GetPixelBytes());
    spark->LoadFile(nullptr);

    i64 particles = 0;
    {
        // This inner scope ends the emitter and the core, and with them their use of the renderer,
        // before the pool and device below are released.
        BenchCore core(true);
        auto emitter = FullEmitter(static_cast<i32>(state.range(0)));
        PMatrix projection, view;
        projection.SetPerspective(1.0f, 640.0f / 480.0f, 1.0f, 2000.0f);
        view.LookAt({0, 0, -500}, {0, 0, 0}, {0, 1, 0});
        // One complete frame, used for both the warm-up and the timing. The update runs between
        // BeginFrame and EndFrame, so the figures include simulation as well as drawing.
        auto frame = [&]
        {
            core.now += 16;
            device->BeginFrame();
            PRTCList* list = viewport->GetCurrentList();
            list->LoadMat(projection.m, RTCL_MATRIX_PROJECTION);
            list->LoadMat(view.m, RTCL_MATRIX_VIEW);
            list->Texture(1, spark->handle, 0);
            list->AlphaBlend(2, 2, 0, 0, 0, 0);
            emitter->Update(STEP);
            emitter->Render(viewport);
            device->EndFrame();
            device->Render();
        };
        // The same 300 steps as in BM_Simulate, but drawn, so first-use costs of the renderer also
        // fall outside the timing.
        for (int i = 0; i < 300; ++i)
            frame();
        for (auto _ : state)
        {
            frame();
            particles += emitter->GetLiveCount();
        }
    }
    Report(state, particles);
    // The texture is released while the device still exists; the pool follows, then the device,
    // and each global is cleared before its object goes.
    manager.Release(spark->handle);
    g_bufferPool = nullptr;
    pool.reset();
    g_renderDevice = nullptr;
    device.reset();
    g_textureManager = nullptr;
}
BENCHMARK(BM_SimulateAndDraw)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(65536)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace

BENCHMARK_MAIN();
