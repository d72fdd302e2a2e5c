// Bitmap fonts (.rtf) over a shared texture: loaded, then every character measured and laid
// out, with and without a wrap box, into quads.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "prtfont.h"
#include "prttexture.h"
#include "pstring.h"
#include "support/runtime_fakes.h"

#include <string>
#include <vector>

namespace qxfuzz
{

namespace
{

std::string EveryCharacter()
{
    std::string text;
    for (int c = 1; c < 256; ++c)
        text += static_cast<char>(c);
    return text + "\nword wrap  across\tlines\n";
}

} // namespace

void FuzzFont(const std::uint8_t* data, std::size_t size)
{
    MemoryFiles files;
    files.Add("/fuzz/input.rtf", std::vector<std::uint8_t>(data, data + size));
    rttest::FakeTextureManager textures;
    auto* sheet = static_cast<PRTTexture*>(textures.Create());
    sheet->Create(RTTEXT_A8R8G8B8, 0, 256, 256, true);

    PRTFont font;
    if (!font.Load(sheet->handle, PString("/fuzz/input.rtf"), 512))
        return;
    static const std::string text = EveryCharacter();
    i32 width = 0, height = 0;
    font.Measure(text.c_str(), width, height);
    for (int wrap = 0; wrap < 2; ++wrap)
    {
        PRTFont::SetWrapBox({0, 0, 120, 400}, 0, wrap != 0);
        i32 x = 0, y = 0;
        font.Layout(text.c_str(), x, y, nullptr);
        PRTFont::FlushLines();
        font.SetQuadCount(0);
    }
    PRTFont::SetWrapBox({0, 0, 0, 0}, 0, false);
}

} // namespace qxfuzz
