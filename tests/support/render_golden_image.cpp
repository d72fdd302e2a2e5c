/*
 * Compares a rendered RGBA picture with a stored RGB PNG, or writes that PNG when the environment
 * asks for it. MatchesGolden checks the picture's size first, then takes the write path or reads
 * the golden, and only compares pixels when both have the same dimensions. Alpha plays no part: it
 * is dropped on writing and skipped in the comparison.
 */
#include "render_golden_image.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace qxtest
{
namespace
{
bool WritePng(const std::string& path, const std::vector<u8>& rgba, u32 width, u32 height)
{
    // Lets the first golden of a new folder be written.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    std::vector<u8> rgb(static_cast<size_t>(width) * height * 3);
    // Takes the first three bytes of each four-byte pixel, leaving out alpha.
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i)
        std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

bool ReadPng(const std::string& path, std::vector<u8>& rgb, u32& width, u32& height)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Chosen between the two read calls: libpng converts whatever the file holds to three bytes a
    // pixel, and PNG_IMAGE_SIZE is worked out from this format.
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    width = image.width;
    height = image.height;
    return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}
} // namespace

::testing::AssertionResult MatchesGolden(const std::vector<u8>& rgba, u32 width, u32 height,
                                         const std::string& path, int tolerance, u32 allowedPixels)
{
    // Guards the pixel reads in both paths below; extra bytes at the end are accepted and ignored.
    if (rgba.size() < static_cast<size_t>(width) * height * 4)
        return ::testing::AssertionFailure()
               << "the picture is smaller than " << width << " x " << height;
    // Only the variable's presence counts, so even a value of 0 rewrites the golden.
    if (std::getenv("QX_UPDATE_GOLDENS") != nullptr)
    {
        if (!WritePng(path, rgba, width, height))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess() << "wrote " << path;
    }
    std::vector<u8> golden;
    u32 goldenWidth = 0, goldenHeight = 0;
    if (!ReadPng(path, golden, goldenWidth, goldenHeight))
        return ::testing::AssertionFailure()
               << "no golden " << path << " (QX_UPDATE_GOLDENS=1 writes it)";
    if (goldenWidth != width || goldenHeight != height)
        return ::testing::AssertionFailure()
               << path << " is " << goldenWidth << " x " << goldenHeight << ", the picture "
               << width << " x " << height;
    u32 differing = 0;
    int worst = 0;
    u32 firstX = 0, firstY = 0;
    for (u32 y = 0; y < height; ++y)
        for (u32 x = 0; x < width; ++x)
        {
            // One pixel index serves both buffers, with a stride of 4 in the picture and 3 in the
            // golden.
            const size_t i = static_cast<size_t>(y) * width + x;
            int largest = 0;
            for (int c = 0; c < 3; ++c)
                largest = std::max(largest, std::abs(rgba[i * 4 + c] - golden[i * 3 + c]));
            // A pixel counts once, by its worst channel. With a tolerance of 8, a difference of 8
            // passes and 9 counts.
            if (largest > tolerance)
            {
                // Rows are scanned from the top, so the position reported is the topmost differing
                // pixel, the leftmost in its row.
                if (differing++ == 0)
                {
                    firstX = x;
                    firstY = y;
                }
            }
            worst = std::max(worst, largest);
        }
    // Exactly allowedPixels differing pixels still pass.
    if (differing > allowedPixels)
        return ::testing::AssertionFailure()
               << differing << " pixels differ from " << path << " by more than " << tolerance
               << " (largest " << worst << ", first at " << firstX << ", " << firstY << ")";
    return ::testing::AssertionSuccess();
}
} // namespace qxtest
