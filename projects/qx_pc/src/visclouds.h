// CLOUDS: the colour-keyed picture between scrolling layers of a cloud texture, two behind it
// and one in front.
#pragma once

#include "prtprimitivebatcher.h"
#include "pstring.h"
#include "vistransparent.h"

class CloudsVisualization : public TransparentVisualization
{
public:
    static constexpr u32 LAYER_COUNT = 3;
    static constexpr f32 WRAP = 256.0f;

    struct Layer
    {
        f32 velocity[2];
        f32 position[2];
        i32 texelWidth;
        i32 texelHeight;
        PRTSpriteQuad quad;
    };

    CloudsVisualization();
    ~CloudsVisualization() override;

    // "texture": the cloud texture's name.
    void ReadSettings(const PConfigFile& config, u32 section) override;
    // Loads the cloud texture and puts the layers back at their first places.
    void Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1) override;
    void Render(const PRTSpriteQuad* quad, PRTCList* list, PRTViewport* viewport) override;
    // Gives back the cloud texture; the game texture stays until the next start.
    void Release() override;
    const char* GetName() const override { return "CLOUDS"; }

    const Layer& GetLayer(u32 index) const { return m_layers[index]; }
    u32 GetCloudTexture() const { return m_cloudTexture; }

protected:
    // Moves each layer one frame on, wrapping at 256 texels, and draws it.
    void Animate(Layer* layers, PRTCList* list, u32 count);

private:
    void ReleaseCloudTexture();

    PString m_textureName;
    u32 m_cloudTexture = 0;
    Layer m_layers[LAYER_COUNT];
};
