// The tile widget: one cell of the shared grid texture drawn in the middle of its box.
#include "prtwidgettile.h"

#include "prtclist.h"
#include "prtresource.h"
#include "prttexture.h"
#include "prtvertex.h"
#include "prtviewport.h"

// Draws one square cell out of a texture that tile widgets share through the global style.
// SetTileTexture works out the grid from the texture's size, and Draw turns a widget's cell number
// into a column and a row of that grid. Until a grid has been set with at least one column, only
// the plain box appears.
PRTTileWidget::PRTTileWidget()
{
    m_reveal = 0;
}

void PRTTileWidget::Init(i32 x, i32 y, i32 width, i32 height, u32 cell)
{
    PRTWidget::Init(x, y, width, height, nullptr, 0, 1);
    m_cell = cell;
}

void PRTTileWidget::SetTileTexture(u32 textureHandle, i32 cellSize)
{
    PRTResource* resource = g_textureManager ? g_textureManager->Get(textureHandle) : nullptr;
    const auto* texture = dynamic_cast<PRTTexture*>(resource);
    // A handle that leads to no texture, or a cell size of zero or less, leaves the former grid in
    // place.
    if (!texture || cellSize <= 0)
        return;
    PRTWidgetStyle& s = g_widgetStyle;
    s.tileTexture = textureHandle;
    s.tileSize = cellSize;
    // The texture gives its size as a power of two: a log2 width of 8 with cells of 32 makes 256 /
    // 32, or 8 columns.
    s.tileColumns = static_cast<i32>(1u << texture->GetLog2Width()) / cellSize;
    s.tileRows = static_cast<i32>(1u << texture->GetLog2Height()) / cellSize;
}

void PRTTileWidget::Draw(PRTViewport* viewport, const PRTWidgetRect* parent)
{
    PRTWidget::Draw(viewport, parent);
    const PRTWidgetStyle& s = g_widgetStyle;
    PRTCList* list = viewport ? viewport->GetCurrentList() : nullptr;
    // The column test also guards the division and remainder below.
    if (!parent || !m_visible || !list || s.tileColumns <= 0 || s.tileSize <= 0)
        return;
    const i32 size = s.tileSize;
    // Cells count along a row first: with 8 columns, cell 10 is column 2 of row 1.
    const i32 column = static_cast<i32>(m_cell % static_cast<u32>(s.tileColumns));
    const i32 row = static_cast<i32>(m_cell / static_cast<u32>(s.tileColumns));
    // The cell keeps its own size whatever the box measures; in a box 64 wide a cell of 32 starts
    // 16 in.
    const i32 x = m_x + (m_width - size) / 2 + parent->x;
    const i32 y = m_y + (m_height - size) / 2 + parent->y;
    m_quad.x0 = static_cast<u16>(x);
    m_quad.y0 = static_cast<u16>(y + size);
    m_quad.u0 = static_cast<u16>((column + 1) * size);
    m_quad.v0 = static_cast<u16>((row + 1) * size);
    m_quad.x1 = static_cast<u16>(x + size);
    m_quad.y1 = static_cast<u16>(y);
    m_quad.u1 = static_cast<u16>(column * size);
    m_quad.v1 = static_cast<u16>(row * size);
    m_quad.colour[0] = m_quad.colour[1] = m_quad.colour[2] = 64;
    m_quad.colour[3] = 128;
    list->Texture(1, s.tileTexture, 0);
    list->AlphaBlend(0, 1, 0, 1, 0, 1);
    list->SpriteList(&m_quad, RTVERTEX_SPRITE_RU, 1, 0);
}
