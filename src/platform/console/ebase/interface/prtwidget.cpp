// The widget base: box, frame, text and children, and the grow-then-type reveal.
#include "prtwidget.h"

#include "prtclist.h"
#include "prtvertex.h"
#include "prtviewport.h"

#include <algorithm>
#include <cstring>

// Draws a tree of boxes, starting from a root placed against the screen. A widget copies its
// colours and frame width from the shared style when it is built, and Init then gives it a place,
// a size and a font. Draw settles the position, takes the reveal one step further or shows the box
// whole, and lays down background, frame and text in that order. Children follow only once the
// reveal state says the box is fully shown.
PRTWidgetStyle g_widgetStyle;

// Red lands in the lowest byte and alpha in the highest, so (1, 2, 3, 4) gives 0x04030201.
// Widening to u32 comes before the shift because a promoted int would overflow for an alpha of 128
// or more.
u32 PRTWidgetColour(u8 r, u8 g, u8 b, u8 a)
{
    return static_cast<u32>(r) | static_cast<u32>(g) << 8 | static_cast<u32>(b) << 16 |
           static_cast<u32>(a) << 24;
}

PRTWidget::PRTWidget()
{
    // The style is copied, so a later change to g_widgetStyle does not reach colours or frame
    // width of widgets that already exist.
    const PRTWidgetStyle& s = g_widgetStyle;
    m_frameWidth = s.frameWidth;
    std::memcpy(m_textColour, s.textColour, 3);
    std::memcpy(m_backgroundColour, s.windowColour, 4);
    std::memcpy(m_frameColour, s.frameColour, 4);
}

PRTWidget::~PRTWidget()
{
    // Children handed to AddChild go down with their parent, so a child belongs in one parent's
    // list only.
    m_children.DeleteAll();
}

void PRTWidget::Init(i32 x, i32 y, i32 width, i32 height, PRTFont* font, u8 centred, u8 visible)
{
    SetRect(x, y, width, height);
    m_centred = centred;
    m_visible = visible;
    m_font = font ? font : g_widgetStyle.defaultFont;
}

void PRTWidget::SetRect(i32 x, i32 y, i32 width, i32 height)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
}

void PRTWidget::SetText(const char* text)
{
    m_fullText = text;
}

void PRTWidget::SetTextColor(u8 r, u8 g, u8 b)
{
    m_textColour[0] = r;
    m_textColour[1] = g;
    m_textColour[2] = b;
}

void PRTWidget::SetFrameColor(u8 r, u8 g, u8 b, u8 a)
{
    m_frameColour[0] = r;
    m_frameColour[1] = g;
    m_frameColour[2] = b;
    m_frameColour[3] = a;
}

void PRTWidget::SetVisible(u8 visible)
{
    m_visible = visible;
    // The reveal restarts on hiding as well as on showing; Draw returns early while hidden, so the
    // restart is acted on at the next visible draw.
    m_revealState = REVEAL_START;
}

void PRTWidget::AddChild(PRTWidget* child, u8 grow)
{
    if (!child)
        return;
    m_children.Append(child);
    // Growth only extends the right and bottom edges: a child at x 20 that is 100 wide, with a
    // border of 8, needs a width of 128. The child's size is read now, so it has to be set before
    // this call.
    if (grow)
    {
        m_width = std::max(m_width, child->m_x + child->m_width + m_border);
        m_height = std::max(m_height, child->m_y + child->m_height + m_border);
    }
}

// Insets the box by the border on four sides and answers what the two borders take from one
// dimension, for example 16 for a border of 8.
i32 PRTWidget::ComputeInnerRect()
{
    m_inner = {m_x + m_border, m_y + m_border, m_width - 2 * m_border, m_height - 2 * m_border};
    return 2 * m_border;
}

void PRTWidget::DrawOnScreen(PRTViewport* viewport)
{
    const PRTWidgetRect screen = {0, 0, g_widgetStyle.screenWidth, g_widgetStyle.screenHeight};
    Draw(viewport, &screen);
}

// One step of the reveal: height first, then width, then text, each phase starting on the call
// after the one before has finished. True comes from a call that finds nothing left to do.
bool PRTWidget::UpdateReveal()
{
    // Half the steps go to each dimension: with 20 steps and a height of 100, k is 10 and the box
    // gains 10 a call. The lower limit of 1 keeps the divisions below from dividing by zero.
    const f32 k = std::max(m_revealSteps / 2, 1);
    bool done = false;
    if (m_grownHeight < m_height)
    {
        m_grownHeight += m_height / k;
        // The grown size may pass the target by a fraction of a step, so the drawn size is capped.
        m_drawn.height = std::min(static_cast<i32>(m_grownHeight), m_height);
    }
    else if (m_grownWidth < m_width)
    {
        m_grownWidth += m_width / k;
        m_drawn.width = std::min(static_cast<i32>(m_grownWidth), m_width);
    }
    else if (m_shownText.Length() < m_fullText.Length())
    {
        // Up to four characters are added a call; the fifth byte stays NUL because strncpy does
        // not terminate a full copy.
        char next[5] = {};
        std::strncpy(next, m_fullText.CStr() + m_shownText.Length(), 4);
        m_shownText.Append(next);
    }
    else
    {
        done = true;
    }
    // Recentred after the size changes, so the box opens from its middle.
    m_drawn.x = m_x + (m_width - m_drawn.width) / 2;
    m_drawn.y = m_y + (m_height - m_drawn.height) / 2;
    return done;
}

void PRTWidget::BuildFrame(const PRTWidgetRect& rect)
{
    const i32 t = m_frameWidth;
    const i32 right = rect.x + rect.width;
    const i32 bottom = rect.y + rect.height;
    // The side strips take the corners and the top and bottom strips stop at the box, so no
    // blended pixel is covered twice. With a box from 10 to 110 across and t of 2, the top runs 10
    // to 110 and the right strip 110 to 112.
    const i32 corners[4][4] = {
        {rect.x, rect.y - t, right, rect.y},
        {right, rect.y - t, right + t, bottom + t},
        {rect.x, bottom, right, bottom + t},
        {rect.x - t, rect.y - t, rect.x, bottom + t},
    };
    for (u32 i = 0; i < 4; ++i)
    {
        PRTSpriteQuad& q = m_frameQuads[i];
        q = PRTSpriteQuad{};
        q.x0 = static_cast<u16>(corners[i][0]);
        q.y0 = static_cast<u16>(corners[i][1]);
        q.x1 = static_cast<u16>(corners[i][2]);
        q.y1 = static_cast<u16>(corners[i][3]);
        std::memcpy(q.colour, m_frameColour, 4);
    }
}

void PRTWidget::Draw(PRTViewport* viewport, const PRTWidgetRect* parent)
{
    if (!parent || !m_visible || !viewport)
        return;
    PRTCList* list = viewport->GetCurrentList();
    if (!list)
        return;
    if (m_centred)
    {
        m_x = (parent->width - m_width) / 2;
        m_y = (parent->height - m_height) / 2;
    }
    if (!m_reveal)
    {
        m_drawn = {m_x, m_y, m_width, m_height};
        m_shownText = m_fullText;
        m_revealState = REVEAL_SHOWN;
    }
    else
    {
        // The start state clears what an earlier reveal left behind, and growing begins within the
        // same draw.
        if (m_revealState == REVEAL_START)
        {
            m_drawn = {};
            m_grownWidth = 0;
            m_grownHeight = 0;
            m_shownText = "";
            m_revealState = REVEAL_GROWING;
        }
        if (m_revealState == REVEAL_GROWING && UpdateReveal())
            m_revealState = REVEAL_SHOWN;
    }

    const PRTWidgetRect shown = {m_drawn.x + parent->x, m_drawn.y + parent->y, m_drawn.width,
                                 m_drawn.height};
    const u8* bg = m_backgroundColour;
    PRTDrawRect(shown.x, shown.y, shown.width, shown.height,
                PRTWidgetColour(bg[0], bg[1], bg[2], bg[3]), 0, &m_backgroundQuad, list, false);
    if (m_frame)
    {
        BuildFrame(shown);
        list->RenderState(0, 1, 5);
        list->AlphaBlend(0, 1, 0, 1, 0, 1);
        list->SpriteList(m_frameQuads, RTVERTEX_SPRITE_RU, 4, 0);
        list->RenderState(0, 0, 5);
    }
    if (m_font)
    {
        ComputeInnerRect();
        g_textLayout.indentOn = 0;
        m_font->m_layoutX = m_inner.x;
        m_font->m_layoutY = m_inner.y;
        m_font->m_layoutWidth = m_inner.width;
        m_font->m_layoutHeight = m_inner.height;
        if (!m_shownText.IsEmpty())
        {
            i32 x = 0;
            i32 y = m_font->GetAscent();
            m_font->m_style.red = m_textColour[0];
            m_font->m_style.green = m_textColour[1];
            m_font->m_style.blue = m_textColour[2];
            m_font->Layout(m_shownText.CStr(), x, y, nullptr);
            PRTFont::FlushLines();
        }
    }
    if (m_revealState == REVEAL_SHOWN)
        for (u32 i = 0; i < m_children.Count(); ++i)
            m_children[i]->Draw(viewport, &m_drawn);
}
