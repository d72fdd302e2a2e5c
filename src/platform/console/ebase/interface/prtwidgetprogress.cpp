// The progress bar: a captioned box with a bar and its fill below the caption.
#include "prtwidgetprogress.h"

#include "prtclist.h"
#include "prtviewport.h"

#include <algorithm>

// Shows a caption with a translucent bar below it and a denser fill over that. Create sets the
// layout flags before the caption because SetText reads them while it measures, sizes and places
// the box. SetText also fixes the bar's height on the screen, which Draw uses later.
PRTProgressBar::PRTProgressBar()
{
    m_reveal = 0;
}

void PRTProgressBar::Create(const char* caption, u8 centreVertically, u8 centreHorizontally, u8 fit)
{
    PRTWidget::Init(0, 0, 0, 0, g_widgetStyle.defaultFont, 0, 1);
    m_centreVertically = centreVertically;
    m_centreHorizontally = centreHorizontally;
    m_fit = fit;
    SetText(caption);
}

void PRTProgressBar::SetText(const char* caption)
{
    m_drawn = {};
    if (m_font)
    {
        m_fullText = caption;
        i32 width = 0, height = 0;
        m_font->Measure(m_fullText.CStr(), width, height);
        if (m_fit)
        {
            // The caption gets a border on both sides and 10 more; the bar's width is the other
            // lower limit.
            m_width = std::max({m_width, width + 2 * m_border + 10, m_barWidth + m_border});
            m_height = std::max(m_height, height + 2 * m_border);
        }
        if (m_centreHorizontally)
            m_x = (g_widgetStyle.screenWidth - m_width) / 2;
        if (m_centreVertically)
            m_y = (g_widgetStyle.screenHeight - m_height) / 2;
    }
    // Taken before the height is extended. With m_y 100, height 60, border 10 and bar height 20,
    // the bar starts at 170 and the box ends at 200.
    m_barY = m_y + m_height + m_border;
    m_height += m_barHeight + 2 * m_border;
}

void PRTProgressBar::Draw(PRTViewport* viewport, const PRTWidgetRect* parent)
{
    PRTWidget::Draw(viewport, parent);
    PRTCList* list = viewport ? viewport->GetCurrentList() : nullptr;
    if (!parent || !m_visible || !list)
        return;
    const u8* c = m_textColour;
    PRTDrawRect(m_x + (m_width - m_barWidth) / 2 + parent->x, parent->y + m_barY, m_barWidth,
                m_barHeight, PRTWidgetColour(c[0], c[1], c[2], 32), 0, &m_barQuad, list, false);
    // A maximum of zero gives an empty fill instead of a division by zero. Because the fill is
    // centred, it grows both ways: 25 of 100 on a bar of 200 is 50 wide.
    const i32 fill = m_maximum != 0.0f ? static_cast<i32>(m_value / m_maximum * m_barWidth) : 0;
    PRTDrawRect(m_x + (m_width - fill) / 2 + parent->x, parent->y + m_barY, fill, m_barHeight,
                PRTWidgetColour(c[0], c[1], c[2], 96), 0, &m_fillQuad, list, false);
}
