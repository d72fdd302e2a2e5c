// .rtt files from pictures.
#include "texture.h"

#include "prttexture.h"
#include "prtvertex.h"
#include "settingsfile.h"

#include <filesystem>

namespace datagen
{

namespace
{
bool PowerOfTwo(i32 v)
{
    // v & (v - 1) clears the lowest set bit, leaving zero only for a single bit: 64 passes, 96
    // leaves 64 and fails. Zero would pass that test, so it is ruled out first.
    return v > 0 && (v & (v - 1)) == 0;
}
} // namespace

bool SaveRtt(const Image& image, const std::string& path)
{
    if (!PowerOfTwo(image.Width()) || !PowerOfTwo(image.Height()) || !MakeFolders(path))
        return false;
    PRTTexture texture;
    texture.Create(RTTEXT_A8R8G8B8, 0, static_cast<u32>(image.Width()),
                   static_cast<u32>(image.Height()), true);
    if (texture.m_pixels == nullptr)
        return false;
    // One pointer runs through the whole buffer, as rows follow each other without padding.
    u8* out = texture.m_pixels;
    for (i32 y = 0; y < image.Height(); ++y)
    {
        for (i32 x = 0; x < image.Width(); ++x)
        {
            // A8R8G8B8 is the little-endian word 0xAARRGGBB.
            const Rgba c = image.At(x, y);
            *out++ = c.b;
            *out++ = c.g;
            *out++ = c.r;
            *out++ = c.a;
        }
    }
    return texture.SaveFile(path.c_str());
}

} // namespace datagen
