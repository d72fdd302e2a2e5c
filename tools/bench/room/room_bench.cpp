// Times of the menu room headless (SDL offscreen, GL on Mesa llvmpipe) on the generated sample
// data: CPU time of a room frame at 1280 x 720, the room's own update and recording alone and
// the whole frame executed and presented; and the time from the program's start to the room's
// first frame through the real start-up, loader and intro (its clip skipped and its timed
// waits fast-forwarded).
#include "cartridgetable.h"
#include "frontend/fixtures/scripted_app.h"
#include "frontendroomhost.h"
#include "introscreen.h"
#include "pfile.h"
#include "prtshadermanager.h"
#include "prtviewport.h"
#include "scene.h"
#include "system/pdxbufferpool.h"
#include "system/pdxmodel.h"
#include "system/pdxrenderdevice.h"
#include "system/pdxwenginecore.h"
#include "system/pdxwfilehooks.h"
#include "system/pdxwresourcemanager.h"
#include "textureload.h"

#include <support/render_samples.h>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
const std::filesystem::path kSample = std::string(QX_BINARY_DIR) + "/sample";

// The room over the sample data as the application sets it up, without the application: the
// room textures, the cartridge table and its art, the models and shaders. Argument 0 is the
// overview with the rack focused, 1 the rack close-up with a cartridge picked.
struct RoomBench
{
    bool Open(benchmark::State& state)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (!std::filesystem::exists(kSample / "qx/data/cartridges.txt"))
        {
            state.SkipWithError("no sample data");
            return false;
        }
        previous = std::filesystem::current_path();
        std::filesystem::current_path(kSample);
        PFile::SetOpenCloseHooks(FileOpenHook, nullptr);
        PFile::SetExistsHook(FileExistsHook);
        g_textureManager = &textures;
        g_modelManager = &models;
        device = std::make_unique<PDXRenderDevice>();
        u32 count = 0;
        viewport = device->CreateViewport(count, 1280, 720, 32, 24, 8, 60, false);
        const PRTRenderDeviceOptions options{1, 0};
        if (viewport == nullptr || !device->Init(&options))
        {
            state.SkipWithError("no headless device");
            return false;
        }
        PMatrix projection;
        projection.SetPerspective(1.57f, viewport->GetAspect(), 1.0f, 10000.0f);
        viewport->SetProjectionMatrix(&projection, true, false);
        pool = std::make_unique<PDXBufferPool>(device->GetDevice());
        g_bufferPool = pool.get();
        shaders = std::make_unique<PRTShaderManager>();
        LoadCartridgeTable();
        g_namedTextures.LoadPackageTextures("/qx/assets/textures.ls1");
        g_namedTextures.LoadCartridgeArt("/qx/assets/artp.ls1");
        room.reset(static_cast<MenuRoomScreen*>(CreateMenuRoomScreen()));
        room->SetDevice(viewport);
        room->Init(0);
        // The fade and the camera's first glide end before timing starts.
        for (int i = 0; i < 120; ++i)
            Frame();
        if (state.range(0) == 1)
        {
            room->ChangeItem(+1);
            for (int i = 0; i < 60; ++i)
                Frame();
            room->PickCartridge(+1);
            for (int i = 0; i < 30; ++i)
                Frame();
        }
        return true;
    }

    void Frame()
    {
        device->BeginFrame();
        room->Update();
        room->Render(viewport);
        device->EndFrame();
        device->Render();
    }

    // The fragments one frame draws that pass the depth test (a sample count of the GL
    // context the device made current), or -1 where queries are missing.
    double FrameFragments()
    {
        return qxtest::SamplesPassed([this] { Frame(); });
    }

    ~RoomBench()
    {
        room.reset();
        g_namedTextures.ReleaseCartridgeArt();
        g_namedTextures.ReleaseAll();
        ResetCartridgeTable();
        shaders.reset();
        g_bufferPool = nullptr;
        pool.reset();
        device.reset();
        g_modelManager = nullptr;
        g_textureManager = nullptr;
        PFile::SetOpenCloseHooks(nullptr, nullptr);
        PFile::SetExistsHook(FileExistsDefault);
        if (!previous.empty())
            std::filesystem::current_path(previous);
    }

    std::filesystem::path previous;
    PDXWTextureManager textures;
    PDXWModelManager models{PDXCreateModel};
    std::unique_ptr<PDXRenderDevice> device;
    PRTViewport* viewport = nullptr;
    std::unique_ptr<PDXBufferPool> pool;
    std::unique_ptr<PRTShaderManager> shaders;
    std::unique_ptr<MenuRoomScreen> room;
};

// The room's own work: its update and the recording of the frame (the list is rewound, not
// executed).
void BM_RoomRecord(benchmark::State& state)
{
    RoomBench bench;
    if (!bench.Open(state))
        return;
    for (auto _ : state)
    {
        PRTViewCList* list = bench.viewport->GetCurrentList();
        list->Rewind();
        bench.room->Update();
        bench.room->Render(bench.viewport);
        benchmark::DoNotOptimize(list->GetOpCount());
    }
    state.counters["ops"] = static_cast<double>(bench.viewport->GetCurrentList()->GetOpCount());
}
BENCHMARK(BM_RoomRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// The whole frame: begin, update, record, end, execute through the device and present; with
// the fragments a frame draws and their number per pixel of the screen.
void BM_RoomWholeFrame(benchmark::State& state)
{
    RoomBench bench;
    if (!bench.Open(state))
        return;
    for (auto _ : state)
        bench.Frame();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Counted on one more frame, outside the timing: fragments drawn, and per pixel.
    const double fragments = bench.FrameFragments();
    state.counters["fragments"] = fragments;
    state.counters["overdraw"] = fragments / (1280.0 * 720.0);
}
BENCHMARK(BM_RoomWholeFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// From WinMain to the start of the room's first pass, then Quit: start-up, the loader, the
// intro (its clip skipped, its waits fast-forwarded) and the room's creation, which comes
// with the intro's; the room's creation alone is BM_RoomInit.
void BM_StartToFirstRoomFrame(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!std::filesystem::exists(kSample / "qx/data/cartridges.txt"))
    {
        state.SkipWithError("no sample data");
        return;
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(kSample);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state)
    {
        static Clock::time_point s_start, s_room;
        static bool s_done = false;
        s_done = false;
        PDXWSetApplicationMaker(
            []
            {
                PRTApplication* app = fetest::MakeScriptedApp();
                fetest::g_scriptedApp->script = [](fetest::ScriptedApp& a)
                {
                    if (a.passes == 1)
                        dynamic_cast<PDXWEngineCore*>(g_engineCore)
                            ->SetClock(fetest::TestClock, fetest::TestSleep);
                    auto* intro = static_cast<IntroScreen*>(a.GetIntroScreen());
                    if (a.GetState() == FRONTEND_INTRO && intro &&
                        intro->GetFlags() == IntroScreen::STATE_CLIP)
                    {
                        fetest::Key(SDL_SCANCODE_ESCAPE, true);
                        fetest::Key(SDL_SCANCODE_ESCAPE, false);
                    }
                    if (a.GetState() == FRONTEND_ROOM && !s_done)
                    {
                        s_room = Clock::now();
                        s_done = true;
                        fetest::Key(SDL_SCANCODE_Q, true);
                    }
                    else if (s_done)
                    {
                        fetest::Key(SDL_SCANCODE_Q, false);
                        fetest::Key(SDL_SCANCODE_Y, true);
                    }
                    return true;
                };
                return app;
            });
        fetest::g_fastForward = true;
        s_start = Clock::now();
        WinMain(reinterpret_cast<HINSTANCE>(&s_start), nullptr, nullptr, 0);
        fetest::g_fastForward = false;
        state.SetIterationTime(std::chrono::duration<double>(s_room - s_start).count());
    }
    PDXWSetApplicationMaker(nullptr);
    std::filesystem::current_path(previous);
}
BENCHMARK(BM_StartToFirstRoomFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The room's creation and Init on the sample data (models, shaders, textures, the modes), as
// the application makes it after the loader.
void BM_RoomInit(benchmark::State& state)
{
    RoomBench bench;
    if (!bench.Open(state))
        return;
    for (auto _ : state)
    {
        std::unique_ptr<MenuRoomScreen> room(static_cast<MenuRoomScreen*>(CreateMenuRoomScreen()));
        room->SetDevice(bench.viewport);
        room->Init(0);
        benchmark::DoNotOptimize(room.get());
    }
}
BENCHMARK(BM_RoomInit)->Arg(0)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
