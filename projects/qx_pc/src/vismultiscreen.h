// MULTISCREEN: four copies of the picture in a 2 x 2 grid; each now and then collapses to a
// line and opens again.
#pragma once

#include "visualizations.h"

class MultiscreenVisualization : public Visualization
{
public:
    static constexpr u32 SCREENS = 4;

    // Seeds the random numbers with the engine's frame count and opens every screen.
    void Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1) override;
    void Render(const PRTSpriteQuad* quad, PRTCList* list, PRTViewport* viewport) override;
    const char* GetName() const override { return "MULTISCREEN"; }

    // 1 open, 0 closed, in between collapsing.
    f32 GetScale(u32 screen) const { return m_scale[screen]; }
    // The mode clock's seconds at which the screen next changes.
    f32 GetEventTime(u32 screen) const { return m_eventTime[screen]; }
    const PRTSpriteQuad* GetSprites() const { return m_sprites; }

private:
    // Collapses, closes or reopens one screen as the clock says.
    void Step(u32 screen);

    f32 m_scale[SCREENS] = {1.0f, 1.0f, 1.0f, 1.0f};
    f32 m_eventTime[SCREENS] = {};
    PRTSpriteQuad m_sprites[SCREENS] = {};
};
