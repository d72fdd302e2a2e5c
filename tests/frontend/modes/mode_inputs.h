// What the modes read from outside, made in tests: vis.ini text, and small A8R8G8B8 textures
// registered under a file name so that modes loading textures by name find them without a file.
#pragma once

#include "pconfigfile.h"
#include "prtresource.h"
#include "system/pdxwtexture.h"
#include "visualizations.h"

#include <gtest/gtest.h>

#include <cstring>

namespace fetest
{
// The mode's settings from this vis.ini text.
inline void LoadIni(Visualization& mode, const char* ini)
{
    PConfigFile config;
    ASSERT_TRUE(config.Parse(ini, "//", "=\r\n"));
    mode.LoadIniSection(config);
}

// A size x size texture whose texel (column c, row r) is colour(c, r) (0xAARRGGBB), made on
// the device and registered as `name`; its handle, 0 on failure. The caller releases it.
template <typename Colour>
u32 NamedTexture(PRTResourceManager& textures, const char* name, u32 size, Colour colour)
{
    auto* texture = new PDXWTexture;
    texture->Create(RTTEXT_A8R8G8B8, 0, size, size, true);
    for (u32 r = 0; r < size; ++r)
        for (u32 c = 0; c < size; ++c)
        {
            const u32 argb = colour(c, r);
            std::memcpy(texture->m_pixels + 4 * (r * size + c), &argb, 4);
        }
    EXPECT_TRUE(texture->LoadFile(nullptr));
    const u32 handle = textures.Register(texture, name);
    if (handle == 0)
        delete texture;
    return handle;
}
} // namespace fetest
