// Seeds of the platform layer's readers: TGA, DDS, PNG and JPEG pictures, sample banks and
// profile files.
#include "seeds.h"

#include "support/io_fsb3.h"
#include "support/io_pictures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qxseeds
{

namespace
{

// A DDS header of one picture (or six cube faces) with `levels` mip levels.
Bytes Dds(std::uint32_t width, std::uint32_t height, std::uint32_t levels, bool dxt1, bool cube)
{
    Bytes out = {'D', 'D', 'S', ' '};
    // DXT1 takes 8 bytes for each 4x4 block, so 16x8 gives 4 * 2 * 8 = 64; the other form takes 4
    // bytes a pixel, so 8x8 gives 256.
    const std::uint32_t linear =
        dxt1 ? std::max(1u, width / 4) * std::max(1u, height / 4) * 8 : width * height * 4;
    // The 31 words fill the 124 bytes that the first word states; with the four magic bytes the
    // pixels start at offset 128.
    const std::uint32_t words[31] = {
        124, 0x1007 | 0x20000 | 0x80000, height, width, linear, 0, levels, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0,
        // pixel format
        32, dxt1 ? 0x4u : 0x41u, dxt1 ? 0x31545844u : 0u, dxt1 ? 0u : 32u, dxt1 ? 0u : 0x00FF0000u,
        dxt1 ? 0u : 0x0000FF00u, dxt1 ? 0u : 0x000000FFu, dxt1 ? 0u : 0xFF000000u,
        // caps
        0x1000 | 0x400000 | 0x8, cube ? 0xFE00u : 0u, 0, 0, 0};
    for (std::uint32_t w : words)
        PutLe32(out, w);
    // Each face is followed by its own smaller levels before the next face starts, which is the
    // order of a DDS cube map. Sides halve but stop at 1.
    for (int face = 0; face < (cube ? 6 : 1); ++face)
        for (std::uint32_t l = 0, w = width, h = height; l < levels;
             ++l, w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        {
            // Block counts round up, so a 2x2 level still takes one whole 8-byte block. Without
            // DXT1, 8x8 with 4 levels gives 256 + 64 + 16 + 4 = 340 bytes.
            const std::size_t bytes =
                dxt1 ? std::max(1u, (w + 3) / 4) * std::max(1u, (h + 3) / 4) * 8 : w * h * 4;
            // Adding the level makes the levels differ; the faces of a cube are alike.
            for (std::size_t i = 0; i < bytes; ++i)
                out.push_back(static_cast<std::uint8_t>(i * 5 + l));
        }
    return out;
}

Bytes Png(std::uint32_t width, std::uint32_t height)
{
    Bytes rgba(static_cast<std::size_t>(width) * height * 4);
    // The fourth byte of each pixel varies too, so the picture is not fully opaque.
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<std::uint8_t>(i * 3);
    return qxtest::PngFile(width, height, rgba.data());
}

// Each row's bytes count up from four times the row's number.
Bytes Jpeg(std::uint32_t width, std::uint32_t height)
{
    return qxtest::JpegFile(width, height, 75,
                            [](unsigned x, unsigned y)
                            {
                                // The pixel at x 1, y 2 gets b = 11 and so the bytes 0x0B, 0x0C
                                // and 0x0D, highest first.
                                const unsigned b = 3 * x + 4 * y;
                                return static_cast<std::uint32_t>(
                                    (b & 0xFF) << 16 | ((b + 1) & 0xFF) << 8 | ((b + 2) & 0xFF));
                            });
}

void Images()
{
    Bytes rgb(4 * 4 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<std::uint8_t>(i * 11);
    Seed("image", "tga-rgb", WithOptions({0x00}, qxtest::TgaFile(2, 4, 4, 24, 0, rgb)));
    // Three packets fill the 16 pixels: 0x83 repeats one pixel 4 times, 0x03 is followed by 4
    // literal pixels in 16 bytes, and 0x87 repeats one pixel 8 times. A changed count must keep
    // this sum and the bytes behind it in step.
    Seed("image", "tga-rle-top",
         WithOptions({0x11},
                     qxtest::TgaFile(10, 4, 4, 32, 0x28,
                                     {0x83, 1,  2,  3,  4,  0x03, 5,  6,  7,    8, 9, 10, 11, 12,
                                      13,   14, 15, 16, 17, 18,   19, 20, 0x87, 0, 0, 0,  255})));
    Bytes mapped = {0, 1, 2, 3, 3, 2, 1, 0, 0, 1, 2, 3, 3, 2, 1, 0};
    // The 12 bytes are four entries of three bytes, matching the 4 and 24 passed below: 0 0 0, 255
    // 0 0, 0 255 0 and 0 0 255. They go before the 16 indices, which stay within 0 to 3.
    Bytes table = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    table.insert(table.end(), mapped.begin(), mapped.end());
    Seed("image", "tga-mapped", WithOptions({0x08}, qxtest::TgaFile(1, 4, 4, 8, 0, table, 4, 24)));
    Seed("image", "dds-argb-mips", WithOptions({0x01}, Dds(8, 8, 4, false, false)));
    Seed("image", "dds-dxt1", WithOptions({0x06}, Dds(16, 8, 1, true, false)));
    Seed("image", "dds-cube", WithOptions({0x40}, Dds(4, 4, 1, false, true)));
    Seed("image", "png", WithOptions({0x03}, Png(16, 8)));
    Seed("image", "jpeg", WithOptions({0x20}, Jpeg(16, 16)));
}

void Banks()
{
    iotest::Fsb3Sample eight;
    eight.name = "chime";
    eight.data.assign(64, 0x90);
    eight.mode = 0x08 | 0x20 | 0x80 | 0x2;
    eight.loopStart = 4;
    // Both loop points stay inside the 64 bytes of data.
    eight.loopEnd = 60;
    iotest::Fsb3Sample stereo;
    stereo.name = "stereo";
    stereo.mode = 0x10 | 0x40 | 0x100;
    stereo.channels = 2;
    stereo.frequency = 44100;
    // The values wrap at 256, so byte 29 is 261 - 256 = 5.
    for (int i = 0; i < 32; ++i)
        stereo.data.push_back(static_cast<std::uint8_t>(i * 9));
    Seed("fsb", "v31", iotest::MakeFsb3({eight, stereo}));
    Seed("fsb", "v30", iotest::MakeFsb3({eight}, 0x00030000));
    // Passes the same sample three times, name included.
    Seed("fsb", "basic", iotest::MakeFsb3({eight, eight, eight}, 0x00030001, true));
}

void Profiles()
{
    Seed("profile", "settings",
         WithOptions({31}, FromText("[videomode]\r\nwidth=640\r\nheight=480\r\nfullscreen=0\r\n"
                                    "[Controllers]\r\nplayerone=00112233445566778899AABBCCDDEEFF"
                                    "78\r\nautocenter = 1 \r\n[radio]\r\n"
                                    "station1=.\\qx\\station1.pls\r\ntimeout=30\r\n")));
    // Gathers the odd cases: a key before the first section, a key without a value, a value
    // without a key, a section and key repeated in other case, a header without its bracket, and a
    // number with letters behind it. Lines end in LF alone, where the settings text uses CRLF.
    Seed("profile", "odd",
         WithOptions({3}, FromText("; comment\nloose=1\n[a]\nkey\n=value\n"
                                   "[A]\nKEY=second\n[b\nx=-12abc\n")));
}

} // namespace

void MakeCompatSeeds()
{
    Images();
    Banks();
    Profiles();
}

} // namespace qxseeds
