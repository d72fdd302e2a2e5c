// CPU time of a menu-room frame at 1280 x 720 headless (SDL offscreen, GL on Mesa llvmpipe):
// the room's own update and recording alone, and the whole frame with the command list
// executed and presented. The room stands over make-room's models, every cartridge with art.
#include "pfile.h"
#include "prtshadermanager.h"
#include "prttexture.h"
#include "prtviewport.h"
#include "roomhost.h"
#include "scene.h"
#include "system/pdxbufferpool.h"
#include "system/pdxmodel.h"
#include "system/pdxrenderdevice.h"
#include "system/pdxwfilehooks.h"
#include "system/pdxwresourcemanager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace
{
// Every cartridge shows the same label; nothing else is asked of the host.
class BenchHost : public RoomHost
{
public:
    u32 GetCartridgeArt(i32 cartridge, RoomArt) override
    {
        return cartridge >= 0 && cartridge < 89 ? label : 0;
    }
    u32 label = 0;
};

// The room set up in the states the benchmark's argument names: 0 the overview with the rack
// focused, 1 the rack close-up with a cartridge picked.
struct RoomBench
{
    bool Open(benchmark::State& state)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        dir = std::filesystem::temp_directory_path() / ("bench_room_" + std::to_string(getpid()));
        const std::string tool = std::string(QX_BINARY_DIR) + "/tools/datagen/make-room";
        if (std::system(("\"" + tool + "\" \"" + dir.string() + "\"").c_str()) != 0)
        {
            state.SkipWithError("make-room did not run");
            return false;
        }
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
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
        PRTTexture* label = PRTTexture::CreateTexture(RTTEXT_A8R8G8B8, 0, 64, 64, true);
        std::memset(label->m_pixels, 0xA0, label->GetPixelBytes());
        label->LoadFile(nullptr);
        host.label = label->handle;
        room = std::make_unique<MenuRoomScreen>(&host);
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

    ~RoomBench()
    {
        room.reset();
        if (host.label != 0)
            textures.Release(host.label);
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
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    std::filesystem::path previous;
    PDXWTextureManager textures;
    PDXWModelManager models{PDXCreateModel};
    std::unique_ptr<PDXRenderDevice> device;
    PRTViewport* viewport = nullptr;
    std::unique_ptr<PDXBufferPool> pool;
    std::unique_ptr<PRTShaderManager> shaders;
    BenchHost host;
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

// The whole frame: begin, update, record, end, execute through the device and present.
void BM_RoomWholeFrame(benchmark::State& state)
{
    RoomBench bench;
    if (!bench.Open(state))
        return;
    for (auto _ : state)
        bench.Frame();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RoomWholeFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
} // namespace

BENCHMARK_MAIN();
