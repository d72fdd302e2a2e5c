// The cloud layers of CLOUDS.
#include "visclouds.h"

#include "pconfigfile.h"
#include "prtclist.h"
#include "prtresource.h"
#include "visdraw.h"

#include <cstring>

namespace
{
// Draws a picture with scrolling cloud layers behind and in front of it. ReadSettings stores the
// texture name, Start loads that texture and sets the layers from LAYER_STARTS, and Render records
// the layers around the picture. Animate moves a layer as it draws it, so the scroll speed follows
// the number of Render calls and not elapsed time.
struct LayerStart
{
    f32 velocity[2];
    f32 position[2];
    u8 alpha;
};
// Two layers behind the picture, then the one in front.
constexpr LayerStart LAYER_STARTS[CloudsVisualization::LAYER_COUNT] = {
    {{0.5f, 0.2f}, {10.0f, 10.0f}, 0xFF},
    {{0.3f, -0.2f}, {20.0f, 20.0f}, 0x80},
    {{0.3f, -0.2f}, {30.0f, 30.0f}, 0xFF},
};
constexpr i32 LAYER_TEXELS = 256;

f32 Wrap(f32 value)
{
    if (value > CloudsVisualization::WRAP)
        return value - CloudsVisualization::WRAP;
    if (value < 0.0f)
        return value + CloudsVisualization::WRAP;
    return value;
}
} // namespace

CloudsVisualization::CloudsVisualization()
{
    for (Layer& layer : m_layers)
    {
        layer = {};
        // Start sets only colour[3], so the other components keep this 0x80.
        std::memset(layer.quad.colour, 0x80, sizeof layer.quad.colour);
    }
}

CloudsVisualization::~CloudsVisualization()
{
    ReleaseCloudTexture();
}

void CloudsVisualization::ReadSettings(const PConfigFile& config, u32 section)
{
    PString value;
    if (config.GetValue(section, "texture", value))
        m_textureName = value;
}

void CloudsVisualization::ReleaseCloudTexture()
{
    if (m_cloudTexture != 0 && g_textureManager)
        g_textureManager->Release(m_cloudTexture);
    // A zero handle makes repeated calls harmless, as when the destructor follows Release.
    m_cloudTexture = 0;
}

void CloudsVisualization::Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1)
{
    TransparentVisualization::Start(frameWidth, frameHeight, x0, y0, x1, y1);
    // A second Start would otherwise overwrite the old handle without giving it back.
    ReleaseCloudTexture();
    if (g_textureManager && !m_textureName.IsEmpty())
        m_cloudTexture = g_textureManager->LoadByName(m_textureName.CStr());
    for (u32 i = 0; i < LAYER_COUNT; ++i)
    {
        Layer& layer = m_layers[i];
        const LayerStart& start = LAYER_STARTS[i];
        std::memcpy(layer.velocity, start.velocity, sizeof layer.velocity);
        std::memcpy(layer.position, start.position, sizeof layer.position);
        layer.texelWidth = LAYER_TEXELS;
        layer.texelHeight = LAYER_TEXELS;
        layer.quad.x0 = 0;
        layer.quad.y0 = 0;
        layer.quad.x1 = static_cast<u16>(ScreenWidth());
        layer.quad.y1 = static_cast<u16>(ScreenHeight());
        layer.quad.colour[3] = start.alpha;
    }
}

void CloudsVisualization::Animate(Layer* layers, PRTCList* list, u32 count)
{
    visdraw::WorldIdentity(list);
    list->Texture(1, m_cloudTexture, 0);
    visdraw::SetBlend(list, visdraw::BLEND_ONE, visdraw::BLEND_ONE);
    for (u32 i = 0; i < count; ++i)
    {
        Layer& layer = layers[i];
        for (int axis = 0; axis < 2; ++axis)
            layer.position[axis] = Wrap(layer.position[axis] + layer.velocity[axis]);
        // The cast drops the fraction: from 20.0 at 0.3 a frame, u0 is still 20 after three frames
        // and 21 after the fourth. Wrap has kept the position from going negative, which the
        // unsigned type needs.
        layer.quad.u0 = static_cast<u16>(layer.position[0]);
        layer.quad.v0 = static_cast<u16>(layer.position[1]);
        layer.quad.u1 = static_cast<u16>(layer.position[0] + static_cast<f32>(layer.texelWidth));
        layer.quad.v1 = static_cast<u16>(layer.position[1] + static_cast<f32>(layer.texelHeight));
        visdraw::Sprites(list, &layer.quad);
    }
}

void CloudsVisualization::Render(const PRTSpriteQuad* quad, PRTCList* list, PRTViewport*)
{
    if (!list)
        return;
    Animate(m_layers, list, 2);
    DrawKeyedPicture(quad, list);
    // The offset passes the third layer alone, so no layer moves twice in a frame.
    Animate(m_layers + 2, list, 1);
}

void CloudsVisualization::Release()
{
    ReleaseCloudTexture();
}
