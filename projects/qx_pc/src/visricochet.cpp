// The bouncing picture.
#include "visricochet.h"

#include "prtclist.h"
#include "visdraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Moves one additive sprite in a straight line and reverses it at the screen edges. Start picks
// the position and a unit direction; each Render tests the edges, moves, dims what is already on
// the screen, then adds the sprite, so older positions fade into a trail.
constexpr u8 kFade = 0x48;
constexpr u8 kShade = 0xC4;

// A bounce can carry the sprite a step past the top or left edge; the screen quad's unsigned
// coordinates must not wrap round to the far side.
u16 ScreenCoordinate(i32 value)
{
    return static_cast<u16>(std::clamp(value, 0, 0xFFFF));
}
} // namespace

void RicochetVisualization::Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1)
{
    Visualization::Start(frameWidth, frameHeight, x0, y0, x1, y1);
    m_speed = 2.0f;
    // Both screen sides must exceed SPRITE_SIZE: at 640 x 480 the factors are 308 and 148.
    m_x = static_cast<f32>(ScreenWidth() - SPRITE_SIZE) * visdraw::UnitRandom();
    m_y = static_cast<f32>(ScreenHeight() - SPRITE_SIZE) * visdraw::UnitRandom();
    m_dx = visdraw::UnitRandom();
    m_dy = visdraw::UnitRandom();
    const f32 length = std::sqrt(m_dx * m_dx + m_dy * m_dy);
    // Unit length makes the speed the same in all directions: (0.3, 0.4) becomes (0.6, 0.8), a
    // move of 1.2 and 1.6 pixels. A zero vector is left alone, as dividing would give NaN.
    if (length > 0.0f)
    {
        m_dx /= length;
        m_dy /= length;
    }
    visdraw::SetClearFlags(2);
}

void RicochetVisualization::Render(const PRTSpriteQuad* quad, PRTCList* list, PRTViewport*)
{
    if (!quad || !list)
        return;
    const f32 width = static_cast<f32>(ScreenWidth()), height = static_cast<f32>(ScreenHeight());
    if (m_x <= 0.0f || m_x + SPRITE_SIZE >= width)
        m_dx = -m_dx;
    if (m_y <= 0.0f || m_y + SPRITE_SIZE >= height)
        m_dy = -m_dy;
    m_x += m_dx * m_speed;
    m_y += m_dy * m_speed;

    m_sprite = *quad;
    std::memset(m_sprite.colour, kShade, sizeof m_sprite.colour);
    const i32 left = static_cast<i32>(m_x), top = static_cast<i32>(m_y);
    m_sprite.x0 = ScreenCoordinate(left);
    m_sprite.y0 = ScreenCoordinate(top);
    m_sprite.x1 = ScreenCoordinate(left + SPRITE_SIZE);
    m_sprite.y1 = ScreenCoordinate(top + SPRITE_SIZE);

    visdraw::WorldIdentity(list);
    // Must come before the sprite, or the new picture would be dimmed too. At 72 / 255 a channel
    // of 200 falls to about 56, then 16.
    DrawFade(list, kFade);
    list->Texture(2, 0, m_gameTexture);
    visdraw::PointFilter(list, m_gameTexture);
    visdraw::SetBlend(list, visdraw::BLEND_ONE, visdraw::BLEND_ONE);
    visdraw::Sprites(list, &m_sprite);
    visdraw::LinearFilter(list, m_gameTexture);
    visdraw::SetBlend(list, visdraw::BLEND_ONE, visdraw::BLEND_ZERO);
}

void RicochetVisualization::Release()
{
    // Start set these flags to 2 outside this object, so they must be set again here.
    visdraw::SetClearFlags(3);
    Visualization::Release();
}
