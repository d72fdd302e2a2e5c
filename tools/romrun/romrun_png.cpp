// PNG frames through libpng, whose errors return here by longjmp.
#include "romrun_png.h"

#include <png.h>

#include <cstdio>
#include <vector>

bool WritePng(const std::string& path, const u8* frame, u32 width, u32 height, const u32* palette)
{
    // Made before the setjmp, so that a longjmp back leaves it alive and its destructor runs
    // on the way out.
    std::vector<u8> row(static_cast<size_t>(width) * 3);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (u32 y = 0; y < height; ++y)
    {
        for (u32 x = 0; x < width; ++x)
        {
            const u32 rgb = palette[frame[static_cast<size_t>(y) * width + x]];
            row[x * 3 + 0] = static_cast<u8>(rgb >> 16);
            row[x * 3 + 1] = static_cast<u8>(rgb >> 8);
            row[x * 3 + 2] = static_cast<u8>(rgb);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}
