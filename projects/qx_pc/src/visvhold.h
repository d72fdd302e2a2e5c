// VHOLD: now and then the picture rolls down through itself, like a television that lost its
// vertical hold.
#pragma once

#include "visualizations.h"

class VholdVisualization : public Visualization
{
public:
    // Draws the picture quad with its window moved down by the roll offset; starts, moves or
    // ends the roll.
    void Render(const PRTSpriteQuad* quad, PRTCList* list, PRTViewport* viewport) override;
    const char* GetName() const override { return "VHOLD"; }

    i32 GetRollOffset() const { return m_rollOffset; }

private:
    i32 m_rollOffset = 0;
    i32 m_rollStep = 4;
    // One roll in this many frames on average.
    i32 m_chance = 500;
    PRTSpriteQuad m_picture = {};
};
