// Writes the interface data: the window style (run/qx/data/wincfg.ini) and the overlay scripts
// of the menu and the intro with their pictures.
#include "overlaymenu.h"
#include "painter.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
// The widgets' style: a dark blue glass box with a gold frame, white text in the menu font.
const char* const WINDOW_STYLE = R"(# Window style of the message boxes.
[WINDOW_COLOR]
r=16
g=24
b=64
a=208
[BORDER]
r=253
g=190
b=0
a=255
width=4
[TEXT_COLOR]
r=255
g=255
b=255
[SELECT_COLOR]
r=253
g=190
b=0
[DISABLED_COLOR]
r=96
g=96
b=96
[FONTS]
defaultFont=/qx/fonts/ocr.rtf
)";

bool WriteWindowStyle(const std::string& runDir)
{
    const std::string path = runDir + "/qx/data/wincfg.ini";
    if (!datagen::MakeParentDirs(path))
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << WINDOW_STYLE;
    out.close();
    return out.good();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make-ui RUN_DIR\n");
        return 2;
    }
    const std::string run = argv[1];
    if (!WriteWindowStyle(run) || !datagen::MakeMenuOverlays(run) ||
        !datagen::MakeIntroOverlays(run))
    {
        std::fprintf(stderr, "make-ui: could not write the interface data under %s/qx\n",
                     run.c_str());
        return 1;
    }
    return 0;
}
