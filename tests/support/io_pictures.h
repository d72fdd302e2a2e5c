// Picture files made in memory for the picture readers' tests and the fuzz seeds: TGA with its
// header as given, PNG through libpng and JPEG through libjpeg.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace qxtest
{
using PictureBytes = std::vector<std::uint8_t>;

// The 18-byte header (a colour map of mapLength entries of mapBits when given), then the body
// as it is.
PictureBytes TgaFile(unsigned type, unsigned width, unsigned height, unsigned bits,
                     unsigned descriptor, const PictureBytes& body, unsigned mapLength = 0,
                     unsigned mapBits = 0);
// width x height pixels of four bytes R, G, B, A; empty when libpng refuses them.
PictureBytes PngFile(unsigned width, unsigned height, const std::uint8_t* rgba);
// The RGB words rgb(x, y) gives (0xRRGGBB), at this quality (1-100).
PictureBytes JpegFile(unsigned width, unsigned height, int quality,
                      const std::function<std::uint32_t(unsigned, unsigned)>& rgb);
} // namespace qxtest
