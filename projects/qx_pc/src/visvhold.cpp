// The rolling picture.
#include "visvhold.h"

#include "prtclist.h"
#include "visdraw.h"

void VholdVisualization::Render(const PRTSpriteQuad* quad, PRTCList* list, PRTViewport*)
{
    if (!quad || !list)
        return;
    // The picture quad holds the window's bottom row in its first texel corner and its top in
    // the second; the texture repeats, so a window past its bottom wraps round to the top.
    m_picture = *quad;
    m_picture.v0 = static_cast<u16>(m_frameHeight + m_rollOffset);
    m_picture.v1 = static_cast<u16>(m_rollOffset);
    if (m_rollOffset < 1)
    {
        if (visdraw::Random() % static_cast<u32>(m_chance) == 0)
            m_rollOffset = 1;
    }
    else if (m_rollOffset > TEXTURE_SIZE)
        m_rollOffset = 0;
    else
        m_rollOffset += m_rollStep;

    visdraw::WorldIdentity(list);
    list->Texture(2, 0, m_gameTexture);
    visdraw::PointFilter(list, m_gameTexture);
    visdraw::SetBlend(list, visdraw::BLEND_ONE, visdraw::BLEND_ZERO);
    visdraw::Sprites(list, &m_picture);
    visdraw::LinearFilter(list, m_gameTexture);
}
