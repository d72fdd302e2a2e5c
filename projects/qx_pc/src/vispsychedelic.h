// PSYCHEDELIC: the picture multiplied by a small, slowly changing colour field made of
// nine drifting sine waves.
#pragma once

#include "visualizations.h"

class PsychedelicVisualization : public Visualization
{
public:
    static constexpr i32 GRID = 16;
    static constexpr u32 WAVES = 9;

    PsychedelicVisualization();
    ~PsychedelicVisualization() override;

    // Draws new phases and speeds and remakes the colour texture.
    void Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1) override;
    // Moves the field on and uploads it, then draws the picture and multiplies it by the field.
    void Render(const PRTSpriteQuad* quad, PRTCList* list, PRTViewport* viewport) override;
    void Release() override;
    const char* GetName() const override { return "PSYCHEDELIC"; }

    PRTTexture* GetColourTexture() const { return m_colourTexture; }
    // GRID x GRID texels, A8R8G8B8, rows first.
    const u32* GetPixels() const { return m_pixels; }

private:
    void ReleaseColourTexture();

    f32 m_phase[WAVES] = {};
    f32 m_phaseSpeed[WAVES] = {};
    f32 m_coefficient[WAVES] = {};
    f32 m_coordinate[GRID] = {};
    // Three values a cell, each moving at most a step a frame.
    f32 m_colour[GRID * GRID * 3] = {};
    u32 m_pixels[GRID * GRID] = {};
    PRTTexture* m_colourTexture = nullptr;
    PRTSpriteQuad m_field = {};
};
