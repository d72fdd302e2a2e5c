// The list widget: items measured as they are added, a selection moved by two buttons.
#include "prtwidgetlist.h"

#include "prtinputmanager.h"

#include <algorithm>
#include <cstring>

// Keeps a column of text items with unique ids and one selected index. Adding an item measures its
// text and enlarges the box to hold it, so Init has to come first: it supplies the fallback font
// and would otherwise overwrite the grown size. HandleInput moves the selection past disabled
// items, and Draw picks an item's colour from its state. The two buttons live in the shared style,
// so lists have them in common.
PRTListWidget::PRTListWidget()
{
    m_border = 40;
    m_nextItemY = static_cast<u16>(m_border);
    std::memcpy(m_selectColour, g_widgetStyle.selectColour, 3);
    std::memcpy(m_disabledColour, g_widgetStyle.disabledColour, 3);
}

// A mask of 0 switches that direction off, since HandleInput tests the mask before using it.
void PRTListWidget::SetKeys(u32 upButton, u32 downButton)
{
    g_widgetStyle.listUp = upButton;
    g_widgetStyle.listDown = downButton;
}

// The index is written only on a hit; on a miss the caller's value stays as it was.
PRTListWidget::Item* PRTListWidget::FindItem(u32 id, u32& index)
{
    for (u32 i = 0; i < m_items.Count(); ++i)
    {
        if (m_items[i].id == id)
        {
            index = i;
            return &m_items[i];
        }
    }
    return nullptr;
}

bool PRTListWidget::AddItem(u32 id, const char* text, const u8* colour, PRTFont* font)
{
    u32 index = 0;
    if (!text || FindItem(id, index))
        return false;
    Item item;
    item.id = id;
    item.text = text;
    // Without a colour the item keeps the one its type starts with.
    if (colour)
        std::memcpy(item.colour, colour, 3);
    item.font = font ? font : m_font;
    i32 width = 0, height = 0;
    if (item.font)
    {
        item.font->m_style.flags = 0;
        item.font->Measure(text, width, height);
    }
    m_width = std::max(m_width, width + 2 * m_border + 10);
    // The running bottom edge starts at the border of 40. With items 20 high and a spacing of 5,
    // the first moves it to 61 and the second to 87; the first item gets no spacing before it.
    m_nextItemY =
        static_cast<u16>(m_nextItemY + height + 1 + (m_items.Count() > 0 ? m_itemSpacing : 0));
    m_height = std::max<i32>(m_height, m_nextItemY);
    m_items.Append(item);
    return true;
}

bool PRTListWidget::AddItemTextColour(u32 id, const char* text, PRTFont* font)
{
    // The text colour is copied into the item, so a later SetTextColor leaves it unchanged.
    return AddItem(id, text, m_textColour, font);
}

void PRTListWidget::Clear()
{
    // The box keeps the width and height it has grown to; only the items, the selection and the
    // running edge start over.
    m_items.Resize(0, false);
    m_selection = 0;
    m_nextItemY = static_cast<u16>(m_border);
}

void PRTListWidget::EnableItem(u32 id, u8 on)
{
    u32 index = 0;
    if (Item* item = FindItem(id, index))
        item->flags =
            static_cast<u8>(on ? item->flags & ~ITEM_DISABLED : item->flags | ITEM_DISABLED);
}

void PRTListWidget::CheckItem(u32 id, u8 on)
{
    u32 index = 0;
    if (Item* item = FindItem(id, index))
        item->flags =
            static_cast<u8>(on ? item->flags | ITEM_CHECKED : item->flags & ~ITEM_CHECKED);
}

bool PRTListWidget::SelectItem(u32 id)
{
    u32 index = 0;
    if (!FindItem(id, index))
        return false;
    // A disabled item can be selected here; the next HandleInput moves on from it.
    m_selection = index;
    return true;
}

u32 PRTListWidget::NextEnabled(u32 from, i32 direction) const
{
    const u32 count = m_items.Count();
    u32 at = from;
    // Wraps at both ends: of 4 items, 3 steps down to 0 and 0 steps up to 3. The last step comes
    // back to the start, so with no item enabled the answer is the index passed in.
    for (u32 step = 0; step < count; ++step)
    {
        at = direction > 0 ? (at + 1) % count : (at == 0 ? count - 1 : at - 1);
        if (IsEnabled(at))
            return at;
    }
    return from;
}

void PRTListWidget::HandleInput(PRTInputManager* input)
{
    const u32 count = m_items.Count();
    if (count == 0)
        return;
    // The selection is repaired before the input is looked at, so it is valid even when input is
    // null.
    if (m_selection >= count)
        m_selection = 0;
    if (!IsEnabled(m_selection))
        m_selection = NextEnabled(m_selection, 1);
    if (!input)
        return;
    const u32 pressed = input->GetPressed(0);
    if (g_widgetStyle.listUp && (pressed & g_widgetStyle.listUp))
        m_selection = NextEnabled(m_selection, -1);
    if (g_widgetStyle.listDown && (pressed & g_widgetStyle.listDown))
        m_selection = NextEnabled(m_selection, 1);
}

void PRTListWidget::Draw(PRTViewport* viewport, const PRTWidgetRect* parent)
{
    // The base goes first: it draws the box under the items and brings m_revealState up to date
    // for the test below.
    PRTWidget::Draw(viewport, parent);
    if (!parent || !m_visible || m_revealState != REVEAL_SHOWN)
        return;
    i32 x = parent->x;
    i32 y = parent->y;
    for (u32 i = 0; i < m_items.Count(); ++i)
    {
        const Item& item = m_items[i];
        if (!item.font)
            continue;
        // Disabled wins over selected, and selected wins over the item's own colour.
        const u8* colour = !IsEnabled(i)      ? m_disabledColour
                           : i == m_selection ? m_selectColour
                                              : item.colour;
        item.font->m_style.flags = 0;
        g_textLayout.indentOn = 0;
        item.font->m_style.red = colour[0];
        item.font->m_style.green = colour[1];
        item.font->m_style.blue = colour[2];
        item.font->Printf(x, y, "%s\n", item.text.CStr());
        y += m_itemSpacing;
    }
}
