/*
 * Builds small picture files as byte vectors without touching the disk. The TGA header is filled
 * in by hand, so a test can give it fields that do not fit the body, while PNG and JPEG data come
 * from their libraries' in-memory writers.
 */
#include "io_pictures.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>

namespace qxtest
{
PictureBytes TgaFile(unsigned type, unsigned width, unsigned height, unsigned bits,
                     unsigned descriptor, const PictureBytes& body, unsigned mapLength,
                     unsigned mapBits)
{
    // Zero-filled, so the header fields not set below (ID length, first map entry, origin) stay 0.
    // Two-byte fields are stored low byte first: a width of 640 becomes 128, 2.
    PictureBytes out(18 + body.size(), 0);
    out[1] = mapLength ? 1 : 0;
    out[2] = static_cast<std::uint8_t>(type);
    out[5] = static_cast<std::uint8_t>(mapLength);
    out[6] = static_cast<std::uint8_t>(mapLength >> 8);
    out[7] = static_cast<std::uint8_t>(mapBits);
    out[12] = static_cast<std::uint8_t>(width);
    out[13] = static_cast<std::uint8_t>(width >> 8);
    out[14] = static_cast<std::uint8_t>(height);
    out[15] = static_cast<std::uint8_t>(height >> 8);
    out[16] = static_cast<std::uint8_t>(bits);
    out[17] = static_cast<std::uint8_t>(descriptor);
    std::copy(body.begin(), body.end(), out.begin() + 18);
    return out;
}

PictureBytes PngFile(unsigned width, unsigned height, const std::uint8_t* rgba)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only works out the size needed; the second call writes the file,
    // and size then holds the bytes really used.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba, 0, nullptr))
        return {};
    PictureBytes png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgba, 0, nullptr))
        return {};
    png.resize(size);
    return png;
}

PictureBytes JpegFile(unsigned width, unsigned height, int quality,
                      const std::function<std::uint32_t(unsigned, unsigned)>& rgb)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // Set before jpeg_create_compress, which can already report errors. The standard handler exits
    // the process on a fatal error, so no failure comes back to the caller.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = width;
    c.image_height = height;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it is set first; the quality then replaces the
    // default tables.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    PictureBytes row(static_cast<std::size_t>(width) * 3);
    while (c.next_scanline < height)
    {
        for (unsigned x = 0; x < width; ++x)
        {
            // 0xFF8000 is stored as 255, 128, 0; the top byte is ignored.
            const std::uint32_t p = rgb(x, c.next_scanline);
            row[3 * x] = static_cast<std::uint8_t>(p >> 16);
            row[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(p);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // out and outSize are final only after jpeg_finish_compress. The library allocated the buffer
    // because out started null, and destroying the compressor does not free it, hence the copy and
    // the free.
    PictureBytes jpg(out, out + outSize);
    std::free(out);
    return jpg;
}
} // namespace qxtest
