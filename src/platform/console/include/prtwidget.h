// Interface widgets on the 640 x 480 screen: framed semi-transparent boxes with word-wrapped
// text and owned children, revealed by growing and then typing their text; the shared style.
#pragma once

#include "parray.h"
#include "prtfont.h"
#include "prtprimitivebatcher.h"
#include "pstring.h"
#include "ptypes.h"

class PRTInputManager;
class PRTViewport;

using PRTWidgetRect = PRTFontRect;

// Style values every widget copies when it is constructed (the window style file sets them).
struct PRTWidgetStyle
{
    u8 windowColour[4] = {128, 128, 128, 128};
    u8 frameColour[4] = {64, 64, 64, 128};
    i32 frameWidth = 8;
    u8 textColour[3] = {0, 0, 0};
    u8 selectColour[3] = {96, 96, 128};
    u8 disabledColour[3] = {32, 32, 32};
    PRTFont* defaultFont = nullptr; // not owned
    i32 screenWidth = 640;
    i32 screenHeight = 480;
    // The tile grid of PRTTileWidget::SetTileTexture.
    u32 tileTexture = 0;
    i32 tileSize = 0;
    i32 tileColumns = 0;
    i32 tileRows = 0;
    // The buttons that move a list's selection (PRTListWidget::SetKeys).
    u32 listUp = 0;
    u32 listDown = 0;
};
extern PRTWidgetStyle g_widgetStyle;

// A colour word whose bytes from low to high are r, g, b, a.
u32 PRTWidgetColour(u8 r, u8 g, u8 b, u8 a);

class PRTWidget
{
public:
    enum : i32
    {
        REVEAL_START = 0,
        REVEAL_GROWING = 1,
        REVEAL_SHOWN = 2
    };

    PRTWidget();
    PRTWidget(const PRTWidget&) = delete;
    PRTWidget& operator=(const PRTWidget&) = delete;
    // Deletes the children.
    virtual ~PRTWidget();

    // A null font takes the style's default font.
    virtual void Init(i32 x, i32 y, i32 width, i32 height, PRTFont* font, u8 centred, u8 visible);
    virtual void HandleInput(PRTInputManager* /*input*/) {}
    // Nothing without a parent rectangle or while hidden.
    virtual void Draw(PRTViewport* viewport, const PRTWidgetRect* parent);
    virtual void DrawOnScreen(PRTViewport* viewport);
    virtual void BuildFrame(const PRTWidgetRect& rect);
    // The widget rectangle inset by the border; answers 2 x border.
    virtual i32 ComputeInnerRect();
    // Replaces the full text only: the shown text and the reveal go on.
    virtual void SetText(const char* text);
    virtual void SetTextColor(u8 r, u8 g, u8 b);
    virtual void SetFrame(u8 on) { m_frame = on; }
    virtual void SetFrameColor(u8 r, u8 g, u8 b, u8 a);
    // Also starts the reveal again.
    virtual void SetVisible(u8 visible);
    virtual void SetRect(i32 x, i32 y, i32 width, i32 height);
    virtual void SetX(i32 x) { m_x = x; }
    virtual void SetY(i32 y) { m_y = y; }
    virtual void SetCentred(u8 centred) { m_centred = centred; }
    virtual void SetFont(PRTFont* font) { m_font = font; }
    // One step of the reveal per drawn frame; true when it is done.
    virtual bool UpdateReveal();

    // With grow the widget becomes large enough for the child and the border around it.
    void AddChild(PRTWidget* child, u8 grow);

    PRTWidgetRect GetRect() const { return {m_x, m_y, m_width, m_height}; }
    const PRTWidgetRect& GetDrawnRect() const { return m_drawn; }
    const PRTWidgetRect& GetInnerRect() const { return m_inner; }
    i32 GetRevealState() const { return m_revealState; }
    const PString& GetShownText() const { return m_shownText; }
    const PString& GetFullText() const { return m_fullText; }
    PRTFont* GetFont() const { return m_font; }
    u32 ChildCount() const { return m_children.Count(); }
    PRTWidget* Child(u32 i) const { return m_children[i]; }
    const PRTSpriteQuad* GetFrameQuads() const { return m_frameQuads; }
    const PRTSpriteQuad& GetBackgroundQuad() const { return m_backgroundQuad; }

protected:
    u8 m_visible = 0;
    u8 m_centred = 0;
    u8 m_frame = 1;
    u8 m_reveal = 1;
    i32 m_border = 8;
    i32 m_frameWidth = 8;
    i32 m_revealState = REVEAL_START;
    i32 m_revealSteps = 20;
    f32 m_grownWidth = 0;
    f32 m_grownHeight = 0;
    PString m_shownText;
    PString m_fullText;
    u8 m_textColour[3] = {};
    u8 m_backgroundColour[4] = {};
    u8 m_frameColour[4] = {};
    i32 m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    PRTWidgetRect m_drawn = {};
    PRTWidgetRect m_inner = {};
    PRTFont* m_font = nullptr;
    PRTSpriteQuad m_backgroundQuad = {};
    PRTSpriteQuad m_frameQuads[4] = {};
    PArray<PRTWidget*> m_children;
};
