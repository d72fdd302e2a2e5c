// The message box: fitted to its word-wrapped text and centred on the screen.
#include "prtmessagebox.h"

#include "prtwidgettile.h"

#include <algorithm>
#include <new>

// The wrap flag is set again before each draw because it lives in the font object, which is held
// by pointer.
void PRTMessageBox::Draw(PRTViewport* viewport, const PRTWidgetRect* parent)
{
    if (m_font)
        m_font->m_style.flags = RTFONT_WORDWRAP;
    PRTWidget::Draw(viewport, parent);
}

// A null text keeps the present one and its reveal state, but the box can still be refitted. New
// text restarts the reveal from nothing shown.
void PRTMessageBox::SetText(const char* text, u8 resize)
{
    if (m_font)
        m_font->m_style.flags = RTFONT_WORDWRAP;
    if (text)
    {
        m_fullText = text;
        m_shownText = "";
        m_revealState = REVEAL_START;
    }
    if (resize)
        FitToText();
    ComputeInnerRect();
}

// Measures the full text, not the part revealed so far, so the box keeps its height during the
// reveal. A text 60 high with a border of 8 gives 76, and on a screen 480 high the top is at 202.
void PRTMessageBox::FitToText()
{
    ComputeInnerRect();
    if (!m_font)
        return;
    m_font->m_layoutX = m_inner.x;
    m_font->m_layoutY = m_inner.y;
    m_font->m_layoutWidth = m_inner.width;
    m_font->m_layoutHeight = m_inner.height;
    i32 width = 0, height = 0;
    m_font->Measure(m_fullText.CStr(), width, height);
    m_height = height + 2 * m_border;
    m_y = (g_widgetStyle.screenHeight - m_height) / 2;
}

// SetText must run before the buttons are placed, since their y is the fitted height. With width
// 200 and tiles of 32, one button stands at x 84, two at 34 and 134. Other button counts give
// none.
void PRTMessageBox::Create(const char* text, i32 width, i32 buttons, PRTFont* font)
{
    width = std::max(width, 2 * m_border);
    Init(0, 0, width, 2 * m_border, font, 1, 1);
    m_x = (g_widgetStyle.screenWidth - width) / 2;
    ComputeInnerRect();
    SetText(text, 1);
    const i32 size = g_widgetStyle.tileSize;
    const struct
    {
        u32 cell;
        i32 x;
    } one[] = {{CELL_YES, (width - size) / 2}},
      two[] = {{CELL_YES, (width / 2 - size) / 2}, {CELL_NO, (width / 2 - size) / 2 + width / 2}};
    const auto* cells = buttons == 1 ? one : buttons == 2 ? two : nullptr;
    const i32 count = cells ? buttons : 0;
    const i32 y = m_height;
    for (i32 i = 0; i < count; ++i)
    {
        auto* button = new (std::nothrow) PRTTileWidget;
        if (!button)
            return;
        button->Init(cells[i].x, y, size, size, cells[i].cell);
        AddChild(button, 1);
    }
}
