// CPU time per playing frame headless (SDL offscreen, GL on Mesa) at 640 x 480: a test
// program's cartridge in CLASSIC, each pass emulating a frame, converting it into the game
// texture, recording its upload and draw, and rendering and presenting the list.
#include "frontendapp.h"
#include "pfile.h"
#include "ppackage.h"
#include "prtenginecore.h"
#include "prtrenderdevice.h"
#include "system/pdxwenginecore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::vector<u8> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A run folder with a windowed settings file and the playfield test program as cartridge 5,
// the engine started as the program's start-up does, and the cartridge playing.
class Game
{
public:
    Game()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        m_dir = std::filesystem::temp_directory_path() / "qxbench-frontend";
        std::filesystem::create_directories(m_dir / "qx/rpf1");
        std::ofstream(m_dir / "qxpc.ini") << "[videomode]\nwidth=640\nheight=480\nfullscreen=0\n";
        const std::vector<u8> rom =
            ReadFile(std::string(QX_BINARY_DIR) + "/testroms/playfield.bin");
        std::ofstream(m_dir / "rom.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(rom.data()),
                   static_cast<std::streamsize>(rom.size()));
        m_previousDir = std::filesystem::current_path();
        std::filesystem::current_path(m_dir);
        {
            PPackage package("./qx/rpf1/c05.rpf", PPackage::MODE_DIRECTORY, 0);
            package.AddFile("./rom.bin", nullptr);
            package.Rebuild("./qx/rpf1/c05.rpf");
        }

        auto* core = new PDXWEngineCore;
        g_engineCore = core;
        m_app = CreateFrontEndApp();
        g_application = m_app;
        if (!core->Init() || !core->CreateDevice(0) || !core->CreateInput(nullptr, nullptr) ||
            !m_app->Init())
            return;
        core->SetFrameLimit(false, 0.0f);
        m_app->SelectCartridge(5);
        m_ready = m_app->StartCartridge(5, nullptr) && rom.size() > 0;
    }
    ~Game()
    {
        ShutdownEngine();
        std::filesystem::current_path(m_previousDir);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    bool Ready(benchmark::State& state)
    {
        if (!m_ready)
            state.SkipWithError("no headless device or no test program");
        return m_ready;
    }

    // One main-loop pass.
    void Pass()
    {
        g_engineCore->PollInput();
        g_renderDevice->BeginFrame();
        m_app->Update();
        g_renderDevice->EndFrame();
        g_renderDevice->Render();
        g_engineCore->EndFrame();
    }

    FrontEndApp* App() { return m_app; }

private:
    std::filesystem::path m_dir;
    std::filesystem::path m_previousDir;
    FrontEndApp* m_app = nullptr;
    bool m_ready = false;
};

void BM_PlayingFrame(benchmark::State& state)
{
    Game game;
    if (!game.Ready(state))
        return;
    for (int i = 0; i < 30; ++i)
        game.Pass();
    for (auto _ : state)
        game.Pass();
}
// CPU time of the main thread, and of the whole process (the GL driver rasterises on threads of
// its own).
BENCHMARK(BM_PlayingFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlayingFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();

// The emulator host's part alone: the frame emulated and converted, its upload recorded.
void BM_EmulateAndConvert(benchmark::State& state)
{
    Game game;
    if (!game.Ready(state))
        return;
    for (auto _ : state)
    {
        g_renderDevice->BeginFrame();
        game.App()->Emulator().Update(nullptr);
        g_renderDevice->EndFrame();
    }
}
BENCHMARK(BM_EmulateAndConvert)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
