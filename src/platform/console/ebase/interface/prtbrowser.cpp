// The manual browser's state machine, its input and links, and the drawing of its page.
#include "prtbrowser.h"

#include "prtinputmanager.h"
#include "prtviewport.h"

#include <algorithm>
#include <array>

namespace
{
// Next state for the handler's results 0 to 4, by state; results of 5 or more keep the state.
constexpr u32 kNextState[9][5] = {
    {0, 0, 0, 0, 0}, {8, 0, 2, 0, 0}, {8, 2, 3, 0, 0}, {4, 0, 4, 0, 0}, {8, 4, 8, 5, 0},
    {4, 5, 4, 0, 0}, {4, 6, 4, 0, 0}, {4, 7, 4, 0, 0}, {0, 0, 0, 0, 0},
};

constexpr u32 LINK_TEXTS = 8;

// One set of texts shared by all browsers; the constructor calls this so that they exist from then
// on.
std::array<PString, LINK_TEXTS>& LinkTexts()
{
    // Made on first use: nothing with static storage allocates before the memory tracker.
    static std::array<PString, LINK_TEXTS> texts = []
    {
        std::array<PString, LINK_TEXTS> t;
        for (PString& s : t)
            s = "Empty";
        return t;
    }();
    return texts;
}

i16 Clamp16(i32 v, i32 low, i32 high)
{
    return static_cast<i16>(std::clamp(v, low, high));
}
} // namespace

// The first argument is unused. With a cursor m_pageMode is 0, which lets links be followed and
// the cursor be drawn; 1 turns both off.
PRTBrowser::PRTBrowser(u32, bool cursor)
{
    m_pageMode = cursor ? 0 : 1;
    m_parser.SetPage(&m_page);
    m_cursor.x = 320;
    m_cursor.y = 240;
    LinkTexts();
}

PRTBrowser::~PRTBrowser()
{
    FreeFonts();
}

void PRTBrowser::SetLinkText(u32 slot, const PString& text)
{
    if (slot < LINK_TEXTS)
        LinkTexts()[slot] = text;
}

const PString& PRTBrowser::LinkText(u32 slot)
{
    // A slot out of range gives the text of slot 0, so the reference is valid for any number.
    return LinkTexts()[slot < LINK_TEXTS ? slot : 0];
}

void PRTBrowser::SetCursorImage(u32 slot, u32 image)
{
    if (slot < 8)
        m_cursorImages[slot] = image;
}

void PRTBrowser::PageDown()
{
    m_page.ScrollDown();
    m_dirty = 1;
}

// Only records the wish; Update takes it over after running the current state. The limit matches
// the nine rows of kNextState, which the state indexes.
void PRTBrowser::RequestState(u32 state)
{
    if (state < 9)
        m_requestedState = state;
}

// A missing or zero setting falls back to a fixed mask, so the browser can still be left.
u32 PRTBrowser::ExitMask() const
{
    return m_masks[MASK_EXIT] != 0 ? m_masks[MASK_EXIT] : FALLBACK_EXIT_MASK;
}

bool PRTBrowser::Pressed(u32 mask) const
{
    return m_input != nullptr && m_input->WasButtonPressed(0, mask);
}

// Runs the current state once and then picks the next. A pending request wins over the handler's
// result; otherwise the result selects a column of kNextState. In state 4, result 3 leads to state
// 5, while result 1 keeps state 4 and counts the frame.
bool PRTBrowser::Update(PRTViewport* viewport, PRTInputManager* input)
{
    m_viewport = viewport;
    m_input = input;
    if (m_state == 0 || m_state > STATE_CLOSE)
    {
        m_state = m_requestedState = m_startFlag ? STATE_HOME : STATE_IDLE;
        return false;
    }
    const u32 result = RunState();
    if (m_requestedState != m_state)
    {
        m_state = m_requestedState;
        m_frameCounter = 0;
    }
    else if (result >= 5)
    {
    }
    else if (kNextState[m_state][result] != m_state)
    {
        // Both variables change together; if m_requestedState stayed behind, the next Update would
        // take it for a request to go back.
        m_state = m_requestedState = kNextState[m_state][result];
        m_frameCounter = 0;
    }
    else
        ++m_frameCounter;
    return true;
}

// The return value is a column of kNextState, not a success flag. The home state returns 2 even
// when its page could not be opened.
u32 PRTBrowser::RunState()
{
    switch (m_state)
    {
    case STATE_START:
        return 2;
    case STATE_IDLE:
        return 0;
    case STATE_HOME:
        OpenPage(m_home);
        return 2;
    case STATE_BROWSE:
        return Browse();
    case STATE_MENU:
        return Menu();
    case STATE_CLOSE:
        m_page.Clear();
        return 2;
    default: // exit request and held: the host moves the browser on
        return 1;
    }
}

u32 PRTBrowser::Browse()
{
    // Input comes before drawing so that scrolling shows in the same frame. A followed link may
    // raise an exit request here, which then overrides the result returned below.
    HandleInput();
    DrawPage();
    if (m_menuFlag)
    {
        m_menuFlag = 0;
        m_cursor.x = 320;
        m_cursor.y = 100;
        return 3;
    }
    if (!Pressed(ExitMask()))
        return 1;
    // In page mode the table makes the change through result 2. Otherwise the request itself
    // carries the new state, and 1 is returned.
    if (m_pageMode)
        return 2;
    RequestExit(0, 1, 8, 4);
    return 1;
}

u32 PRTBrowser::Menu()
{
    // The counter is zero on entering the menu, so the cursor holds still for sixteen runs, 0 to
    // 15, and moves from the next one.
    if (m_frameCounter > 15)
        HandleInput();
    DrawPage();
    if (Pressed(m_masks[MASK_URL]) || Pressed(ExitMask()))
        return 2;
    if (m_leaveMenuFlag)
    {
        m_leaveMenuFlag = 0;
        return 2;
    }
    return 1;
}

void PRTBrowser::HandleInput()
{
    if (m_input == nullptr)
        return;
    // The cast drops fractions: a deflection of 0.6 moves 2 pixels and 0.2 moves none. The
    // vertical axis is negated because screen rows grow downwards.
    const i32 dx = static_cast<i32>(m_input->GetAxisX(0, 0) * 4.0f);
    const i32 dy = static_cast<i32>(m_input->GetAxisY(0, 0) * -4.0f);
    m_cursor.x = Clamp16(static_cast<i16>(m_cursor.x + dx), 0, 634);
    m_cursor.y = Clamp16(static_cast<i16>(m_cursor.y + dy), 0, 456);
    // In the menu only the cursor moves; scrolling and links stay off.
    if (m_state == STATE_MENU)
        return;
    if (m_input->IsButtonDown(0, m_masks[MASK_UP]))
    {
        m_page.ScrollUp();
        m_dirty = 1;
    }
    else if (m_input->IsButtonDown(0, m_masks[MASK_DOWN]))
    {
        m_page.ScrollDown();
        m_dirty = 1;
    }
    // Tested apart from the buttons, so a held button and the stick can both scroll in one frame.
    const f32 axis = m_input->GetAxisY(0, 1);
    if (axis > 0.5f)
    {
        m_page.ScrollUp();
        m_dirty = 1;
    }
    else if (axis < -0.5f)
    {
        m_page.ScrollDown();
        m_dirty = 1;
    }
    m_cursor.currentKind = m_page.IsOverLink(m_cursor.x, m_cursor.y) ? CURSOR_HAND : CURSOR_ARROW;
    if (Pressed(m_masks[MASK_CLICK]))
        FollowLink(m_cursor.x, m_cursor.y);
}

void PRTBrowser::FollowLink(i16 x, i16 y)
{
    if (m_pageMode != 0)
        return;
    PString target;
    if (!m_page.LinkAt(x, y, target))
        return;
    target.ToSlashes();
    PString extension;
    target.Extension(extension);
    // Such a target is not a page: it is kept for the host and an exit request is raised instead
    // of opening it.
    if (extension.Compare("r2p") == 0)
    {
        m_requestTarget = target;
        RequestExit(1, 1, 7, 4);
        return;
    }
    OpenPage(target);
}

void PRTBrowser::RequestExit(u32, u32 flag, u32 code, u32 code2)
{
    m_requestFlag = flag;
    m_requestWord = 0;
    m_requestCode = code;
    m_requestCode2 = code2;
    m_requestedState = STATE_EXIT_REQUEST;
}

void PRTBrowser::DrawPage()
{
    if (m_viewport == nullptr)
        return;
    for (u32 i = 0; i < m_fontCount; ++i)
    {
        if (PRTFont* font = m_fonts[i])
        {
            font->m_layoutX = m_rect.x;
            font->m_layoutY = m_rect.y;
            font->m_layoutWidth = m_rect.width;
            font->m_layoutHeight = m_rect.height;
        }
    }
    // A changed page empties the fonts' quads and is drawn anew. On an unchanged one the quads
    // stay as they were and are flushed again below.
    if (m_dirty)
    {
        for (u32 i = 0; i < m_fontCount; ++i)
            if (m_fonts[i])
                m_fonts[i]->SetQuadCount(0);
        m_page.Draw(m_viewport, m_rect, m_margin, true);
        m_dirty = 0;
    }
    else
        m_page.Draw(m_viewport, m_rect, m_margin, false);
    for (u32 i = 0; i < m_fontCount; ++i)
        if (m_fonts[i])
            m_fonts[i]->Flush(m_viewport, 0, false);
    // Drawn last so that it lies over the text.
    if (m_pageMode == 0)
        m_cursor.Draw(m_viewport);
}
