// The grid modes WHIRL, TILT and BUNGEE.
#include "visgrid.h"

#include "prtclist.h"
#include "prtviewport.h"
#include "vissettings.h"

#include <cmath>

namespace
{
// A little under true pi, so the limits and phases built on it are approximate in the last digits.
constexpr f32 kPi = 3.1415925f;
constexpr u8 kFade = 0x60;

// A value of vis.ini in the units kept, when the key is there.
void ReadScaled(const PConfigFile& config, u32 section, const char* key, f32 scale, f32& out)
{
    // Only a value that was read is scaled. Defaults are already in the kept units, and scaling
    // them as well would shrink them whenever the key is absent.
    if (vissettings::ReadFloat(config, section, key, out))
        out *= scale;
}
} // namespace

// Fills in what never changes: corners, normal and colour bytes. z stays 0 from the member
// initialiser, and the texture coordinates wait for Start, which knows the display window.
GridVisualization::GridVisualization()
{
    // The corner order is shared with the uv table in Start, which is matched by index; reorder
    // both together or the picture is mirrored or twisted.
    const f32 corners[4][2] = {{50, 50}, {-50, 50}, {50, -50}, {-50, -50}};
    for (int i = 0; i < 4; ++i)
    {
        visdraw::QuadVertex& v = m_quad[i];
        v.x = corners[i][0];
        v.y = corners[i][1];
        v.nz = 1.0f;
        for (u8& c : v.colour)
            c = 0x80;
    }
}

void GridVisualization::Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1)
{
    Visualization::Start(frameWidth, frameHeight, x0, y0, x1, y1);
    // The window is drawn in by one on each side before the division, so a window from 0 to 256
    // gives 1/256 to 255/256 and stays inside its own edges.
    const f32 left = static_cast<f32>(x0 + 1) / 256.0f, right = static_cast<f32>(x1 - 1) / 256.0f;
    const f32 top = static_cast<f32>(y0 + 1) / 256.0f, bottom = static_cast<f32>(y1 - 1) / 256.0f;
    // The corner at +x shows the window's left edge: the camera looks down with -y up.
    const f32 uv[4][2] = {{left, bottom}, {right, bottom}, {left, top}, {right, top}};
    for (int i = 0; i < 4; ++i)
    {
        m_quad[i].u = uv[i][0];
        m_quad[i].v = uv[i][1];
    }
    // Each frame builds on the last, so the picture has to survive between frames. Release sets
    // the flags to 3 again.
    visdraw::SetClearFlags(2);
}

// The early return comes before Animate, so a mode does not move on in a frame that is not drawn.
// Depth testing and ONE/ZERO blending are set again at the end for whatever is recorded next.
void GridVisualization::Render(const PRTSpriteQuad*, PRTCList* list, PRTViewport* viewport)
{
    if (!viewport || !list)
        return;
    PMatrix view, world;
    Animate(view, world);
    visdraw::View(viewport, view);
    list->LoadMat(world.m, 1);
    visdraw::Depth(list, false);
    visdraw::Lighting(list, false);
    visdraw::Texturing(list, false);
    // The fade has to precede the quad: it dims the earlier frames only, and without it the
    // ONE/ONE sums below would pile up towards white.
    DrawFade(list, kFade);
    list->Texture(2, 0, m_gameTexture);
    visdraw::SetBlend(list, visdraw::BLEND_ONE, visdraw::BLEND_ONE);
    list->Quad(m_quad);
    visdraw::SetBlend(list, visdraw::BLEND_ONE, visdraw::BLEND_ZERO);
    visdraw::Depth(list, true);
}

void GridVisualization::Release()
{
    visdraw::SetClearFlags(3);
    Visualization::Release();
}

void WhirlVisualization::ReadSettings(const PConfigFile& config, u32 section)
{
    ReadScaled(config, section, "minSpeed", 0.1f, m_minSpeed);
    ReadScaled(config, section, "maxSpeed", 0.1f, m_maxSpeed);
    vissettings::ReadInt(config, section, "maxTime", m_maxTime);
    // Limits apply after scaling, so they are in radians a frame: a minSpeed of 0.5 in the
    // settings is kept as 0.05.
    m_minSpeed = vissettings::Limit(m_minSpeed, 0.0f, 1.0f);
    m_maxSpeed = vissettings::Limit(m_maxSpeed, 0.0f, 1.0f);
    // Animate divides by this, so it must not be zero.
    if (m_maxTime < 1)
        m_maxTime = 1;
}

// The angle is used before it is advanced, so the first frame is unturned. The step is added per
// frame, while the ramp follows the clock: with the defaults, 30 seconds give a ramp of 0.5 and a
// step of 0.01 + 0.04 x 0.5 = 0.03.
void WhirlVisualization::Animate(PMatrix& view, PMatrix& world)
{
    view.LookAt(PVec3{0, 0, 150}, PVec3{0, 0, 0}, PVec3{0, -1, 0});
    world.SetRotationZ(m_angle);
    const f32 ramp = vissettings::Limit(m_seconds / static_cast<f32>(m_maxTime), 0.0f, 1.0f);
    m_angle += m_minSpeed + (m_maxSpeed - m_minSpeed) * ramp;
}

void TiltVisualization::ReadSettings(const PConfigFile& config, u32 section)
{
    // Ranges are given in degrees and kept in radians: 45 becomes about 0.785. The limit of a
    // quarter turn stops the quad at edge-on, so its back never shows.
    ReadScaled(config, section, "xRange", kPi / 180.0f, m_xRange);
    ReadScaled(config, section, "yRange", kPi / 180.0f, m_yRange);
    ReadScaled(config, section, "speed", 0.1f, m_speed);
    m_xRange = vissettings::Limit(m_xRange, 0.0f, kPi / 2.0f);
    m_yRange = vissettings::Limit(m_yRange, 0.0f, kPi / 2.0f);
    m_speed = vissettings::Limit(m_speed, 0.0f, 1.0f);
    // Drawn last because NextSpeed uses the limited m_speed.
    m_xSpeed = NextSpeed();
    m_ySpeed = NextSpeed();
}

// Gives 0.1 to m_speed + 0.1. The constant part keeps both axes moving even when the speed setting
// is 0.
f32 TiltVisualization::NextSpeed() const
{
    return visdraw::UnitRandom() * m_speed + 0.1f;
}

// A speed of 0.1 moves the angle by 0.001 a frame, so 0.8 radians take about 800 frames. On
// passing the range the angle is put back on it and gets a fresh random speed of the opposite
// sign; with a range of 0 it simply stays at 0.
void TiltVisualization::Swing(f32& angle, f32& speed, f32 range) const
{
    angle += speed * 0.01f;
    if (angle > range)
    {
        angle = range;
        speed = -NextSpeed();
    }
    else if (angle < -range)
    {
        angle = -range;
        speed = NextSpeed();
    }
}

void TiltVisualization::Animate(PMatrix& view, PMatrix& world)
{
    view.LookAt(PVec3{0, 0, 140}, PVec3{0, 0, 0}, PVec3{0, -1, 0});
    world.SetRotationX(m_xAngle);
    world.RotateY(m_yAngle);
    Swing(m_xAngle, m_xSpeed, m_xRange);
    Swing(m_yAngle, m_ySpeed, m_yRange);
}

void BungeeVisualization::ReadSettings(const PConfigFile& config, u32 section)
{
    vissettings::ReadFloat(config, section, "minHeight", m_minHeight);
    vissettings::ReadFloat(config, section, "maxHeight", m_maxHeight);
    vissettings::ReadFloat(config, section, "minFrequency", m_minFrequency);
    vissettings::ReadFloat(config, section, "maxFrequency", m_maxFrequency);
    // Left without a limit, as Distance copes with zero, negative and NaN times itself.
    vissettings::ReadFloat(config, section, "maxTime", m_maxTime);
    m_minHeight = vissettings::Limit(m_minHeight, 0.0f, 1000.0f);
    m_maxHeight = vissettings::Limit(m_maxHeight, 0.0f, 1000.0f);
    m_minFrequency = vissettings::Limit(m_minFrequency, 0.0f, 10.0f);
    m_maxFrequency = vissettings::Limit(m_maxFrequency, 0.0f, 10.0f);
}

// The frequency itself grows with t. With the defaults it is held at 0.1 for the first 24 seconds,
// is 0.5 at 120 and reaches 1 at 240. The sine term plus one runs from 0 to 2 and is 1 at t = 0,
// where the distance is 220 + 80 + 10 = 310.
f32 BungeeVisualization::Distance(f32 t) const
{
    // No ramp time (zero, negative or NaN from vis.ini) bounces at the top frequency at once;
    // a ramp too short to divide by (infinity times a zero frequency) starts at the lowest.
    f32 frequency = m_maxTime > 0.0f ? t / m_maxTime * m_maxFrequency : m_maxFrequency;
    // The negated test also catches NaN, which a plain "less than" would let through into the
    // sine.
    if (!(frequency >= m_minFrequency))
        frequency = m_minFrequency;
    // Tested last, so the maximum wins if the settings have the two the wrong way round.
    if (frequency > m_maxFrequency)
        frequency = m_maxFrequency;
    return (m_maxHeight - m_minHeight) * (std::sin(kPi * frequency * t + kPi) + 1.0f) +
           m_minHeight + 10.0f;
}

void BungeeVisualization::Animate(PMatrix& view, PMatrix& world)
{
    view.LookAt(PVec3{0, 0, Distance(m_seconds)}, PVec3{0, 0, 0}, PVec3{0, -1, 0});
    world.SetIdentity();
}
