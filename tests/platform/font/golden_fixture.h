// Frames rendered headless through the render device for the font, widget and overlay golden
// tests, with the sample data that the data makers write into a temporary run folder.
#pragma once

#include "prtresource.h"
#include "support/base_tempdir.h"
#include "system/pdxbufferpool.h"
#include "system/pdxrenderdevice.h"
#include "system/pdxwresourcemanager.h"
#include "system/pdxwviewport.h"

#include <d3d8/d3d8gl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fontgolden
{

struct Rgb
{
    int r, g, b;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline bool Near(Rgb got, Rgb want, int tolerance)
{
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
}

// The run folder with what make-fonts and make-ui write, made once for the test binary.
class SampleData
{
public:
    static const SampleData& Get()
    {
        static SampleData data;
        return data;
    }
    bool Ok() const { return m_ok; }
    std::string Path(const std::string& relative) const { return m_dir / relative; }
    std::string Read(const std::string& relative) const
    {
        std::ifstream in(Path(relative), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    SampleData()
    {
        m_ok = true;
        for (const char* maker : {"make-fonts", "make-ui"})
        {
            const std::string command = std::string("\"") + QX_BINARY_DIR + "/tools/datagen/" +
                                        maker + "\" \"" + m_dir.path() + "\"";
            m_ok = m_ok && std::system(command.c_str()) == 0;
        }
    }
    qxtest::TempDir m_dir;
    bool m_ok = false;
};

class Frame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_TRUE(SampleData::Get().Ok()) << "make-fonts and make-ui must run";
        g_textureManager = &m_textures;
        m_device = std::make_unique<PDXRenderDevice>();
        u32 count = 0;
        viewport = dynamic_cast<PDXWViewport*>(
            m_device->CreateViewport(count, 640, 480, 32, 24, 8, 60, false));
        ASSERT_NE(viewport, nullptr);
        const PRTRenderDeviceOptions options{1, 0};
        ASSERT_TRUE(m_device->Init(&options));
        m_pool = std::make_unique<PDXBufferPool>(m_device->GetDevice());
        g_bufferPool = m_pool.get();
    }
    void TearDown() override
    {
        g_bufferPool = nullptr;
        m_pool.reset();
        m_device.reset();
        g_textureManager = nullptr;
    }

    PRTCList* Begin()
    {
        m_device->BeginFrame();
        return viewport->GetCurrentList();
    }
    void Finish()
    {
        m_device->EndFrame();
        m_device->Render();
        UINT w = 0, h = 0;
        ASSERT_TRUE(compat::d3d8::ReadBackBuffer(m_device->GetDevice(), m_pixels, w, h));
        m_width = w;
    }
    Rgb At(int x, int y) const
    {
        const u8* p = m_pixels.data() + (static_cast<size_t>(y) * m_width + x) * 4;
        return {p[0], p[1], p[2]};
    }

    PDXWTextureManager m_textures;
    PDXWViewport* viewport = nullptr;

private:
    std::unique_ptr<PDXRenderDevice> m_device;
    std::unique_ptr<PDXBufferPool> m_pool;
    std::vector<u8> m_pixels;
    u32 m_width = 0;
};

} // namespace fontgolden
