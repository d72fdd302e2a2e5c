// Text frames: 2,000 glyphs in the generated menu font laid out, queued as font quads,
// recorded with the front end's batch size of 500, executed and presented headless (SDL
// offscreen, GL on Mesa); and the layout alone.
#include "fontsheet.h"
#include "prtclist.h"
#include "prtfont.h"
#include "system/pdxrenderdevice.h"
#include "system/pdxwfont.h"
#include "system/pdxwresourcemanager.h"
#include "system/pdxwviewport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
constexpr int LINES = 40;
constexpr int COLUMNS = 50;

// The generated fonts in a folder of their own, removed when the program ends.
class FontFolder
{
public:
    static const std::string& Path()
    {
        static FontFolder folder;
        return folder.m_made ? folder.m_path : Empty();
    }

private:
    FontFolder()
        : m_path((std::filesystem::temp_directory_path() /
                  ("qx-bench-font-" + std::to_string(getpid())))
                     .string()),
          m_made(datagen::MakeGameFonts(m_path))
    {
    }
    ~FontFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    static const std::string& Empty()
    {
        static const std::string empty;
        return empty;
    }
    std::string m_path;
    bool m_made;
};

// 40 lines of 50 glyphs at 12 pixels a line: the whole screen's height.
void LayOutScreen(PRTFont& font, u32 frame)
{
    static const char text[] = "The quick brown fox jumps over the lazy dog 0123456789 ";
    char line[COLUMNS + 2];
    for (int row = 0; row < LINES; ++row)
    {
        for (int i = 0; i < COLUMNS; ++i)
            line[i] = text[(row * 7 + i + frame) % (sizeof text - 1)];
        line[COLUMNS] = '\n';
        line[COLUMNS + 1] = '\0';
        i32 x = 4, y = 10 + row * 12;
        font.Layout(line, x, y, nullptr);
    }
}

// True when the font has its texture too.
bool LoadFont(PRTFont& font)
{
    const bool loaded =
        !FontFolder::Path().empty() &&
        font.LoadDefault(PString((FontFolder::Path() + "/qx/fonts/ocr.rtf").c_str()), 2048);
    font.m_style.size = 12;
    font.m_style.red = 253;
    font.m_style.green = 190;
    g_textLayout = PRTTextLayout{};
    g_textLayout.batchSize = 500;
    return loaded;
}

void BM_TextFrame(benchmark::State& state)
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
    {
        PDXWFont font;
        if (!LoadFont(font))
        {
            state.SkipWithError("the fonts could not be made");
            return;
        }
        u32 frame = 0;
        for (auto _ : state)
        {
            device->BeginFrame();
            LayOutScreen(font, frame++);
            if (font.QuadCount() != LINES * COLUMNS)
            {
                state.SkipWithError("not every glyph was queued");
                break;
            }
            font.Flush(viewport, 0, true);
            device->EndFrame();
            device->Render();
        }
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
        state.counters["glyphs/s"] = benchmark::Counter(
            static_cast<double>(state.iterations()) * LINES * COLUMNS, benchmark::Counter::kIsRate);
    }
    device.reset();
    g_textureManager = nullptr;
}
BENCHMARK(BM_TextFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU side alone: layout, runs and quads of the same 2,000 glyphs.
void BM_TextLayout(benchmark::State& state)
{
    PDXWTextureManager manager;
    g_textureManager = &manager;
    {
        PDXWFont font;
        // Without a device the sheet does not upload: lay out with the glyphs and no texture.
        LoadFont(font);
        if (font.GetGlyphCount() == 0)
        {
            state.SkipWithError("the fonts could not be made");
            g_textureManager = nullptr;
            return;
        }
        u32 frame = 0;
        for (auto _ : state)
        {
            LayOutScreen(font, frame++);
            benchmark::DoNotOptimize(font.GetQuads()[font.QuadCount() - 1]);
            font.SetQuadCount(0);
        }
        state.counters["glyphs/s"] = benchmark::Counter(
            static_cast<double>(state.iterations()) * LINES * COLUMNS, benchmark::Counter::kIsRate);
    }
    g_textureManager = nullptr;
}
BENCHMARK(BM_TextLayout)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
