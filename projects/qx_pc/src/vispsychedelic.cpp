// The colour field over the picture.
#include "vispsychedelic.h"

#include "prtclist.h"
#include "prtresource.h"
#include "prttexture.h"
#include "prtvertex.h"
#include "visdraw.h"

#include <cmath>
#include <cstring>

namespace
{
// Multiplies the picture by a small colour grid that changes slowly. Start draws random phases and
// speeds and sets the grid to white; each Render advances the nine phases, turns them into
// coefficients, eases the grid values towards the new mix and uploads the texels. The picture is
// drawn first as it is, then the grid is stretched over the same quad with a multiplying blend.
constexpr f32 kTwoPi = 6.28319f;
constexpr f32 kLargestStep = 0.05f;
constexpr f32 kAmplitude = 0.7f;

f32 Within(f32 value, f32 low, f32 high)
{
    return value < low ? low : (value > high ? high : value);
}

u8 Inverted(f32 value)
{
    // The clamp is needed because the mix can leave 0..1. A value of 0 or less gives 255, which
    // leaves the picture's channel unchanged; 0.5 gives 255 - 127 = 128.
    return static_cast<u8>(255 - static_cast<i32>(Within(value, 0.0f, 1.0f) * 255.0f));
}
} // namespace

PsychedelicVisualization::PsychedelicVisualization()
{
    // Spreads the cells evenly over -1.5..1.5 in steps of 0.2: k = 0 gives -1.5 and k = 15 gives
    // 1.5.
    for (i32 k = 0; k < GRID; ++k)
        m_coordinate[k] = static_cast<f32>(k) * 3.0f / static_cast<f32>(GRID - 1) - 1.5f;
}

PsychedelicVisualization::~PsychedelicVisualization()
{
    ReleaseColourTexture();
}

void PsychedelicVisualization::ReleaseColourTexture()
{
    if (m_colourTexture && g_textureManager)
        g_textureManager->Release(m_colourTexture->handle);
    m_colourTexture = nullptr;
}

void PsychedelicVisualization::Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1,
                                     i32 y1)
{
    Visualization::Start(frameWidth, frameHeight, x0, y0, x1, y1);
    std::memset(m_colour, 0, sizeof m_colour);
    // This also sets the alpha bytes, which Render never writes.
    std::memset(m_pixels, 0xFF, sizeof m_pixels);
    for (u32 k = 0; k < WAVES; ++k)
    {
        m_phase[k] = visdraw::UnitRandom() * 2.0f * 3.1415925f;
        m_phaseSpeed[k] = (0.05f - 0.0001f) * visdraw::UnitRandom() + 0.0001f;
    }
    ReleaseColourTexture();
    m_colourTexture = PRTTexture::CreateTexture(RTTEXT_A8R8G8B8, 1, GRID, GRID, true);
    if (m_colourTexture)
        m_colourTexture->LoadFile(nullptr);
}

void PsychedelicVisualization::Render(const PRTSpriteQuad* quad, PRTCList* list, PRTViewport*)
{
    if (!list)
        return;
    for (u32 k = 0; k < WAVES; ++k)
    {
        m_phase[k] += m_phaseSpeed[k];
        // Keeping the phase small preserves the precision of small speeds.
        if (m_phase[k] > kTwoPi)
            m_phase[k] -= kTwoPi;
        m_coefficient[k] = std::sin(m_phase[k]) * kAmplitude;
    }
    const f32* c = m_coefficient;
    for (i32 i = 0; i < GRID; ++i)
    {
        for (i32 j = 0; j < GRID; ++j)
        {
            const f32 a = m_coordinate[i], b = m_coordinate[j];
            f32* value = m_colour + 3 * (i * GRID + j);
            u8* texel = reinterpret_cast<u8*>(m_pixels + i * GRID + j);
            for (int n = 0; n < 3; ++n)
            {
                // Each channel has its own three waves: a slope along i, a slope along j and a
                // saddle. At cell (0, 0) a and b are -1.5, so the third weight is 1 - 2.25 =
                // -1.25.
                const f32 wanted =
                    (c[3 * n] * a + c[3 * n + 1] * b + c[3 * n + 2] * (1 - a * b)) * 0.9f;
                value[n] = Within(wanted, value[n] - kLargestStep, value[n] + kLargestStep);
                // Bytes 0, 1 and 2 are blue, green and red; alpha stays opaque.
                texel[n] = Inverted(value[n]);
            }
        }
    }
    list->TextureUpdate(m_colourTexture, GRID, GRID, m_pixels);
    // The field has already moved on by here, so it keeps changing in frames without a quad.
    if (!quad)
        return;
    visdraw::WorldIdentity(list);
    list->Texture(2, 0, m_gameTexture);
    visdraw::PointFilter(list, m_gameTexture);
    visdraw::SetBlend(list, visdraw::BLEND_ONE, visdraw::BLEND_ZERO);
    visdraw::Sprites(list, quad);
    visdraw::LinearFilter(list, m_gameTexture);
    list->Texture(2, 0, m_colourTexture);
    // Zero times the source plus the destination times the source colour: white texels keep the
    // picture, darker ones tint it.
    visdraw::SetBlend(list, visdraw::BLEND_ZERO, visdraw::BLEND_SRC_COLOUR);
    m_field = *quad;
    m_field.u0 = 1;
    m_field.v0 = 1;
    m_field.u1 = GRID;
    m_field.v1 = GRID;
    visdraw::Sprites(list, &m_field);
}

void PsychedelicVisualization::Release()
{
    ReleaseColourTexture();
    Visualization::Release();
}
