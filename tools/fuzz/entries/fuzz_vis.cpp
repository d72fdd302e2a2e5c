// Gameplay-mode settings: vis.ini and a cartridge's rom.vis through every mode the factory
// makes, as a cartridge start drives them (settings section, start with a shown window of the
// frame, palette, cartridge settings), then a frame converted and drawn, and the mode released.
// The input: one option byte, a frame-size byte pair and four window bytes, then vis.ini up to
// the first NUL and rom.vis after it.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "frontend/fixtures/frontend_fakes.h"
#include "pconfigfile.h"
#include "support/runtime_fakes.h"
#include "vismodes.h"
#include "visualizations.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qxfuzz
{

void FuzzVis(const std::uint8_t* data, std::size_t size)
{
    InputCursor in(data, size);
    const std::uint8_t options = in.Byte();
    // The frame source gives 160 columns and up to a few hundred rows (Display.Height).
    const i32 width = 1 + in.Byte() * 2;
    const i32 height = 1 + in.Byte() * 2;
    i32 window[4];
    for (i32& w : window)
        w = static_cast<std::int8_t>(in.Byte()) * 4;
    const std::vector<std::uint8_t> rest = in.RestCopy();
    const auto split = std::find(rest.begin(), rest.end(), std::uint8_t{0});
    const std::string romVis(split == rest.end() ? split : split + 1, rest.end());

    MemoryFiles files;
    files.Add("/qx/data/vis.ini", std::vector<std::uint8_t>(rest.begin(), split));
    PConfigFile settings;
    if (!settings.Load("/qx/data/vis.ini", "//", "=\r\n"))
        return;

    fetest::FakeEngineCore core;
    fetest::FakeRenderDevice device;
    rttest::FakeTextureManager textures;
    std::vector<u32> palette(256);
    for (u32 i = 0; i < 256; ++i)
        palette[i] = (i * 0x010305u + options) & 0xFFFFFF;
    std::vector<u8> frame(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<u8>(i * 7 + options);
    PRTSpriteQuad quad = {};

    for (u32 index = 0; index < VISUALIZATION_COUNT; ++index)
    {
        Visualization* mode = CreateVisualization(index);
        if (mode == nullptr)
            continue;
        mode->LoadIniSection(settings);
        mode->Start(width, height, window[0], window[1], width + window[2], height + window[3]);
        mode->SetPalette(palette.data());
        mode->LoadGameSettings(romVis.c_str());
        for (int pass = 0; pass < 2; ++pass)
        {
            ++core.frames;
            mode->UpdateTimer();
            mode->UpdateFrame(frame.data(), width, height);
            mode->Render(&quad, device.viewport.GetCurrentList(), &device.viewport);
        }
        mode->Release();
        delete mode;
        device.viewport.GetCurrentList()->Clear();
    }
}

} // namespace qxfuzz
