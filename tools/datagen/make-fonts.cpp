// Writes the game's bitmap fonts (run/qx/fonts/*.rtf and their sheets) from the DejaVu faces.
#include "fontsheet.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make-fonts RUN_DIR\n");
        return 2;
    }
    if (!datagen::MakeGameFonts(argv[1]))
    {
        std::fprintf(stderr, "make-fonts: could not write the fonts under %s/qx/fonts\n", argv[1]);
        return 1;
    }
    return 0;
}
