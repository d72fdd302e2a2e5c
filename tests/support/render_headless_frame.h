// A headless frame for golden pictures: the render device with its window viewport, the
// buffer pool and a texture manager, a frame list to record into, and the rendered picture
// read back. Header-only, since the support library does not link the platform layer.
#pragma once

#include "pmatrix.h"
#include "prtclist.h"
#include "prttexture.h"
#include "system/pdxbufferpool.h"
#include "system/pdxrenderdevice.h"
#include "system/pdxwresourcemanager.h"
#include "system/pdxwviewport.h"

#include <d3d8/d3d8gl.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

namespace qxtest
{
struct Rgb
{
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline bool Near(Rgb got, Rgb want, int tolerance = 4)
{
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
}

class HeadlessFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        g_textureManager = &textures;
        device = std::make_unique<PDXRenderDevice>();
        u32 count = 0;
        viewport = dynamic_cast<PDXWViewport*>(
            device->CreateViewport(count, 640, 480, 32, 24, 8, 60, false));
        ASSERT_NE(viewport, nullptr);
        EXPECT_EQ(count, 1u);
        const PRTRenderDeviceOptions options{1, 0};
        ASSERT_TRUE(device->Init(&options));
        pool = std::make_unique<PDXBufferPool>(device->GetDevice());
        g_bufferPool = pool.get();
    }
    void TearDown() override
    {
        for (u32 handle : m_handles)
            textures.Release(handle);
        g_bufferPool = nullptr;
        pool.reset();
        device.reset();
        g_textureManager = nullptr;
    }

    PRTCList* Begin()
    {
        device->BeginFrame();
        return viewport->GetCurrentList();
    }
    // Begin, then identity world, view and projection matrices and one directional light
    // shining into the screen (0, 0, 1) with these ambient and diffuse levels, lighting on.
    PRTCList* BeginLitFromFront(f32 ambient, const f32 (&diffuse)[3])
    {
        PRTCList* list = Begin();
        const PMatrix identity;
        list->LoadMat(identity.m, 7);
        list->LoadMat(identity.m, 8);
        list->LoadMat(identity.m, 1);
        // The light record: ambient at 0-2, diffuse at 4-6, the direction's z at 24 (negated);
        // the list reads it when the frame renders.
        m_light = {};
        m_light[0] = m_light[1] = m_light[2] = ambient;
        m_light[4] = diffuse[0], m_light[5] = diffuse[1], m_light[6] = diffuse[2];
        m_light[24] = -1.0f;
        list->LoadMatSet(m_light.data(), 4, 2);
        list->RenderState(0, 0, 11); // lighting on
        return list;
    }
    void Finish()
    {
        device->EndFrame();
        device->Render();
        UINT w = 0, h = 0;
        ASSERT_TRUE(compat::d3d8::ReadBackBuffer(device->GetDevice(), m_pixels, w, h));
        m_width = w;
    }
    // The picture read back by the last Finish, four bytes a pixel.
    const std::vector<u8>& Pixels() const { return m_pixels; }
    u32 Width() const { return m_width; }
    u32 Height() const { return m_width ? static_cast<u32>(m_pixels.size() / 4 / m_width) : 0; }
    Rgb At(int x, int y) const
    {
        const u8* p = m_pixels.data() + (static_cast<size_t>(y) * m_width + x) * 4;
        return {p[0], p[1], p[2]};
    }

    // The texture is released with the frame.
    void Keep(u32 handle) { m_handles.push_back(handle); }

    // 64 x 64 A8R8G8B8, memory quadrants red, green (top row half), blue, white; released
    // with the frame. Uploads store the picture bottom row first: texture v 0 is the memory
    // picture's last row.
    PRTTexture* Quadrants()
    {
        PRTTexture* t = PRTTexture::CreateTexture(RTTEXT_A8R8G8B8, 0, 64, 64, true);
        for (u32 r = 0; r < 64; ++r)
            for (u32 c = 0; c < 64; ++c)
            {
                const u32 colour = r < 32 ? (c < 32 ? 0xFFFF0000 : 0xFF00FF00)
                                          : (c < 32 ? 0xFF0000FF : 0xFFFFFFFF);
                std::memcpy(t->m_pixels + 4 * (r * 64 + c), &colour, 4);
            }
        EXPECT_TRUE(t->LoadFile(nullptr));
        m_handles.push_back(t->handle);
        return t;
    }

    PDXWTextureManager textures;
    std::unique_ptr<PDXRenderDevice> device;
    std::unique_ptr<PDXBufferPool> pool;
    PDXWViewport* viewport = nullptr;

private:
    alignas(16) std::array<f32, 32> m_light = {};
    std::vector<u32> m_handles;
    std::vector<u8> m_pixels;
    u32 m_width = 0;
};
} // namespace qxtest
