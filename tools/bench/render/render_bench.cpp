// Frames per second of a typical frame: a 256 x 256 streamed picture, a full-screen sprite and
// 500 font quads, recorded, executed and presented headless (SDL offscreen, GL on Mesa).
#include "prtclist.h"
#include "prtprimitivebatcher.h"
#include "prttexture.h"
#include "system/pdxrenderdevice.h"
#include "system/pdxwresourcemanager.h"
#include "system/pdxwviewport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
void BM_TypicalFrame(benchmark::State& state)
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
    PRTTexture* picture = PRTTexture::CreateTexture(RTTEXT_A1R5G5B5, 0, 256, 256, true);
    std::memset(picture->m_pixels, 0, picture->GetPixelBytes());
    picture->LoadFile(nullptr);
    PRTTexture* font = PRTTexture::CreateTexture(RTTEXT_A8R8G8B8, 0, 256, 256, true);
    std::memset(font->m_pixels, 0xFF, font->GetPixelBytes());
    font->LoadFile(nullptr);

    std::vector<u16> pixels(256 * 256);
    const PRTSpriteQuad screen{0, 0, 640, 480, 0, 256, 256, 0, {255, 255, 255, 255}};
    std::vector<PRTSpriteQuad> glyphs(500);
    for (u32 i = 0; i < glyphs.size(); ++i)
    {
        const u16 x = static_cast<u16>((i % 50) * 12), y = static_cast<u16>((i / 50) * 20);
        glyphs[i] = {x,  y,   static_cast<u16>(x + 10), static_cast<u16>(y + 16), 0, 256,
                     10, 240, {255, 255, 255, 255}};
    }
    u32 frame = 0;
    for (auto _ : state)
    {
        for (u16& p : pixels)
        {
            p = static_cast<u16>(0x8000 | (frame & 0x7FFF));
        }
        ++frame;
        device->BeginFrame();
        PRTCList* list = viewport->GetCurrentList();
        list->TextureUpdate(picture, 256, 256, pixels.data());
        list->Texture(2, 0, picture);
        list->AlphaBlend(2, 1, 0, 0, 0, 0);
        list->SpriteList(&screen, RTVERTEX_SPRITE_RU, 1, 0);
        // A font flush with the front end's batch size of 500: sprite lists of 499 quads.
        list->Texture(1, font->handle, 0);
        list->AlphaBlend(5, 6, 0, 1, 0, 0);
        list->SpriteList(glyphs.data(), RTVERTEX_SPRITE_RU, 499, 1);
        list->SpriteList(glyphs.data() + 499, RTVERTEX_SPRITE_RU, 1, 1);
        device->EndFrame();
        device->Render();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    manager.Release(picture->handle);
    manager.Release(font->handle);
    device.reset();
    g_textureManager = nullptr;
}
BENCHMARK(BM_TypicalFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
