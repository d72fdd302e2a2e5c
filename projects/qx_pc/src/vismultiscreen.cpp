// The four collapsing screens.
#include "vismultiscreen.h"

#include "prand.h"
#include "prtclist.h"
#include "prtenginecore.h"
#include "visdraw.h"

namespace
{
f32 RandomSeconds(u32 range)
{
    // Whole seconds from 0 to range - 1; range must not be 0.
    return static_cast<f32>(visdraw::Random() % range);
}
} // namespace

void MultiscreenVisualization::Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1,
                                     i32 y1)
{
    Visualization::Start(frameWidth, frameHeight, x0, y0, x1, y1);
    PSeedRand(g_engineCore ? g_engineCore->GetFrameCount() : 0);
    for (u32 i = 0; i < SCREENS; ++i)
    {
        m_scale[i] = 1.0f;
        // Each screen first collapses some 5 to 14 seconds in, at its own time.
        m_eventTime[i] = RandomSeconds(10) + 5.0f;
    }
}

// An open screen waits for its event time, drops to 0.9 and then loses 0.1 a frame without looking
// at the clock. Once closed it waits again, then opens fully in one step.
void MultiscreenVisualization::Step(u32 screen)
{
    f32& s = m_scale[screen];
    f32& e = m_eventTime[screen];
    if (s > 0.0f && s < 1.0f)
    {
        s -= 0.1f;
        if (s <= 0.0f)
        {
            // Exactly 0 marks the closed state, and the rounding left by repeated subtraction is
            // dropped.
            s = 0.0f;
            e = m_seconds + RandomSeconds(3);
        }
    }
    else if (m_seconds > e)
    {
        if (s < 1.0f)
        {
            s = 1.0f;
            e = m_seconds + RandomSeconds(30);
        }
        else
            s = 0.9f;
    }
}

void MultiscreenVisualization::Render(const PRTSpriteQuad* quad, PRTCList* list, PRTViewport*)
{
    if (!quad || !list)
        return;
    const i32 l = quad->x0, t = quad->y0, r = quad->x1, b = quad->y1;
    for (u32 i = 0; i < SCREENS; ++i)
    {
        Step(i);
        const i32 column = static_cast<i32>(i % 2), row = static_cast<i32>(i / 2);
        // Halves the picture and keeps its margin l around each half. With l = 20 and r = 620 the
        // columns run from 36 to 306 and from 346 to 620 - 20 + 16 = 616.
        const i32 left = r * column / 2 + l + 16, right = r * (column + 1) / 2 - l + 16;
        const i32 top = b * row / 2 + t + 16, bottom = b * (row + 1) / 2 - t + 16;
        const i32 middle = top + (bottom - top) / 2;
        // The screen shrinks about its middle line: 200 high at scale 0.9 gives a half of 90, and
        // at 0 both edges meet.
        const f32 half = static_cast<f32>((bottom - top) / 2) * m_scale[i];
        PRTSpriteQuad& sprite = m_sprites[i];
        // Everything but the corners comes from the picture quad, so each copy shows the same
        // picture.
        sprite = *quad;
        sprite.x0 = static_cast<u16>(left);
        sprite.x1 = static_cast<u16>(right);
        sprite.y0 = static_cast<u16>(static_cast<i32>(static_cast<f32>(middle) - half));
        sprite.y1 = static_cast<u16>(static_cast<i32>(static_cast<f32>(middle) + half));
    }
    visdraw::WorldIdentity(list);
    list->Texture(2, 0, m_gameTexture);
    visdraw::PointFilter(list, m_gameTexture);
    visdraw::SetBlend(list, visdraw::BLEND_ONE, visdraw::BLEND_ZERO);
    visdraw::Sprites(list, m_sprites, SCREENS);
    visdraw::LinearFilter(list, m_gameTexture);
}
