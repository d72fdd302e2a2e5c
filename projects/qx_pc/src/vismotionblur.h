// MOTION BLUR: the picture drawn half-transparent over the fading earlier frames, so that
// moving things leave a trail.
#pragma once

#include "visualizations.h"

class MotionBlurVisualization : public Visualization
{
public:
    void Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1) override;
    // The picture quad tinted. The first frame after start draws nothing visible.
    void Render(const PRTSpriteQuad* quad, PRTCList* list, PRTViewport* viewport) override;
    void Release() override;
    const char* GetName() const override { return "MOTION BLUR"; }

private:
    bool m_firstFrame = true;
    // The tinted copy of the picture quad, kept for the list to draw.
    PRTSpriteQuad m_picture = {};
};
