// The television's screen.
#include "tvstatic.h"

#include "prandom.h"
#include "prtresource.h"
#include "prtshader.h"
#include "prttexture.h"
#include "prtvertex.h"

TvStatic::~TvStatic()
{
    // The shader outlives the room: it must not keep pointers to textures that go with it.
    if (PRTTexture** unit = ScreenUnit())
        *unit = m_original;
    for (PRTTexture*& texture : m_noise)
    {
        if (texture != nullptr && g_textureManager != nullptr)
            g_textureManager->Release(texture->handle);
        texture = nullptr;
    }
}

PRTTexture** TvStatic::ScreenUnit() const
{
    if (m_material == nullptr || m_material->stages == nullptr || m_material->stageCount == 0)
        return nullptr;
    return &m_material->stages[0].units[0].texture;
}

bool TvStatic::Init(PRTShader* material)
{
    m_material = material;
    if (material == nullptr)
        return true;
    if (PRTTexture** unit = ScreenUnit())
        m_original = *unit;
    for (PRTTexture*& texture : m_noise)
    {
        texture = PRTTexture::CreateTexture(RTTEXT_R5G6B5, 1, NOISE_SIZE, NOISE_SIZE, true);
        if (texture == nullptr || texture->m_pixels == nullptr)
            continue;
        // A grey level from 0 to 31 per texel, in the texture's own 5-6-5 layout: the upload
        // takes 16-bit pixels as the texture's format.
        auto* texels = reinterpret_cast<u16*>(texture->m_pixels);
        for (u32 i = 0; i < NOISE_SIZE * NOISE_SIZE; ++i)
            texels[i] = NoiseTexel(RandomInt() & 31);
        texture->LoadFile(nullptr);
    }
    m_counter = 0;
    m_state = STATE_NOISE;
    return true;
}

i32 TvStatic::Update()
{
    PRTTexture** unit = ScreenUnit();
    if ((m_state & STATE_NOISE) == 0 || unit == nullptr)
        return 0;
    ++m_counter;
    *unit = m_noise[m_counter % NOISE_TEXTURES];
    return 0;
}

void TvStatic::ShowCartridgePicture(u32 pictureHandle)
{
    PRTTexture** unit = ScreenUnit();
    if (unit == nullptr)
        return;
    PRTResource* picture =
        g_textureManager != nullptr ? g_textureManager->Get(pictureHandle) : nullptr;
    *unit = dynamic_cast<PRTTexture*>(picture);
    m_state = (m_state & ~STATE_NOISE) | STATE_PICTURE;
}
