// Frames per second of drawing N skinned models a frame, recorded, executed and presented
// headless (SDL offscreen, GL on Mesa). Each model is its own file loaded into its own pool
// buffers: a box under a capped cylinder of 32 sides (140 triangles).
#include "meshbuilder.h"
#include "pmatrix.h"
#include "prtclist.h"
#include "prtshader.h"
#include "prtshaderscript.h"
#include "prttexture.h"
#include "system/pdxbufferpool.h"
#include "system/pdxmodel.h"
#include "system/pdxrenderdevice.h"
#include "system/pdxwresourcemanager.h"
#include "system/pdxwviewport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
// Measures how drawing cost grows with the number of models. The device and buffer pool come up
// first, since loading a model needs them; one generated mesh file is then loaded once per model,
// and a hand-made texture and a parsed shader are shared by them all. Each timed pass records
// matrices, light and draws into the viewport's list, then Render executes it. The globals set
// here must outlive the models and the pool, so the end of the function takes things down in a
// fixed order.
void BM_SkinnedModels(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const u32 count = static_cast<u32>(state.range(0));
    PDXWTextureManager textures;
    g_textureManager = &textures;
    auto device = std::make_unique<PDXRenderDevice>();
    u32 viewports = 0;
    PRTViewport* viewport = device->CreateViewport(viewports, 640, 480, 32, 24, 8, 60, false);
    const PRTRenderDeviceOptions options{1, 0};
    if (!viewport || !device->Init(&options))
    {
        state.SkipWithError("no headless device");
        return;
    }
    auto pool = std::make_unique<PDXBufferPool>(device->GetDevice());
    g_bufferPool = pool.get();

    // The process id keeps two runs at the same time from sharing a folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bench_model_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "thing.rtm").string();
    MeshBuilder mesh;
    mesh.SetMaterial("thing");
    mesh.Box({-40, -40, 0}, {40, 40, 20});
    // With 32 sides the wall has 64 triangles and the two caps 64 more; the box adds 12, which
    // makes 140.
    mesh.Cylinder({0, 0, 20}, 30, 60, 32, true);
    if (!mesh.Save(file, "bench"))
    {
        state.SkipWithError("cannot write the model");
        return;
    }
    std::vector<std::unique_ptr<PDXModel>> models;
    for (u32 i = 0; i < count; ++i)
    {
        models.push_back(std::make_unique<PDXModel>());
        if (!models.back()->LoadFile(file.c_str()))
        {
            state.SkipWithError("cannot load the model (pool full?)");
            return;
        }
    }
    // The file is needed only for loading, so the folder goes before timing starts.
    std::filesystem::remove_all(dir);

    PRTTexture* texture = PRTTexture::CreateTexture(RTTEXT_A8R8G8B8, 0, 64, 64, true);
    std::memset(texture->m_pixels, 0xC0, texture->GetPixelBytes());
    texture->LoadFile(nullptr);
    PRTShader shader;
    PRTShaderLog log;
    const std::string text = "thing\n{\n{\ncullMode none\n}\n}\n";
    const char* cursor = text.c_str();
    PRTParseShader(&cursor, shader, log);
    // The script names no texture, so the first unit of its one stage gets it by hand.
    shader.stages[0].units[0].texture = texture;
    PRTShader* shaders[1] = {&shader};
    PRTShaderSet set{1, shaders};

    PMatrix projection, view;
    projection.SetPerspective(1.0f, 640.0f / 480.0f, 10.0f, 5000.0f);
    view.LookAt({0, -900, 400}, {0, 0, 0}, {0, 0, 1});
    std::vector<PMatrix> worlds(count);
    // Rows of ten, 90 units apart and centred on x = 0: model 19 is column 9 of row 1, at x = 405,
    // y = 90.
    for (u32 i = 0; i < count; ++i)
        worlds[i].SetTranslation(static_cast<f32>(i % 10) * 90.0f - 405.0f,
                                 static_cast<f32>(i / 10) * 90.0f, 0.0f);
    alignas(16) static f32 light[32] = {};
    light[0] = light[1] = light[2] = 0.25f;
    light[4] = light[5] = light[6] = 0.75f;
    light[16] = 0.3f;
    light[24] = -1.0f;

    for (auto _ : state)
    {
        device->BeginFrame();
        PRTCList* list = viewport->GetCurrentList();
        list->LoadMat(projection.m, 7);
        list->LoadMat(view.m, 8);
        list->LoadMatSet(light, 4, 2);
        list->RenderState(0, 0, 11);
        for (u32 i = 0; i < count; ++i)
        {
            // Projection, view and light hold for the whole frame; only the world matrix changes
            // from model to model.
            list->LoadMat(worlds[i].m, 1);
            list->ShaderTable(&set);
            models[i]->Draw(list);
        }
        device->EndFrame();
        device->Render();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // For 200 models this is 200 * 140 = 28,000 triangles a frame.
    state.counters["triangles"] = static_cast<double>(count * mesh.TriangleCount());
    // Models go while the pool that holds their buffers still exists, the texture while its
    // manager does, and the pool before the device it was built on.
    models.clear();
    textures.Release(texture->handle);
    g_bufferPool = nullptr;
    pool.reset();
    device.reset();
    g_textureManager = nullptr;
}
// Real time is used because the GL driver also works on threads whose time the main thread's CPU
// clock would miss.
BENCHMARK(BM_SkinnedModels)
    ->Arg(1)
    ->Arg(19)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace

BENCHMARK_MAIN();
