// A widget that shows one cell of the shared tile grid texture (the message box's buttons).
#pragma once

#include "prtwidget.h"

class PRTTileWidget : public PRTWidget
{
public:
    PRTTileWidget();

    void Init(i32 x, i32 y, i32 width, i32 height, u32 cell);
    void Draw(PRTViewport* viewport, const PRTWidgetRect* parent) override;
    // Takes the grid when the texture exists: its cells are `cellSize` pixels square.
    static void SetTileTexture(u32 textureHandle, i32 cellSize);

    u32 GetCell() const { return m_cell; }
    const PRTSpriteQuad& GetQuad() const { return m_quad; }

private:
    u32 m_cell = 0;
    PRTSpriteQuad m_quad = {};
};
