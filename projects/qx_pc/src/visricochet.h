// RICOCHET: the picture as a large sprite bouncing off the screen's edges, leaving a trail.
#pragma once

#include "visualizations.h"

class RicochetVisualization : public Visualization
{
public:
    // (int)(256 x 1.3)
    static constexpr i32 SPRITE_SIZE = 332;

    // Places the sprite at random and sends it off in a random direction.
    void Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1) override;
    void Render(const PRTSpriteQuad* quad, PRTCList* list, PRTViewport* viewport) override;
    const char* GetName() const override { return "RICOCHET"; }
    void Release() override;

    f32 GetX() const { return m_x; }
    f32 GetY() const { return m_y; }
    f32 GetDirectionX() const { return m_dx; }
    f32 GetDirectionY() const { return m_dy; }

private:
    f32 m_speed = 2.0f;
    f32 m_x = 0.0f;
    f32 m_y = 0.0f;
    f32 m_dx = 0.0f;
    f32 m_dy = 0.0f;
    PRTSpriteQuad m_sprite = {};
};
