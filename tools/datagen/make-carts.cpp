// make-carts RUN_FOLDER: writes the collection's cartridge files (the table file, packages, rack
// art and properties database) under RUN_FOLDER from carttable.txt and the assembled programs.
#include "cartmaker.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make-carts RUN_FOLDER\n");
        return 1;
    }
    std::string error;
    if (!datagen::MakeCarts(QX_CART_TABLE, QX_CART_ROM_DIR, argv[1], error))
    {
        std::fprintf(stderr, "make-carts: %s\n", error.c_str());
        return 2;
    }
    return 0;
}
