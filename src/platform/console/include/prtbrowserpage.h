// One manual page in laid-out form: runs of styled text, line breaks, links, list labels,
// rules and pictures as the HTML parser adds them, with the page's colours and scroll offset.
#pragma once

#include "prtfont.h"
#include "prthtmlparser.h"
#include "prtprimitivebatcher.h"
#include "pstring.h"
#include "ptypes.h"

#include <deque>
#include <memory>
#include <vector>

// A link: the screen rectangles of its text, filled each time the page is laid out.
struct PRTPageLink
{
    PRTFontHitRects hits;
    u32 zero = 0;
    PString target;
};

enum : u8
{
    RTPAGE_RUN_TEXT = 0,
    RTPAGE_RUN_RULE = 1,
    RTPAGE_RUN_IMAGE = 2,
};

struct PRTPageRun
{
    const char* text = nullptr; // in the page's text store
    u8 kind = RTPAGE_RUN_TEXT;
    u32 index = 0; // into the rules or the images
    PRTTextStyle style;
    std::unique_ptr<PRTPageLink> link;
};

enum : u8
{
    RTPAGE_IMAGE_TOP = 0,
    RTPAGE_IMAGE_BOTTOM = 1,
    RTPAGE_IMAGE_MIDDLE = 2,
    RTPAGE_IMAGE_LEFT = 3,
    RTPAGE_IMAGE_RIGHT = 4,
};

struct PRTPageImage
{
    i32 width = 0; // the IMG attributes; nothing reads them
    i32 height = 0;
    i32 drawnWidth = 0; // the picture's size
    i32 drawnHeight = 0;
    i32 x = 0; // where the image was last placed, scroll applied
    i32 y = 0;
    u8 shared = 0; // its texture belongs to another image of the page
    u8 loaded = 0;
    u8 alignment = RTPAGE_IMAGE_BOTTOM;
    PString source;
    u32 textureHandle = 0;
    PRTSpriteQuad quad = {};
};

struct PRTPageRule
{
    u8 shade = 1;
    u8 size = 2;
    i32 xOffset = 0;
    i32 y = 0; // where the rule was last placed
    i32 width = 0;
    i32 height = 3;
    u8 red = 64, green = 64, blue = 64;
};

struct PRTPageList
{
    u8 type = 0; // first character of the OL "type", or 0
    u8 ordered = 0;
    u32 counter = 0;
};

// The fonts of one face: font slots of the base, bold, italic and monospaced variants.
struct PRTFontSet
{
    PString face;
    u8 slots[4] = {};
    u8 zero = 0;
};

class PRTCList;
class PRTViewport;

class PRTBrowserPage
{
public:
    static constexpr u16 QUAD_COUNT = 256;
    static constexpr u16 INDENT_STEP = 50;
    // Entries of the font-slot array a page is given.
    static constexpr u32 FONT_SLOTS = 128;

    enum : u32
    {
        FLAG_LINE_BREAK = 0x1,
        FLAG_TITLE = 0x2,
        FLAG_PREFORMATTED = 0x4,
    };

    PRTBrowserPage();
    PRTBrowserPage(const PRTBrowserPage&) = delete;
    PRTBrowserPage& operator=(const PRTBrowserPage&) = delete;
    ~PRTBrowserPage();

    void Reset();
    // Starts a page: keeps the fonts, drops the old content, makes a text store of textSize.
    void Begin(i32 textSize, PRTFont** fontSlots, const PRTFontSet* fontSets, i16 faceCount);
    void Clear();
    void ClearRuns();
    void AllocText(i32 size);

    // A new run after the current one, taking the text write position; it becomes current.
    PRTPageRun* NewRun(const PRTTextStyle& style, u32 index, u8 kind);
    // Stores the text at cursor up to the next "<" (collapsing white space, dropping entities)
    // and moves the cursor there; with a style it opens a new run first.
    void AddText(const char*& cursor, const PRTTextStyle* style);
    void AddTextLiteral(const char* text);
    void NewLine();
    void BeginLink(const PString& target);
    void EndLink();
    void BeginList(u8 ordered, u8 type);
    void EndList();
    void ListItem(i32 value, u8 type);
    // From the description its shade, size and colour.
    void AddRule(const PRTPageRule& description);
    void AddImage(const PRTPageImage& image, const PRTTextStyle& style);
    PRTPageImage* FindImage(const PString& source);
    u8 FindFontFace(const PString& faceList) const;
    void ReleaseImages();

    static void RomanNumeral(i32 n, PString& out, bool upper);

    // Records the page into the viewport's current list inside the rectangle: the background
    // (grown by the margin), the pictures, the rules and, with relayout, the text laid out
    // through the fonts anew. Without relayout the fonts keep the quads of the last layout.
    void Draw(PRTViewport* viewport, const PRTFontRect& rect, i32 margin, bool relayout);
    void ScrollUp();
    void ScrollDown();
    bool LinkAt(i16 x, i16 y, PString& target) const;
    bool IsOverLink(i16 x, i16 y) const;
    const PRTPageLink* FindLink(i32 x, i32 y) const;
    // Pixel height of a style size 1 to 7.
    static u8 PixelSize(u8 size);

    // Parser-facing state.
    void SetFlag(u32 flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
    u32 Flags() const { return m_flags; }
    u16 IndentStep() const { return m_indentStep; }
    void SetLinkColour(const u8 rgb[3]);
    void SetVisitedLinkColour(const u8 rgb[3]);
    void SetBackground(const u8 rgb[3], u8 alpha);

    // Inspection.
    const std::deque<PRTPageRun>& Runs() const { return m_runs; }
    const PRTPageRun* CurrentRun() const { return m_current; }
    std::vector<PRTPageImage>& Images() { return m_images; }
    const std::vector<PRTPageImage>& Images() const { return m_images; }
    const std::vector<PRTPageRule>& Rules() const { return m_rules; }
    const std::vector<PRTPageList>& Lists() const { return m_lists; }
    const PRTPageLink* PendingLink() const { return m_pendingLink.get(); }
    const char* TextStore() const { return m_store.get(); }
    u32 TextCapacity() const { return m_capacity; }
    u32 TextUsed() const { return m_write; }
    const u8* LinkColour() const { return m_linkColour; }
    const u8* VisitedLinkColour() const { return m_visitedColour; }
    const u8* Background() const { return m_background; }

    i32 m_scroll = 0;
    i32 m_height = 0; // laid-out height, 0 until the first layout
    i16 m_pageWidth = 640;
    i16 m_viewHeight = 480;

private:
    // Room for one more character before the store's last byte, which always stays NUL.
    bool HasRoom() const { return m_write + 1 < m_capacity; }
    void StoreChar(char c);
    void EndText();
    void DrawBackground(const PRTFontRect& rect, i32 margin);
    void DrawImages(const PRTFontRect& rect);
    void DrawRules(const PRTFontRect& rect);
    // Places a rule at y and moves y below it; nothing once every quad is used.
    void DrawRule(PRTPageRule& rule, i32& y, const PRTFontRect& rect);
    // Places a loaded image at (x, y) and moves the pen past it by its alignment; true when
    // the text continues on the line it was on.
    bool DrawImage(i32& x, i32& y, PRTPageImage& image, const PRTFontRect& rect);
    void LayOut(const PRTFontRect& rect);

    u8 m_lastChar = 0;
    u16 m_indentStep = INDENT_STEP;
    u16 m_quadCount = 0;
    i16 m_faceCount = 0;
    u32 m_flags = 0;
    u32 m_capacity = 0;
    u8 m_linkColour[3] = {};
    u8 m_visitedColour[3] = {};
    u8 m_background[4] = {};
    // The first run is never removed; runs are appended in page order.
    std::deque<PRTPageRun> m_runs;
    PRTPageRun* m_current = nullptr;
    std::unique_ptr<PRTPageLink> m_pendingLink;
    u32 m_write = 0;
    std::unique_ptr<char[]> m_store;
    PRTFont** m_fontSlots = nullptr;
    const PRTFontSet* m_fontSets = nullptr;
    PRTCList* m_list = nullptr; // the list of the current draw
    PRTSpriteQuad m_quads[QUAD_COUNT] = {};
    std::vector<PRTPageList> m_lists;
    std::vector<PRTPageImage> m_images;
    std::vector<PRTPageRule> m_rules;
};
