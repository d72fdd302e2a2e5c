// The trailing picture.
#include "vismotionblur.h"

#include "prtclist.h"
#include "visdraw.h"

#include <cstring>

namespace
{
constexpr u8 kFade = 0xC0;
constexpr u8 kTrail[4] = {0x90, 0x90, 0x90, 0x80};
} // namespace

void MotionBlurVisualization::Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1)
{
    Visualization::Start(frameWidth, frameHeight, x0, y0, x1, y1);
    m_firstFrame = true;
    // The trail is made of earlier frames, so they must not be cleared.
    visdraw::SetClearFlags(2);
}

void MotionBlurVisualization::Render(const PRTSpriteQuad* quad, PRTCList* list, PRTViewport*)
{
    if (!quad || !list)
        return;
    m_picture = *quad;
    if (m_firstFrame)
    {
        // ZERO/ONE blending leaves the target as it was, whatever the sprite holds.
        std::memset(m_picture.colour, 0, sizeof m_picture.colour);
        visdraw::WorldIdentity(list);
        visdraw::SetBlend(list, visdraw::BLEND_ZERO, visdraw::BLEND_ONE);
        visdraw::Sprites(list, &m_picture);
        m_firstFrame = false;
        return;
    }
    std::memcpy(m_picture.colour, kTrail, sizeof kTrail);
    visdraw::WorldIdentity(list);
    // Fades before the new picture is drawn, so only the older ones are dimmed.
    DrawFade(list, kFade);
    list->Texture(2, 0, m_gameTexture);
    visdraw::PointFilter(list, m_gameTexture);
    // Adds the tinted picture in full to the earlier frames weighted by its alpha; ONE/ZERO would
    // wipe out the trail.
    visdraw::SetBlend(list, visdraw::BLEND_ONE, visdraw::BLEND_SRC_ALPHA);
    visdraw::Sprites(list, &m_picture);
    // Puts the texture's filter back for its next user.
    visdraw::LinearFilter(list, m_gameTexture);
    visdraw::SetBlend(list, visdraw::BLEND_ONE, visdraw::BLEND_ZERO);
}

void MotionBlurVisualization::Release()
{
    visdraw::SetClearFlags(3);
    Visualization::Release();
}
