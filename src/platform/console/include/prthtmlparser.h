// The HTML subset of the manual pages: one pass over a page's text that keeps a stack of text
// styles and a stack of open tags and drives the page builder.
#pragma once

#include "pstring.h"
#include "ptypes.h"

#include <vector>

class PRTBrowserPage;

constexpr u8 RTSTYLE_VARIANT_BASE = 0;
constexpr u8 RTSTYLE_VARIANT_BOLD = 1;
constexpr u8 RTSTYLE_VARIANT_ITALIC = 2;
constexpr u8 RTSTYLE_VARIANT_MONOSPACED = 3;
constexpr u8 RTSTYLE_ALIGN_LEFT = 0;
constexpr u8 RTSTYLE_ALIGN_RIGHT = 1;
constexpr u8 RTSTYLE_ALIGN_CENTRE = 2;
constexpr u8 RTSTYLE_UNDERLINE = 0x02;
constexpr u8 RTSTYLE_STRIKE = 0x04;
constexpr u8 RTSTYLE_WORDWRAP = 0x20;

// The style of a run of page text, copied by value.
struct PRTTextStyle
{
    u8 face = 1; // set by FONT face; not used when drawing
    u8 variant = RTSTYLE_VARIANT_BASE;
    u8 indent = 0; // left indent in pixels
    u8 size = 5;   // 1 to 7
    u8 spacing = 2;
    u8 alignment = RTSTYLE_ALIGN_LEFT;
    u8 flags = RTSTYLE_WORDWRAP;
    u8 red = 0, green = 0, blue = 0;

    bool operator==(const PRTTextStyle&) const = default;
};
static_assert(sizeof(PRTTextStyle) == 10);

struct PRTHtmlAttribute
{
    PString name;
    PString value;
};
using PRTHtmlAttributes = std::vector<PRTHtmlAttribute>;

class PRTHtmlParser
{
public:
    // Called with the attributes of a start tag, or with none for an end tag.
    using Handler = void (*)(PRTHtmlParser& parser, PRTBrowserPage& page,
                             const PRTHtmlAttributes* attributes, bool start);
    struct TagRow
    {
        char name[12];
        u32 takesEndTag;
        Handler handler;
    };
    static constexpr u32 TAG_COUNT = 91;
    static constexpr u32 TAG_SLOTS = 181;
    // Characters of a tag name that are read and compared.
    static constexpr u32 NAME_LIMIT = 10;
    static constexpr u32 ATTRIBUTE_LIMIT = 511;

    // Builds the tag index on first use.
    PRTHtmlParser();
    PRTHtmlParser(const PRTHtmlParser&) = delete;
    PRTHtmlParser& operator=(const PRTHtmlParser&) = delete;

    void SetPage(PRTBrowserPage* page) { m_page = page; }
    PRTBrowserPage* GetPage() const { return m_page; }

    // Reads a NUL-terminated page text into the page; starts from the default style and leaves
    // both stacks empty. Nothing without a text or a page.
    void Parse(const char* text);

    // "#" and six hexadecimal digits, or one of the 16 colour names; black otherwise.
    static void ParseColor(const char* text, u8 rgb[3]);
    // From position on, the next attribute whose name is one of the comma-, space- or
    // tab-separated names (ignoring case): that name's index and the value; -1 at the end.
    static i32 NextAttribute(const PRTHtmlAttributes& list, u32& position, const char* names,
                             PString& value);
    // Index of text among the comma-separated words (ignoring case), -1 when absent.
    static i32 MatchKeyword(const char* words, const char* text);
    // The tag row of a name (its first ten characters, ignoring case), null when unknown.
    static const TagRow* FindTag(const char* name);
    static const TagRow* TagTable();

    void PushStyleWith(const PRTTextStyle& style);
    // Pushes the current style and ORs bits into its flags.
    void PushStyle(u8 bits);
    // Restores the last pushed style; nothing when none was pushed.
    void PopStyle();
    // "align": left, center, right.
    static void ParseAlign(const PRTHtmlAttributes* attributes, PRTTextStyle& style);
    // "size", "color", "face".
    static void ParseFontAttributes(const PRTHtmlAttributes* attributes, PRTBrowserPage& page,
                                    PRTTextStyle& style);

    PRTTextStyle& Style() { return m_style; }
    // The style a paragraph restores at its end (one slot for the parser's life).
    PRTTextStyle& ParagraphStyle() { return m_paragraphStyle; }
    void SetSkipText(bool on) { m_skipText = on ? 1 : 0; }
    const TagRow* OpenTag() const { return m_openTag; }
    u32 StyleDepth() const { return static_cast<u32>(m_styleStack.size()); }
    u32 TagDepth() const { return static_cast<u32>(m_tagStack.size()); }

private:
    void StartTag(const char*& p);
    void EndTag(const char*& p);
    void Reset();

    PRTBrowserPage* m_page = nullptr;
    const TagRow* m_openTag = nullptr;
    u8 m_skipText = 0;
    PRTTextStyle m_style;
    PRTTextStyle m_paragraphStyle;
    std::vector<const TagRow*> m_tagStack;
    std::vector<PRTTextStyle> m_styleStack;
};

// A decimal number with an optional sign, clamped to the i32 range; 0 when there is none.
i32 PRTHtmlNumber(const PString& text);
