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
#include "visdraw.h"

#include <algorithm>
#include <cstring>

namespace
{
// Turns frames of palette indices into a 16-bit texture and draws it as a quad. SetPalette fills
// the lookup table, UpdateFrame converts a frame through it into the staging picture and uploads
// that to the texture Start made, and Render draws the texture. Screen size and staging picture
// are shared by all modes, so a new frame overwrites the last one whichever mode converted it.
i32 g_screenWidth = 640;
i32 g_screenHeight = 480;
u16 g_staging[Visualization::TEXTURE_SIZE * Visualization::TEXTURE_SIZE];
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
    // Cleared through the reference, so Start, Release and the destructor can follow one another
    // without releasing a handle twice.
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
        // Texels a smaller frame never covers stay 0, black with a clear alpha bit, instead of
        // showing an earlier picture.
        std::memset(g_staging, 0, sizeof g_staging);
        if (m_gameTexture)
            m_gameTexture->LoadFile(nullptr);
    }
    ReleaseTexture(m_background);
    if (m_hasBackground && g_textureManager)
    {
        // The cast gives null if the manager creates another kind of resource, and the background
        // is then left out.
        m_background = dynamic_cast<PRTTexture*>(g_textureManager->Create());
        if (m_background)
        {
            m_background->LoadFile(m_backgroundName.CStr());
            // The texture gives its size as a power of two: 8 means 256 texels.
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
        // Keeps the top five bits of each channel and sets the alpha bit, so a new palette undoes
        // any colour key cleared in this table.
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
        // Source rows lie width bytes apart, staging rows 256 pixels apart. With a width of 300,
        // row 1 is read from byte 300 and its last 44 pixels are skipped.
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
    visdraw::PointFilter(list, m_gameTexture);
    visdraw::SetBlend(list, visdraw::BLEND_ONE, visdraw::BLEND_ZERO);
    visdraw::Sprites(list, quad);
    visdraw::LinearFilter(list, m_gameTexture);
}

void Visualization::Release()
{
    // The background's name and flag stay, so a later Start can load it again.
    ReleaseTexture(m_gameTexture);
    ReleaseTexture(m_background);
    m_backgroundWidth = 0;
    m_backgroundHeight = 0;
}

void Visualization::LoadIniSection(const PConfigFile& config)
{
    u32 section = 0;
    // Without a section ReadSettings is not called either, so the mode keeps its present values.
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
    // Called even when parsing fails or there is no crop section, so an override can still reset
    // its own tables.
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
    // Unsigned subtraction stays right when the frame counter wraps: from 0xFFFFFFFE to 4 is 6
    // frames, about 0.1 seconds. 90 frames give 1.5.
    m_seconds = static_cast<f32>(now - m_timerFrame) * 0.016666668f;
}

void Visualization::DrawFade(PRTCList* list, u8 a)
{
    if (!list)
        return;
    m_fadeQuad.x0 = 0;
    m_fadeQuad.y0 = 0;
    m_fadeQuad.x1 = static_cast<u16>(g_screenWidth);
    m_fadeQuad.y1 = static_cast<u16>(g_screenHeight);
    m_fadeQuad.u0 = 0;
    m_fadeQuad.v0 = 0;
    m_fadeQuad.u1 = static_cast<u16>(m_backgroundWidth);
    m_fadeQuad.v1 = static_cast<u16>(m_backgroundHeight);
    std::memset(m_fadeQuad.colour, a, sizeof m_fadeQuad.colour);
    // Without texturing the quad's colour alone is the multiplier. Texturing is switched on again
    // below for later draws, but the multiplying blend stays set, so callers choose their own
    // next.
    visdraw::Texturing(list, false);
    visdraw::SetBlend(list, visdraw::BLEND_ZERO, visdraw::BLEND_SRC_COLOUR);
    visdraw::Sprites(list, &m_fadeQuad);
    visdraw::Texturing(list, true);
}

i32 Visualization::FindColour(u8 b, u8 g, u8 r, i32 first, i32 tolerance, const u32* colours)
{
    if (first < 0)
        first = 0;
    if (!colours)
        return first < 256 ? first : -1;
    auto within = [tolerance](u32 channel, u8 wanted)
    {
        // Computed as signed integers, so the range cannot wrap: a wanted 2 with tolerance 4
        // accepts 0 to 6. Tolerance 0 demands an exact match.
        const i32 low = std::max(0, wanted - tolerance);
        const i32 high = std::min(255, wanted + tolerance);
        return static_cast<i32>(channel) >= low && static_cast<i32>(channel) <= high;
    };
    for (i32 i = first; i < 256; ++i)
    {
        const u32 c = colours[i];
        if (within(c & 0xFF, b) && within((c >> 8) & 0xFF, g) && within((c >> 16) & 0xFF, r))
            return i;
    }
    return -1;
}
