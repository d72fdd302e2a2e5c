// Bitmap fonts read from .rtf files: text measured, laid out into lines shared by every font,
// turned into sprite quads and recorded into a viewport's frame list.
#pragma once

#include "prtprimitivebatcher.h"
#include "pstring.h"
#include "ptypes.h"

#include <cstdarg>

class PRTFont;
class PRTTexture;
class PRTViewport;

// A glyph's cell in the font texture; the cell is one line height tall whatever its height.
struct PRTFontGlyph
{
    u16 x, y;
    u8 width, height;
};
static_assert(sizeof(PRTFontGlyph) == 6);

constexpr u8 RTFONT_ALIGN_LEFT = 0;
constexpr u8 RTFONT_ALIGN_RIGHT = 1;
constexpr u8 RTFONT_ALIGN_CENTRE = 2;
constexpr u8 RTFONT_WORDWRAP = 0x20;

// The style bytes a run copies from its font.
struct PRTFontStyle
{
    u8 size = 0;    // drawing height in pixels; 0 draws at the line height
    u8 spacing = 4; // pixels after every glyph, before scaling
    u8 alignment = RTFONT_ALIGN_LEFT;
    u8 flags = 0;
    u8 red = 0, green = 0, blue = 0;
};
static_assert(sizeof(PRTFontStyle) == 7);

struct PRTFontRect
{
    i32 x, y, width, height;
};

// Screen rectangles of the runs laid out with this record (links of the manual pages).
struct PRTFontHitRects
{
    static constexpr u8 MAX = 8;
    PRTFontRect rects[MAX];
    u8 count = 0;
};

// The characters of one font on one line.
struct PRTFontRun
{
    i32 x = 0;
    i32 y = 0;
    i32 width = 0; // sum of the advances
    PRTFontStyle style;
    u16 count = 0;
    const char* chars = nullptr;
    PRTFont* font = nullptr; // null: skipped when the lines are flushed
    PRTFontHitRects* hits = nullptr;
};

// The one text layout state of the program: text laid out by several fonts and calls shares a
// line until the pending runs are flushed.
struct PRTTextLayout
{
    static constexpr u32 STORE_SIZE = 2048;
    static constexpr u32 MAX_RUNS = 256;

    struct WrapBox
    {
        i32 x = 0, y = 0, width = 0, height = 0;
        u8 active = 0;
        u8 keep = 0;
    };

    char store[STORE_SIZE] = {};
    u32 storeCount = 0;
    PRTFontRun runs[MAX_RUNS];
    u32 runCount = 0;
    u8 atLineStart = 1;
    i32 tallestStep = 0;
    i16 indentX = 0;
    u8 indentOn = 0;
    WrapBox wrap;
    // The most quads one sprite-list operation carries, plus one; below 2 a flush records all
    // queued quads in one operation.
    i32 batchSize = 0;
};
extern PRTTextLayout g_textLayout;

class PRTFont
{
public:
    static constexpr u32 HEADER_BYTES = 67;
    static constexpr u32 NAME_BYTES = 64;
    static constexpr u32 MAP_BYTES = 256;
    static constexpr u32 GLYPH_BYTES = 6;

    PRTFont();
    PRTFont(const PRTFont&) = delete;
    PRTFont& operator=(const PRTFont&) = delete;
    // Frees glyphs and quads, releases the texture and drops pending runs of this font.
    virtual ~PRTFont();

    // Reads the .rtf and takes the texture: the shared handle when not 0 (the font releases
    // it when destroyed), else the file the header names beside the .rtf. False when the file
    // cannot be opened or is damaged (the font is left as it was) or when no texture object
    // can be had (the new glyphs stay).
    virtual bool Load(u32 sharedTexture, const PString& path, u32 quadCapacity);
    virtual bool LoadDefault(const PString& path, u32 quadCapacity);
    // Appends the run's quads to this font's queue while fewer than capacity - 1 are queued;
    // answers the queued count.
    virtual u16 BuildQuads(const PRTFontRun& run);

    void AllocQuads(u16 capacity);
    // The next free quad, null when the queue holds capacity quads.
    PRTSpriteQuad* NextQuad();
    u16 QuadCount() const { return m_queued; }
    void SetQuadCount(u16 count) { m_queued = count; }

    void GetStyle(PRTFontStyle& out) const { out = m_style; }
    // From a line's top to the pen's y.
    i32 GetAscent() const;
    void Measure(const char* text, i32& width, i32& height) const;
    void Printf(i32& x, i32& y, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 4, 5)))
#endif
        ;
    // Sets the record's count to 0 first.
    void PrintfBox(i32& x, i32& y, PRTFontHitRects* hits, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 5, 6)))
#endif
        ;
    // Lays the text out literally at the pen, which it advances.
    void Layout(const char* text, i32& x, i32& y, PRTFontHitRects* hits);
    // Turns every pending run into quads of its font.
    static void FlushLines();
    static void SetWrapBox(const PRTFontRect& box, u8 keep, u8 active);
    // Records the queued quads into the viewport's current list; `clear` empties the queue.
    void Flush(PRTViewport* viewport, u32 ignored, bool clear);

    // x plus the advances of the first n characters of the formatted text.
    i16 AdvanceFormatted(i16 x, u16 n, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 4, 5)))
#endif
        ;
    void FreeGlyphs();
    void ReleaseTexture();
    bool AllocGlyphs(u32 count);

    // size / line height, or 1 for size 0.
    f32 Scale() const
    {
        return ScaleFor(m_style.size);
    }
    f32 ScaleFor(u8 size) const;
    // The glyph of a character code, null when the map leads past the glyphs.
    const PRTFontGlyph* GlyphOf(u8 code) const;

    const PString& GetName() const
    {
        return m_name;
    }
    u8 GetBaseline() const
    {
        return m_baseline;
    }
    u8 GetLineHeight() const
    {
        return m_lineHeight;
    }
    u8 GetGlyphCount() const
    {
        return m_glyphCount;
    }
    u16 GetTextureWidth() const
    {
        return m_textureWidth;
    }
    u16 GetQuadCapacity() const
    {
        return m_quadCapacity;
    }
    u16 GetLastFlushCount() const
    {
        return m_lastFlush;
    }
    const u8* GetCharMap() const
    {
        return m_charMap;
    }
    const PRTFontGlyph* GetGlyphs() const
    {
        return m_glyphs;
    }
    PRTSpriteQuad* GetQuads() const
    {
        return m_quads;
    }
    u32 GetTextureHandle() const
    {
        return m_textureHandle;
    }
    PRTTexture* GetTexture() const
    {
        return m_texture;
    }

    // Written directly by the font's users.
    PRTFontStyle m_style;
    u8 m_colourShift = 0;
    i32 m_layoutX = 0;
    i32 m_layoutY = 0;
    i32 m_layoutWidth = 640;
    i32 m_layoutHeight = 480;

private:
    i32 Advance(const PRTFontGlyph& glyph, f32 scale) const;
    i32 LineStep(f32 scale) const;
    // Sum of the scaled glyph widths from `word` up to the next space or the end.
    i32 WordWidth(const char* word, f32 scale) const;
    PRTFontRun* OpenRun(i32 x, i32 y, PRTFontHitRects* hits);
    // Ends the line: flushes, moves the pen to the next line's start.
    static void NewLine(i32& x, i32& y, i32 lineStartX);
    void VLayout(i32& x, i32& y, PRTFontHitRects* hits, u32 bufferSize, const char* format,
                 va_list args);

    PString m_name;
    u8 m_baseline = 0;
    u8 m_lineHeight = 0;
    u8 m_glyphCount = 0;
    u16 m_textureWidth = 0;
    u16 m_quadCapacity = 0;
    u16 m_lastFlush = 0;
    u16 m_queued = 0;
    u8 m_charMap[MAP_BYTES] = {};
    u32 m_textureHandle = 0;
    PRTFontGlyph* m_glyphs = nullptr;
    PRTTexture* m_texture = nullptr;
    PRTSpriteQuad* m_quads = nullptr;
};
