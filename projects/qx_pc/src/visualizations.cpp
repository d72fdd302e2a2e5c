// The gameplay mode base (CLASSIC).
#include "visualizations.h"

#include "pconfigfile.h"
#include "prtclist.h"
#include "prtenginecore.h"
#include "prtrenderdevice.h"
#include "prtresource.h"
#include "prttexture.h"
#include "prtvertex.h"
#include "prtviewport.h"

#include <algorithm>
#include <cstring>

namespace
{
i32 g_screenWidth = 640;
i32 g_screenHeight = 480;
u16 g_staging[Visualization::TEXTURE_SIZE * Visualization::TEXTURE_SIZE];

// The sprite-list vertex format of the screen quads.
constexpr u32 kSpriteFormat = 14;
} // namespace

Visualization::Visualization() = default;

Visualization::~Visualization()
{
    ReleaseTexture(m_gameTexture);
    ReleaseTexture(m_background);
}

void Visualization::ReleaseTexture(PRTTexture*& texture)
{
    if (texture && g_textureManager)
        g_textureManager->Release(texture->handle);
    texture = nullptr;
}

void Visualization::SetScreenSize(i32 width, i32 height)
{
    g_screenWidth = width;
    g_screenHeight = height;
}

i32 Visualization::ScreenWidth()
{
    return g_screenWidth;
}

i32 Visualization::ScreenHeight()
{
    return g_screenHeight;
}

const u16* Visualization::GetStagingPicture()
{
    return g_staging;
}

void Visualization::Start(i32 frameWidth, i32 frameHeight, i32, i32, i32, i32)
{
    m_frameWidth = frameWidth;
    m_frameHeight = frameHeight;
    ReleaseTexture(m_gameTexture);
    if (m_textureEnabled)
    {
        m_gameTexture =
            PRTTexture::CreateTexture(RTTEXT_A1R5G5B5, 1, TEXTURE_SIZE, TEXTURE_SIZE, true);
        std::memset(g_staging, 0, sizeof g_staging);
        if (m_gameTexture)
            m_gameTexture->LoadFile(nullptr);
    }
    ReleaseTexture(m_background);
    if (m_hasBackground && g_textureManager)
    {
        m_background = dynamic_cast<PRTTexture*>(g_textureManager->Create());
        if (m_background)
        {
            m_background->LoadFile(m_backgroundName.CStr());
            m_backgroundWidth = 1 << m_background->GetLog2Width();
            m_backgroundHeight = 1 << m_background->GetLog2Height();
        }
    }
}

void Visualization::SetPalette(const u32* colours)
{
    for (u32 i = 0; i < 256; ++i)
    {
        const u32 c = colours[i];
        const u32 r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        m_palette16[i] = static_cast<u16>(0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        m_colours[i] = c;
    }
}

void Visualization::UpdateFrame(const u8* frame, i32 width, i32 height)
{
    PRTViewport* viewport = g_renderDevice ? g_renderDevice->GetViewport(0) : nullptr;
    PRTCList* list = viewport ? viewport->GetCurrentList() : nullptr;
    if (!list || !frame)
        return;
    // The frame may be taller or wider than the texture (Display.Height and Width are
    // properties of the cartridge): only what fits is converted.
    const i32 rows = std::clamp(height, 0, TEXTURE_SIZE);
    const i32 columns = std::clamp(width, 0, TEXTURE_SIZE);
    for (i32 y = 0; y < rows; ++y)
    {
        const u8* in = frame + static_cast<size_t>(y) * static_cast<size_t>(width);
        u16* out = g_staging + y * TEXTURE_SIZE;
        for (i32 x = 0; x < columns; ++x)
            out[x] = m_palette16[in[x]];
    }
    list->TextureUpdate(m_gameTexture, TEXTURE_SIZE, TEXTURE_SIZE, g_staging);
}

void Visualization::Render(const PRTSpriteQuad* quad, PRTCList* list, PRTViewport*)
{
    if (!quad || !list)
        return;
    list->Texture(2, 0, m_gameTexture);
    list->TextureFilterMode(m_gameTexture, 0, 0);
    list->AlphaBlend(2, 1, 0, 0, 0, 0);
    list->SpriteList(quad, kSpriteFormat, 1, 0);
    list->TextureFilterMode(m_gameTexture, 1, 1);
}

void Visualization::Release()
{
    ReleaseTexture(m_gameTexture);
    ReleaseTexture(m_background);
    m_backgroundWidth = 0;
    m_backgroundHeight = 0;
}

void Visualization::LoadIniSection(const PConfigFile& config)
{
    u32 section = 0;
    if (!config.FindSection(GetName(), &section))
        return;
    PString value;
    if (config.GetValue(section, "name", value))
        m_displayName = value;
    if (config.GetValue(section, "background", value) && !value.IsEmpty())
    {
        m_backgroundName = value;
        m_hasBackground = 1;
    }
    ReadSettings(config, section);
}

void Visualization::LoadGameSettings(const char* text)
{
    if (!text)
        return;
    PConfigFile config;
    u32 section = 0;
    if (config.Parse(text, "//", " \t,") && config.FindSection("GAME CROP", &section))
        config.GetInts(section, 0, m_gameCrop, 4);
    ReadGameSettings(config);
}

void Visualization::ResetTimer()
{
    m_timerFrame = g_engineCore ? g_engineCore->GetFrameCount() : 0;
    m_seconds = 0.0f;
}

void Visualization::UpdateTimer()
{
    const u32 now = g_engineCore ? g_engineCore->GetFrameCount() : 0;
    m_seconds = static_cast<f32>(now - m_timerFrame) * 0.016666668f;
}
