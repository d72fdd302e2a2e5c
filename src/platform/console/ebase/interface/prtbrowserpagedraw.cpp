// Laying a manual page out through the fonts' shared text layout and recording its background,
// pictures and rules; scrolling and the link rectangles under a point.
#include "prtbrowserpage.h"

#include "prtclist.h"
#include "prtvertex.h"
#include "prtviewport.h"

#include <algorithm>

namespace
{
u32 ColourWord(u8 r, u8 g, u8 b, u8 a)
{
    return static_cast<u32>(r) | static_cast<u32>(g) << 8 | static_cast<u32>(b) << 16 |
           static_cast<u32>(a) << 24;
}
} // namespace

u8 PRTBrowserPage::PixelSize(u8 size)
{
    static constexpr u8 kPixels[] = {8, 10, 12, 14, 18, 24, 32};
    return size >= 1 && size <= 7 ? kPixels[size - 1] : 18;
}

void PRTBrowserPage::Draw(PRTViewport* viewport, const PRTFontRect& rect, i32 margin, bool relayout)
{
    if (viewport == nullptr)
        return;
    m_list = viewport->GetCurrentList();
    if (m_list == nullptr)
        return;
    m_quadCount = 0;
    g_textLayout.indentOn = 1;
    DrawBackground(rect, margin);
    if (!relayout)
    {
        DrawImages(rect);
        DrawRules(rect);
    }
    else if (m_fontSlots && m_fontSets)
        LayOut(rect);
    g_textLayout.wrap.active = 0;
}

void PRTBrowserPage::DrawBackground(const PRTFontRect& rect, i32 margin)
{
    const u8* c = m_background;
    PRTDrawRect(rect.x - margin, rect.y - margin, rect.width + 2 * margin, rect.height + 2 * margin,
                ColourWord(c[0], c[1], c[2], c[3]), 0, &m_quads[0], m_list, false);
    m_quadCount = 1;
}

void PRTBrowserPage::DrawImages(const PRTFontRect& rect)
{
    for (PRTPageImage& image : m_images)
    {
        i32 x = image.x;
        i32 y = image.y;
        DrawImage(x, y, image, rect);
    }
}

void PRTBrowserPage::DrawRules(const PRTFontRect& rect)
{
    for (PRTPageRule& rule : m_rules)
    {
        i32 y = rule.y;
        DrawRule(rule, y, rect);
    }
}

void PRTBrowserPage::DrawRule(PRTPageRule& rule, i32& y, const PRTFontRect& rect)
{
    if (m_quadCount >= QUAD_COUNT)
        return;
    rule.y = y;
    if (y < rect.height && y + 3 >= 1)
        PRTDrawRect(rect.x + rule.xOffset, rect.y + y, rect.width, 3,
                    ColourWord(rule.red, rule.green, rule.blue, 255), 0, &m_quads[m_quadCount++],
                    m_list, false);
    y += 3;
}

bool PRTBrowserPage::DrawImage(i32& x, i32& y, PRTPageImage& image, const PRTFontRect& rect)
{
    if (!image.loaded)
        return false;
    const i32 w = image.drawnWidth;
    const i32 h = image.drawnHeight;
    const i32 entryX = x;
    const i32 entryY = y;
    image.x = x;
    image.y = y;
    if (y < rect.height && y + h > 0)
    {
        i32 top = y, visible = h, v0 = h, v1 = 1;
        if (y < 1)
        {
            top = 0;
            visible = h + y;
            v1 = -y;
        }
        if (top + visible > rect.height)
        {
            visible = rect.height - top;
            v0 = v1 + visible;
        }
        PRTSpriteQuad& q = image.quad;
        q.x0 = static_cast<u16>(rect.x + x);
        q.y0 = static_cast<u16>(rect.y + top);
        q.x1 = static_cast<u16>(rect.x + x + w);
        q.y1 = static_cast<u16>(rect.y + top + visible);
        q.u0 = 1;
        q.v0 = static_cast<u16>(v0);
        q.u1 = static_cast<u16>(w);
        q.v1 = static_cast<u16>(v1);
        q.colour[0] = q.colour[1] = q.colour[2] = q.colour[3] = 255;
        m_list->AlphaBlend(2, 1, 0, 0, 0, 0);
        m_list->Texture(1, image.textureHandle, 0);
        m_list->SpriteList(&q, RTVERTEX_SPRITE_RU, 1, 0);
    }
    x += w;
    u8 keep = 0;
    bool sameLine = true;
    switch (image.alignment)
    {
    case RTPAGE_IMAGE_TOP:
        break;
    case RTPAGE_IMAGE_BOTTOM:
        y += h;
        sameLine = false;
        break;
    case RTPAGE_IMAGE_MIDDLE:
        y += h / 2;
        sameLine = false;
        break;
    default:
        keep = 1;
        break;
    }
    PRTFont::SetWrapBox({entryX, entryY, w + 2, h + 2}, keep, 1);
    return sameLine;
}

void PRTBrowserPage::LayOut(const PRTFontRect& rect)
{
    i32 penX = 0;
    i32 penY = -m_scroll;
    i32 lastAscent = 0;
    // The page starts a line of its own, whatever text was laid out before it. Carrying on the
    // line left open (by the page's own last layout too) would put the first line's text over a
    // picture instead of beside it and give that line the old line's step, so the page would
    // move when it is laid out again after a scroll.
    g_textLayout.atLineStart = 1;
    g_textLayout.tallestStep = 0;
    const PRTFontSet& set = m_fontSets[0];
    for (PRTPageRun& run : m_runs)
    {
        if (run.kind == RTPAGE_RUN_RULE && run.index < m_rules.size())
            DrawRule(m_rules[run.index], penY, rect);
        else if (run.kind == RTPAGE_RUN_IMAGE && run.index < m_images.size() &&
                 m_images[run.index].loaded)
        {
            PRTPageImage& image = m_images[run.index];
            const bool centred = run.style.alignment == RTSTYLE_ALIGN_CENTRE;
            if (centred)
                penX = (rect.width - image.drawnWidth) / 2;
            i32 x = penX;
            i32 y = penY - lastAscent;
            const bool sameLine = DrawImage(x, y, image, rect);
            penY = sameLine && !centred ? y + lastAscent : y;
        }
        const PRTTextStyle& style = run.style;
        const u8 slot = style.variant < 4 ? set.slots[style.variant] : FONT_SLOTS;
        PRTFont* font = slot < FONT_SLOTS ? m_fontSlots[slot] : nullptr;
        if (run.text == nullptr || font == nullptr)
            continue;
        font->m_style.size = PixelSize(style.size);
        font->m_style.spacing = style.spacing;
        font->m_style.alignment = style.alignment;
        font->m_style.flags = style.flags;
        font->m_style.red = style.red;
        font->m_style.green = style.green;
        font->m_style.blue = style.blue;
        // Taken at the run's own size: before the size is set it would be the size the font was
        // left with, from an earlier run or the last layout, so a picture after this run would
        // sit elsewhere on the first layout than after a scroll.
        lastAscent = font->GetAscent();
        g_textLayout.indentX = style.indent;
        g_textLayout.indentOn = 1;
        penX = std::max<i32>(penX, style.indent);
        if (run.link)
        {
            run.link->hits.count = 0;
            font->Layout(run.text, penX, penY, &run.link->hits);
        }
        else
            font->Layout(run.text, penX, penY, nullptr);
    }
    if (m_height == 0)
        m_height = m_scroll + penY;
    PRTFont::FlushLines();
}

void PRTBrowserPage::ScrollUp()
{
    if (m_height <= m_viewHeight - 100)
        return;
    m_scroll = std::max(m_scroll - 30, -50);
}

void PRTBrowserPage::ScrollDown()
{
    if (m_height <= m_viewHeight - 100)
        return;
    m_scroll = std::min(m_scroll + 30, m_height - m_viewHeight / 2);
}

const PRTPageLink* PRTBrowserPage::FindLink(i32 x, i32 y) const
{
    for (const PRTPageRun& run : m_runs)
    {
        if (!run.link)
            continue;
        const PRTFontHitRects& hits = run.link->hits;
        for (u8 i = 0; i < hits.count && i < PRTFontHitRects::MAX; ++i)
        {
            const PRTFontRect& r = hits.rects[i];
            if (x > r.x && x < r.x + r.width && y > r.y && y < r.y + r.height)
                return run.link.get();
        }
    }
    return nullptr;
}

bool PRTBrowserPage::LinkAt(i16 x, i16 y, PString& target) const
{
    const PRTPageLink* link = FindLink(x, y);
    if (link == nullptr)
        return false;
    target = link->target;
    return true;
}

bool PRTBrowserPage::IsOverLink(i16 x, i16 y) const
{
    return FindLink(x, y) != nullptr;
}
