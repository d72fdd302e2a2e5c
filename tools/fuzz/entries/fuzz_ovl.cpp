// Overlay scripts (.ovl): parsed, every animation the script names started, and the manager run
// and drawn for a few seconds so that chains and curves take their course.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "prtoverlaymgr.h"
#include "prtviewport.h"
#include "support/runtime_fakes.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qxfuzz
{

namespace
{

// The (overlay, animation) pairs of the script's "overlayanim" lines.
std::vector<std::pair<std::string, std::string>> NamedAnimations(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line) && out.size() < 64)
    {
        std::istringstream words(line);
        std::string keyword, overlay, anim;
        if (words >> keyword >> overlay >> anim && keyword == "overlayanim")
            out.emplace_back(overlay, anim);
    }
    return out;
}

} // namespace

void FuzzOverlay(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    MemoryFiles files;
    rttest::FakeTextureManager textures;
    PRTOverlayMgr manager;
    manager.Init(20, 20);
    manager.Parse(text.c_str());

    PRTViewport viewport(640, 480, 32, 24, 0, 60, false);
    for (const auto& [overlay, anim] : NamedAnimations(text))
    {
        manager.StartAnim(overlay.c_str(), anim.c_str());
        for (int frame = 0; frame < 30; ++frame)
        {
            manager.Update(0.1f);
            manager.Render(&viewport);
            viewport.Rewind();
        }
        manager.IsRendered(overlay.c_str());
    }
}

} // namespace qxfuzz
