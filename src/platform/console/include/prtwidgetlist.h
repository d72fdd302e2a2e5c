// A vertical list of selectable entries, moved with two input buttons.
#pragma once

#include "parray.h"
#include "prtwidget.h"

class PRTListWidget : public PRTWidget
{
public:
    enum : u8
    {
        ITEM_DISABLED = 1,
        ITEM_CHECKED = 2
    };

    struct Item
    {
        u32 id = 0;
        u8 flags = 0;
        PString text;
        u8 colour[3] = {};
        PRTFont* font = nullptr;
        u32 spare = 0;
    };

    PRTListWidget();

    // False for a null text or an id already present; a null font is the widget's.
    bool AddItem(u32 id, const char* text, const u8* colour, PRTFont* font);
    bool AddItemTextColour(u32 id, const char* text, PRTFont* font);
    void Clear();
    Item* FindItem(u32 id, u32& index);
    void EnableItem(u32 id, u8 on);
    void CheckItem(u32 id, u8 on);
    bool SelectItem(u32 id);
    static void SetKeys(u32 upButton, u32 downButton);

    // Skips disabled items; up and down move with wrap, at most one full turn.
    void HandleInput(PRTInputManager* input) override;
    void Draw(PRTViewport* viewport, const PRTWidgetRect* parent) override;

    u32 GetSelection() const { return m_selection; }
    u32 ItemCount() const { return m_items.Count(); }
    const Item& GetItem(u32 index) const { return m_items[index]; }
    void SetItemSpacing(u16 spacing) { m_itemSpacing = spacing; }

private:
    // The next enabled index from `from` in the direction, or `from` after a full turn.
    u32 NextEnabled(u32 from, i32 direction) const;
    bool IsEnabled(u32 index) const { return !(m_items[index].flags & ITEM_DISABLED); }

    u32 m_selection = 0;
    u16 m_nextItemY = 0;
    u16 m_itemSpacing = 0;
    u8 m_selectColour[3] = {};
    u8 m_disabledColour[3] = {};
    PArray<Item> m_items;
};
