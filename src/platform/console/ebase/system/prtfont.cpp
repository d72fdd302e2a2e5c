// Bitmap fonts: the .rtf reader, measuring, line layout into the shared runs, quads and flush.
#include "prtfont.h"

#include "pfile.h"
#include "pmemorytracker.h"
#include "prtclist.h"
#include "prtresource.h"
#include "prtstream.h"
#include "prttexture.h"
#include "prtvertex.h"
#include "prtviewport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Lays formatted text out as runs in one layout shared by all fonts, then turns the runs into
// sprite quads for a viewport's command list. The printing calls format into a buffer, Layout
// appends characters and runs, FlushLines aligns the runs and has each one's font build its quads,
// and Flush records the quads. Because the layout is shared, the indent, wrap box and line-start
// state carry over between calls and fonts. A line still waiting as runs must go through
// FlushLines before Flush can draw it.
PRTTextLayout g_textLayout;

namespace
{
// Truncation toward zero, as the layout rules convert every scaled value.
i32 Trunc(f32 v)
{
    return static_cast<i32>(v);
}

void* AllocBlock(u32 size, u32 line)
{
    return PMemoryTracker::Global().AllocAt(size, line, "prtfont");
}

void FreeBlock(void* p)
{
    if (p)
        PMemoryTracker::Global().Free(p);
}
} // namespace

PRTFont::PRTFont() = default;

PRTFont::~PRTFont()
{
    PRTTextLayout& s = g_textLayout;
    // Waiting runs hold a plain pointer to their font. Clearing it makes FlushLines skip them
    // rather than use a destroyed font.
    for (u32 i = 0; i < s.runCount; ++i)
        if (s.runs[i].font == this)
            s.runs[i].font = nullptr;
    FreeGlyphs();
    ReleaseTexture();
    FreeBlock(m_quads);
}

bool PRTFont::LoadDefault(const PString& path, u32 quadCapacity)
{
    return Load(0, path, quadCapacity);
}

bool PRTFont::Load(u32 sharedTexture, const PString& path, u32 quadCapacity)
{
    PFile file;
    if (path.IsEmpty() || !file.Open(path.CStr(), PFile::MODE_RB))
        return false;
    PRTStreamReader in(&file);
    u8 header[HEADER_BYTES];
    u8 map[MAP_BYTES];
    const bool headerRead = in.Read(header, HEADER_BYTES) && in.Read(map, MAP_BYTES);
    const u32 count = headerRead ? header[1] : 0;
    // The glyph count is one header byte, so 255 records are the most a file can ask for.
    u8 table[255 * GLYPH_BYTES];
    // Header byte 0 is the line height, and zero rejects the file. Everything is read before any
    // member changes, so a failed read leaves the font as it was.
    const bool read = headerRead && header[0] != 0 && in.Read(table, count * GLYPH_BYTES);
    file.Close();
    if (!read)
        return false;

    // Clamped before the cast, because 70000 would otherwise wrap to 4464 instead of becoming
    // 65535. Quads still queued from before are dropped along with the old array.
    AllocQuads(static_cast<u16>(std::min<u32>(quadCapacity, 0xFFFF)));
    path.Stem(m_name);
    m_lineHeight = header[0];
    m_baseline = header[2];
    std::memcpy(m_charMap, map, MAP_BYTES);
    if (!AllocGlyphs(count))
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        const u8* g = table + i * GLYPH_BYTES;
        // The first two fields are 16-bit with the low byte first: bytes 0x34 0x12 give 0x1234.
        m_glyphs[i] = {static_cast<u16>(g[0] | g[1] << 8), static_cast<u16>(g[2] | g[3] << 8), g[4],
                       g[5]};
    }

    // The old texture goes before the new one is fetched, so a failure from here on leaves the new
    // glyphs in place with no usable texture.
    ReleaseTexture();
    if (!g_textureManager)
        return false;
    PRTResource* object = nullptr;
    if (sharedTexture != 0)
    {
        m_textureHandle = sharedTexture;
        object = g_textureManager->Get(sharedTexture);
    }
    else
    {
        char name[NAME_BYTES];
        std::memcpy(name, header + 3, NAME_BYTES);
        // The name field in the file need not end in a zero, so one is forced.
        name[NAME_BYTES - 1] = '\0';
        PString directory;
        path.Directory(directory);
        // The image is looked up beside the font file. Trimming first leaves one slash between
        // directory and name, whether or not the directory already ended in one.
        directory.TrimRight('/');
        directory.Append("/");
        directory.Append(name);
        m_textureHandle = g_textureManager->Load(directory.CStr(), object);
    }
    // The cast gives null both for a missing object and for a resource that is not a texture. The
    // handle stays in m_textureHandle, so ReleaseTexture can still give it back.
    m_texture = dynamic_cast<PRTTexture*>(object);
    if (!m_texture)
        return false;
    // The size arrives as a power of two, so 9 gives 512. The limit of 15 keeps the result, 32768,
    // inside 16 bits, where 16 would wrap to 0.
    m_textureWidth = static_cast<u16>(1u << std::min<u32>(m_texture->GetLog2Width(), 15));
    return true;
}

void PRTFont::FreeGlyphs()
{
    FreeBlock(m_glyphs);
    m_glyphs = nullptr;
    m_glyphCount = 0;
}

bool PRTFont::AllocGlyphs(u32 count)
{
    FreeGlyphs();
    // Zero glyphs counts as success and leaves the array null. More than 255 is refused because
    // m_glyphCount is a single byte.
    if (count == 0 || count > 255)
        return count == 0;
    m_glyphs = static_cast<PRTFontGlyph*>(AllocBlock(count * sizeof(PRTFontGlyph), __LINE__));
    if (!m_glyphs)
        return false;
    std::memset(m_glyphs, 0, count * sizeof(PRTFontGlyph));
    m_glyphCount = static_cast<u8>(count);
    return true;
}

void PRTFont::ReleaseTexture()
{
    // Handle 0 stands for no texture, which makes repeated calls harmless.
    if (m_textureHandle != 0 && g_textureManager)
        g_textureManager->Release(m_textureHandle);
    m_textureHandle = 0;
    m_texture = nullptr;
}

void PRTFont::AllocQuads(u16 capacity)
{
    FreeBlock(m_quads);
    m_quads = nullptr;
    m_quadCapacity = 0;
    m_queued = 0;
    if (capacity == 0)
        return;
    m_quads = static_cast<PRTSpriteQuad*>(AllocBlock(capacity * sizeof(PRTSpriteQuad), __LINE__));
    if (m_quads)
        m_quadCapacity = capacity;
}

PRTSpriteQuad* PRTFont::NextQuad()
{
    if (!m_quads || m_queued >= m_quadCapacity)
        return nullptr;
    return &m_quads[m_queued++];
}

// The style size is the wanted line height: size 12 in a font 24 high gives 0.5. Size 0, or a font
// with no line height yet, gives 1, which also avoids dividing by zero.
f32 PRTFont::ScaleFor(u8 size) const
{
    return size != 0 && m_lineHeight != 0 ? static_cast<f32>(size) / m_lineHeight : 1.0f;
}

const PRTFontGlyph* PRTFont::GlyphOf(u8 code) const
{
    // The map turns a character code into a glyph index. An index at or beyond the glyph count
    // means the font lacks the character, and callers then skip it without advancing.
    const u8 index = m_charMap[code];
    return m_glyphs && index < m_glyphCount ? &m_glyphs[index] : nullptr;
}

i32 PRTFont::Advance(const PRTFontGlyph& glyph, f32 scale) const
{
    // Truncated for each glyph rather than for the whole line: width 9 with spacing 2 at scale 0.5
    // is 5.5 and advances 5. BuildQuads rounds the same way, so measured and drawn positions
    // agree.
    return Trunc((glyph.width + m_style.spacing) * scale);
}

i32 PRTFont::LineStep(f32 scale) const
{
    return Trunc(m_lineHeight * scale);
}

i32 PRTFont::GetAscent() const
{
    return Trunc((m_lineHeight - m_baseline) * Scale());
}

i32 PRTFont::WordWidth(const char* word, f32 scale) const
{
    i32 width = 0;
    for (const char* p = word; *p && *p != ' '; ++p)
        if (const PRTFontGlyph* g = GlyphOf(static_cast<u8>(*p)))
            width += Trunc(g->width * scale);
    return width;
}

// Walks the text by the same kind of wrap rule as Layout but leaves the shared layout untouched.
// It counts from zero, where Layout compares the absolute pen x with the limit. Null or empty text
// measures zero wide and one line high.
void PRTFont::Measure(const char* text, i32& width, i32& height) const
{
    const f32 scale = Scale();
    const i32 step = LineStep(scale);
    width = 0;
    height = step;
    if (!text)
        return;
    const bool wrap = (m_style.flags & RTFONT_WORDWRAP) != 0;
    i32 w = 0;
    bool justWrapped = false;
    for (const char* p = text; *p;)
    {
        const u8 c = static_cast<u8>(*p);
        bool again = false;
        bool wrapped = false;
        if (c == '\n')
        {
            width = std::max(width, w);
            height += step;
            w = 0;
        }
        else if (const PRTFontGlyph* g = GlyphOf(c))
        {
            w += Advance(*g, scale);
            // The very first character is tested together with its own word, since no space
            // precedes it to trigger the check. Later words are tested at the space before them.
            const bool first = p == text && c != ' ';
            // With a layout width of 200 the limit is 190: at a space ending at 150, a following
            // word of 45 reaches 195 and wraps.
            if (wrap && !justWrapped && (c == ' ' || first) &&
                w + WordWidth(first ? p : p + 1, scale) > m_layoutWidth - 10)
            {
                width = std::max(width, w);
                height += step;
                w = 0;
                wrapped = true;
                again = first;
            }
        }
        // Suppresses the wrap test for one step. A first character that wraps is taken again, and
        // without this a first word wider than the limit would wrap forever.
        justWrapped = wrapped;
        if (!again)
            ++p;
    }
    width = std::max(width, w);
}

void PRTFont::Printf(i32& x, i32& y, const char* format, ...)
{
    if (!format || !*format)
        return;
    va_list args;
    va_start(args, format);
    VLayout(x, y, nullptr, 2048, format, args);
    va_end(args);
}

void PRTFont::PrintfBox(i32& x, i32& y, PRTFontHitRects* hits, const char* format, ...)
{
    if (!format || !*format)
        return;
    // The rectangles are added only when FlushLines handles the runs, so the caller's object must
    // outlive that flush, not just this call.
    if (hits)
        hits->count = 0;
    va_list args;
    va_start(args, format);
    VLayout(x, y, hits, 4096, format, args);
    va_end(args);
}

void PRTFont::VLayout(i32& x, i32& y, PRTFontHitRects* hits, u32 bufferSize, const char* format,
                      va_list args)
{
    char buffer[4096];
    // Longer output is cut and still terminated: Printf keeps at most 2047 characters and
    // PrintfBox 4095.
    std::vsnprintf(buffer, std::min<u32>(bufferSize, sizeof buffer), format, args);
    Layout(buffer, x, y, hits);
}

// Returns x moved past the first n characters of the formatted text, or past all of it if shorter.
// It adds the same advances as Layout but does no wrapping and queues nothing.
i16 PRTFont::AdvanceFormatted(i16 x, u16 n, const char* format, ...)
{
    if (!format)
        return x;
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    const f32 scale = Scale();
    i32 result = x;
    for (u32 i = 0; i < n && buffer[i]; ++i)
        if (const PRTFontGlyph* g = GlyphOf(static_cast<u8>(buffer[i])))
            result += Advance(*g, scale);
    return static_cast<i16>(result);
}

PRTFontRun* PRTFont::OpenRun(i32 x, i32 y, PRTFontHitRects* hits)
{
    PRTTextLayout& s = g_textLayout;
    // A full run table is flushed to make room. That empties the character store too, so run.chars
    // must be taken from storeCount afterwards.
    if (s.runCount >= PRTTextLayout::MAX_RUNS)
        FlushLines();
    PRTFontRun& run = s.runs[s.runCount++];
    run = PRTFontRun{};
    run.x = x;
    run.y = y;
    run.style = m_style;
    run.chars = s.store + s.storeCount;
    run.font = this;
    run.hits = hits;
    return &run;
}

void PRTFont::NewLine(i32& x, i32& y, i32 lineStartX)
{
    PRTTextLayout& s = g_textLayout;
    // Flushed before the pen moves, while the shared runs still hold just the finished line.
    FlushLines();
    x = s.indentOn ? s.indentX : lineStartX;
    PRTTextLayout::WrapBox& box = s.wrap;
    if (box.active)
    {
        // While the pen is no lower than the box's bottom edge, the next line starts at the box's
        // right edge, so text flows beside it. Below that edge the box is dropped.
        if (y <= box.y + box.height)
        {
            x = box.x + box.width;
            if (!box.keep)
            {
                // Without keep, the box serves a single line break. For a box at y 10 with height
                // 40, y becomes 50, and a tallest step of 16 then takes it to 66.
                y = box.y + box.height;
                box = PRTTextLayout::WrapBox{};
            }
        }
        else
        {
            box = PRTTextLayout::WrapBox{};
        }
    }
    // The largest step seen on the line, shared between fonts, so a line of mixed sizes moves down
    // by its tallest text.
    y += s.tallestStep;
    s.tallestStep = 0;
    s.atLineStart = 1;
}

// Appends text to the shared store and leaves the last line waiting as runs. The pen position
// comes back in x and y, so a further call, even from another font, can continue the same line.
void PRTFont::Layout(const char* text, i32& x, i32& y, PRTFontHitRects* hits)
{
    if (!text || !m_glyphs || m_glyphCount == 0)
        return;
    PRTTextLayout& s = g_textLayout;
    const f32 scale = Scale();
    const i32 step = LineStep(scale);
    i32 lineStartX = x;
    PRTFontRun* run = nullptr;
    bool justWrapped = false;
    // Text that no longer fits the store is dropped, not flushed.
    for (const char* p = text; *p && s.storeCount < PRTTextLayout::STORE_SIZE;)
    {
        // At the start of a line the wrap box or, failing that, the indent overrides the caller's
        // x.
        if (s.atLineStart)
        {
            if (s.wrap.active)
                x = s.wrap.x + s.wrap.width;
            else if (s.indentOn)
                x = s.indentX;
            lineStartX = x;
            s.atLineStart = 0;
        }
        const u8 c = static_cast<u8>(*p);
        bool newLine = c == '\n';
        bool again = false;
        bool wrapped = false;
        const PRTFontGlyph* g = newLine ? nullptr : GlyphOf(c);
        if (g)
        {
            if (!run)
                run = OpenRun(x, y, hits);
            const i32 advance = Advance(*g, scale);
            x += advance;
            run->width += advance;
            const bool first = p == text && c != ' ';
            if ((run->style.flags & RTFONT_WORDWRAP) && !justWrapped && (c == ' ' || first) &&
                x + WordWidth(first ? p : p + 1, scale) > m_layoutWidth - 10)
            {
                newLine = true;
                wrapped = true;
                again = first;
            }
            if (again)
            {
                // Not on this line: taken again on the next one.
                x -= advance;
                run->width -= advance;
                // A run opened only for the character being moved is given back. Only the last run
                // can be popped this way.
                if (run->count == 0 && run == &s.runs[s.runCount - 1])
                    --s.runCount;
            }
            else
            {
                // A layout size below 1 means no limit. Otherwise a margin of one line step is
                // kept around the area, so partly visible glyphs survive.
                const bool yIn = m_layoutHeight < 1 || (y > -step && y < m_layoutHeight + step);
                const bool xIn = m_layoutWidth < 1 || (x > -step && x < m_layoutWidth + step);
                if (yIn && xIn)
                {
                    s.store[s.storeCount++] = static_cast<char>(c);
                    ++run->count;
                }
                else if (yIn && x <= -step)
                {
                    // Characters dropped on the left push the run's start along, so the visible
                    // rest keeps its place. From x -40 with advance 10 and step 16, two characters
                    // are dropped and the run starts at -20.
                    run->x += advance;
                }
            }
        }
        s.tallestStep = std::max(s.tallestStep, step);
        if (newLine)
        {
            NewLine(x, y, lineStartX);
            // NewLine has flushed the runs, so the old pointer no longer names an open one.
            run = nullptr;
        }
        justWrapped = wrapped;
        if (!again)
            ++p;
    }
}

void PRTFont::SetWrapBox(const PRTFontRect& box, u8 keep, u8 active)
{
    PRTTextLayout::WrapBox& w = g_textLayout.wrap;
    w.x = box.x;
    w.y = box.y;
    w.width = box.width;
    w.height = box.height;
    w.keep = keep;
    w.active = active;
}

void PRTFont::FlushLines()
{
    PRTTextLayout& s = g_textLayout;
    i32 offset = 0;
    for (u32 i = 0; i < s.runCount; ++i)
    {
        PRTFontRun& run = s.runs[i];
        PRTFont* font = run.font;
        if (!font)
            continue;
        const f32 scale = font->ScaleFor(run.style.size);
        if (font->m_layoutWidth != 0)
        {
            if (run.style.alignment == RTFONT_ALIGN_RIGHT)
            {
                offset = font->m_layoutWidth - run.width;
                const PRTFontGlyph* space = font->GlyphOf(' ');
                // A trailing space is pushed past the edge so that the last visible glyph lines
                // up. With width 200 and a run of 80 ending in a space 6 wide, the offset is 126
                // at scale 1.
                if (space && run.count > 0 && run.chars[run.count - 1] == ' ')
                    offset += Trunc(space->width * scale);
            }
            else if (run.style.alignment == RTFONT_ALIGN_CENTRE)
            {
                // With width 200, a run of 80 and indent 0 this gives 70.
                offset = (font->m_layoutWidth - run.width - s.indentX + 20) / 2;
            }
        }
        const i32 before = run.x;
        run.x += offset;
        // Taken after alignment, so the rectangle matches the drawn text. Once the list holds MAX
        // rectangles, further runs are drawn but add none.
        if (run.hits && run.hits->count < PRTFontHitRects::MAX)
        {
            run.hits->rects[run.hits->count++] = {
                font->m_layoutX + before + offset,
                font->m_layoutY + Trunc((font->m_baseline - font->m_lineHeight) * scale +
                                        static_cast<f32>(run.y)),
                static_cast<i16>(run.width & 0xFFFF), Trunc(font->m_lineHeight * scale)};
        }
        font->BuildQuads(run);
    }
    // Reset together, because the runs point into the character store.
    s.runCount = 0;
    s.storeCount = 0;
}

// Works on the run's own font rather than on this, so glyphs land in the quad array that goes with
// their texture.
u16 PRTFont::BuildQuads(const PRTFontRun& run)
{
    PRTFont* f = run.font;
    if (!f || !f->m_quads || !run.chars)
        return f ? f->m_queued : 0;
    const f32 scale = f->ScaleFor(run.style.size);
    i16 penX = static_cast<i16>(f->m_layoutX + run.x);
    const i16 penY = static_cast<i16>(f->m_layoutY + run.y);
    // Stops one short of the capacity, and glyphs beyond that are dropped.
    for (u32 i = 0; i < run.count && f->m_queued + 1 < f->m_quadCapacity; ++i)
    {
        const PRTFontGlyph* g = f->GlyphOf(static_cast<u8>(run.chars[i]));
        if (!g)
            continue;
        PRTSpriteQuad& q = f->m_quads[f->m_queued++];
        q.x0 = static_cast<u16>(penX);
        // The pen's y is the baseline, and m_baseline is the part of the line below it. With line
        // height 20, m_baseline 5 and pen y 100, the quad spans 85 to 105 at scale 1.
        q.y0 = static_cast<u16>(Trunc(penY - (f->m_lineHeight - f->m_baseline) * scale));
        q.x1 = static_cast<u16>(Trunc(g->width * scale + penX));
        q.y1 = static_cast<u16>(Trunc(f->m_baseline * scale + penY));
        q.u0 = g->x;
        q.v0 = g->y;
        q.u1 = static_cast<u16>(g->x + g->width);
        q.v1 = static_cast<u16>(g->y + f->m_lineHeight);
        q.colour[0] = static_cast<u8>(run.style.red >> f->m_colourShift);
        q.colour[1] = static_cast<u8>(run.style.green >> f->m_colourShift);
        q.colour[2] = static_cast<u8>(run.style.blue >> f->m_colourShift);
        q.colour[3] = 255;
        penX = static_cast<i16>(penX + Trunc((run.style.spacing + g->width) * scale));
    }
    return f->m_queued;
}

void PRTFont::Flush(PRTViewport* viewport, u32, bool clear)
{
    PRTCList* list = viewport ? viewport->GetCurrentList() : nullptr;
    if (!list)
        return;
    // Without a texture there is nothing to draw the glyphs from.
    if (m_texture)
    {
        list->Texture(1, m_textureHandle, 0);
        list->AlphaBlend(5, 6, 0, 1, 0, 0);
        u32 queued = m_queued;
        // NextQuad can fill the last slot, which BuildQuads leaves free, so the count is held to
        // one below capacity here too.
        if (queued >= m_quadCapacity)
            queued = m_quadCapacity > 0 ? m_quadCapacity - 1u : 0u;
        const i32 batch = g_textLayout.batchSize;
        // A batch size of 2 or more limits each list to one quad fewer: 25 quads with batch size
        // 11 go out as 10, 10 and 5. Otherwise all go in one list, and the minimum of 1 keeps the
        // loop step from being zero.
        const u32 perList = batch >= 2 ? static_cast<u32>(batch - 1) : std::max<u32>(queued, 1);
        for (u32 i = 0; i < queued; i += perList)
            list->SpriteList(m_quads + i, RTVERTEX_SPRITE_RU, std::min(perList, queued - i), 1);
        m_lastFlush = static_cast<u16>(queued);
    }
    // Without clear the quads stay queued, and the next flush records them again.
    if (clear)
        m_queued = 0;
}
