// Frames per second headless (SDL offscreen, GL on Mesa) of a typical frame: a 256 x 256
// streamed picture, a full-screen sprite and 500 font quads; and of a frame of lit geometry:
// 20 indexed groups of 12,000 triangles from managed vertex and index buffers.
#include "pmatrix.h"
#include "prtclist.h"
#include "prtprimitivebatcher.h"
#include "prttexture.h"
#include "system/pdxbufferpool.h"
#include "system/pdxrenderdevice.h"
#include "system/pdxshaderbridge.h"
#include "system/pdxwresourcemanager.h"
#include "system/pdxwviewport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// The render device with its 640 x 480 window, the texture manager and the buffer pool, set
// up as the engine core does it.
struct Headless
{
    // On failure the constructor returns normally and leaves pool null; Ready reads that as the
    // sign that nothing can be drawn. The pool comes last because it needs the device that Init
    // has set up.
    Headless()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        g_textureManager = &manager;
        device = std::make_unique<PDXRenderDevice>();
        u32 count = 0;
        viewport = device->CreateViewport(count, 640, 480, 32, 24, 8, 60, false);
        const PRTRenderDeviceOptions options{1, 0};
        if (viewport && device->Init(&options))
        {
            pool = std::make_unique<PDXBufferPool>(device->GetDevice());
            g_bufferPool = pool.get();
        }
    }
    // Undoes the constructor in reverse: the pool was built on the device's GL device, so it goes
    // first.
    ~Headless()
    {
        g_bufferPool = nullptr;
        pool.reset();
        device.reset();
        g_textureManager = nullptr;
    }

    // False, and the run marked skipped, when no headless GL device exists.
    bool Ready(benchmark::State& state)
    {
        if (!pool)
        {
            state.SkipWithError("no headless device");
        }
        return pool != nullptr;
    }

    // Declared first and so destroyed last, after the device and the pool.
    PDXWTextureManager manager;
    std::unique_ptr<PDXRenderDevice> device;
    PRTViewport* viewport = nullptr;
    std::unique_ptr<PDXBufferPool> pool;
};

// Draws a streamed picture with text over it. Filling the pixel buffer is inside the timed loop,
// so its cost is part of the result.
void BM_TypicalFrame(benchmark::State& state)
{
    Headless h;
    if (!h.Ready(state))
    {
        return;
    }
    PDXRenderDevice* device = h.device.get();
    PRTViewport* viewport = h.viewport;
    PRTTexture* picture = PRTTexture::CreateTexture(RTTEXT_A1R5G5B5, 0, 256, 256, true);
    std::memset(picture->m_pixels, 0, picture->GetPixelBytes());
    picture->LoadFile(nullptr);
    PRTTexture* font = PRTTexture::CreateTexture(RTTEXT_A8R8G8B8, 0, 256, 256, true);
    std::memset(font->m_pixels, 0xFF, font->GetPixelBytes());
    font->LoadFile(nullptr);

    std::vector<u16> pixels(256 * 256);
    // After the corners come texture coordinates in texels; the second pair runs from 256 down to
    // 0, so the whole picture is used with its vertical axis reversed.
    const PRTSpriteQuad screen{0, 0, 640, 480, 0, 256, 256, 0, {255, 255, 255, 255}};
    std::vector<PRTSpriteQuad> glyphs(500);
    for (u32 i = 0; i < glyphs.size(); ++i)
    {
        // Ten rows of 50 glyphs: glyph 499 is column 49 of row 9, at x = 588, y = 180. Each is 10
        // x 16 pixels and takes 10 x 16 texels, so it is drawn one to one.
        const u16 x = static_cast<u16>((i % 50) * 12), y = static_cast<u16>((i / 50) * 20);
        glyphs[i] = {x,  y,   static_cast<u16>(x + 10), static_cast<u16>(y + 16), 0, 256,
                     10, 240, {255, 255, 255, 255}};
    }
    u32 frame = 0;
    for (auto _ : state)
    {
        for (u16& p : pixels)
        {
            // The top bit is the alpha bit of A1R5G5B5 and stays set; the other 15 follow the
            // frame number, so successive uploads differ. Frame 1 gives 0x8001, and the colours
            // repeat after 32,768 frames.
            p = static_cast<u16>(0x8000 | (frame & 0x7FFF));
        }
        ++frame;
        device->BeginFrame();
        PRTCList* list = viewport->GetCurrentList();
        // pixels is not written again until Render has returned, so the upload gets this frame's
        // picture even if the list keeps only the pointer.
        list->TextureUpdate(picture, 256, 256, pixels.data());
        list->Texture(2, 0, picture);
        list->AlphaBlend(2, 1, 0, 0, 0, 0);
        list->SpriteList(&screen, RTVERTEX_SPRITE_RU, 1, 0);
        // A font flush with the front end's batch size of 500: sprite lists of 499 quads.
        list->Texture(1, font->handle, 0);
        list->AlphaBlend(5, 6, 0, 1, 0, 0);
        list->SpriteList(glyphs.data(), RTVERTEX_SPRITE_RU, 499, 1);
        // The one quad left over from the 500, recorded as a second list.
        list->SpriteList(glyphs.data() + 499, RTVERTEX_SPRITE_RU, 1, 1);
        device->EndFrame();
        device->Render();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Released while h still holds the device and the manager.
    h.manager.Release(picture->handle);
    h.manager.Release(font->handle);
}
BENCHMARK(BM_TypicalFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A grid of 60 x 100 quads over the unit square (6,161 vertices, 12,000 triangles) facing
// the viewer, in the static vertex layout: position, normal, texture coordinates.
struct StaticVertex
{
    // Eight floats, 32 bytes with no padding; the order must match what RTVERTEX_STATIC describes,
    // since the pool gets this array as raw vertices.
    f32 x, y, z, nx, ny, nz, u, v;
};
constexpr u32 kGridColumns = 60, kGridRows = 100;
// Each direction has one more vertex than quads: 61 * 101 = 6161. The indices are 16-bit, so a
// larger grid must stay within 65,536 vertices.
constexpr u32 kGridVertices = (kGridColumns + 1) * (kGridRows + 1);
constexpr u32 kGridTriangles = 2 * kGridColumns * kGridRows;

// Builds one grid, uploads it 20 times into separate buffers and draws each copy with its own
// world matrix, so every group costs a change of buffers as well as its triangles.
void BM_LitIndexedGroups(benchmark::State& state)
{
    Headless h;
    if (!h.Ready(state))
    {
        return;
    }
    PDXRenderDevice* device = h.device.get();
    PRTViewport* viewport = h.viewport;
    PDXBufferPool* pool = h.pool.get();
    std::vector<StaticVertex> vertices;
    vertices.reserve(kGridVertices);
    for (u32 r = 0; r <= kGridRows; ++r)
    {
        for (u32 c = 0; c <= kGridColumns; ++c)
        {
            const f32 u = static_cast<f32>(c) / kGridColumns, v = static_cast<f32>(r) / kGridRows;
            // Position and texture coordinates share the same 0 to 1 values; the normal points to
            // -z, towards the viewer.
            vertices.push_back({u, v, 0.5f, 0, 0, -1, u, v});
        }
    }
    std::vector<u16> indices;
    indices.reserve(3 * kGridTriangles);
    for (u32 r = 0; r < kGridRows; ++r)
    {
        for (u32 c = 0; c < kGridColumns; ++c)
        {
            // a and b are neighbours in one row, d and e the vertices below them in the arrays.
            // For r = 1, c = 2 they are 63, 64, 124 and 125, giving triangles 63, 124, 64 and 64,
            // 124, 125, which share the edge 64-124.
            const u16 a = static_cast<u16>(r * (kGridColumns + 1) + c);
            const u16 b = static_cast<u16>(a + 1), d = static_cast<u16>(a + kGridColumns + 1);
            const u16 e = static_cast<u16>(d + 1);
            for (u16 i : {a, d, b, b, d, e})
            {
                indices.push_back(i);
            }
        }
    }
    constexpr u32 kGroups = 20;
    u32 vertexSlots[kGroups], indexSlots[kGroups];
    PMatrix worlds[kGroups];
    for (u32 g = 0; g < kGroups; ++g)
    {
        vertexSlots[g] = pool->CreateVertexBuffer(kGridVertices, RTVERTEX_STATIC, vertices.data());
        indexSlots[g] = pool->CreateIndexBuffer(static_cast<u32>(indices.size()), indices.data());
        // Scales the unit grid to 0.35 and sets the copies in five columns and four rows: g = 7 is
        // column 2 of row 1, at x = -0.175, y = -0.45. The spacings of 0.4 and 0.5 exceed 0.35, so
        // copies never overlap, and all stay within -1 to 1.
        worlds[g].m[0] = worlds[g].m[5] = 0.35f;
        worlds[g].m[12] = -0.975f + 0.4f * static_cast<f32>(g % 5);
        worlds[g].m[13] = -0.95f + 0.5f * static_cast<f32>(g / 5);
    }
    // The shader is put together by hand from objects linked by pointers; they must stay alive
    // until the last Render.
    PDXShaderStage stage;
    stage.cullMode = 1; // none
    PDXShader shader;
    shader.stageCount = 1;
    shader.stages = &stage;
    PDXShader* shaders[1] = {&shader};
    PDXShaderTable table{1, shaders};
    const u32 group[3] = {0, 0, kGridTriangles};
    alignas(16) static f32 light[32] = {};
    light[0] = light[1] = light[2] = 0.2f; // ambient
    light[4] = light[5] = light[6] = 0.8f; // diffuse
    light[24] = -1.0f;                     // direction (0, 0, 1): into the screen
    // Used for both projection and view, so the world matrices place the grids directly in clip
    // space.
    const PMatrix identity;
    for (auto _ : state)
    {
        device->BeginFrame();
        PRTCList* list = viewport->GetCurrentList();
        list->LoadMat(identity.m, 7);
        list->LoadMat(identity.m, 8);
        list->LoadMatSet(light, 4, 2);
        list->RenderState(0, 0, 11); // lighting on
        list->ShaderTable(&table);
        for (u32 g = 0; g < kGroups; ++g)
        {
            // Light, render state and shader table are recorded once above; only the matrix and
            // the two buffers change per group.
            list->LoadMat(worlds[g].m, 1);
            list->IndexList(indexSlots[g], 0);
            list->VertexList(vertexSlots[g], RTVERTEX_STATIC, kGridVertices);
            list->PrimitiveShaderGroup(4, group, 1); // triangle lists
        }
        device->EndFrame();
        device->Render();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// As above, wall time also covers work the GL driver does on its own threads.
BENCHMARK(BM_LitIndexedGroups)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
