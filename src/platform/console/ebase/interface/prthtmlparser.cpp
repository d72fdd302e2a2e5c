// The page parser's walk over the text: tags, attributes, the tag index, styles and colours.
#include "prthtmlparser.h"

#include "prtbrowserpage.h"

#include <climits>
#include <cstring>

namespace
{
// Walks page text once from start to end, handing plain text to the page and tags to handlers
// found through a hashed index. Parse owns the cursor and passes it by reference, so each helper
// leaves it where the next one starts. Handlers change the current style through the push and pop
// methods, and that style goes along with the next piece of text. The attribute helpers match
// names and keywords by their position in a comma-separated word list. Parser state is reset
// before and after a page.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualNoCase(const char* a, const char* b, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i]))
            return false;
    return true;
}

// Keys are summed over unsigned characters, so names with bytes above 127 still land in the
// table's range.
u32 TagKey(const char* name)
{
    // The sum ignores letter order, so names made of the same letters share a key and have to be
    // told apart by probing.
    u32 key = 0;
    for (const char* p = name; *p != '\0'; ++p)
        key += static_cast<u8>(*p) + 1u;
    return key;
}

u32 ProbeStep(u32 key)
{
    // The result lies between 1 and 179, so a probe step is never 0.
    return 179 - (key % PRTHtmlParser::TAG_SLOTS) % 179;
}

struct TagIndex
{
    // Each slot holds a row number of the tag table, or -1 when free.
    i16 slots[PRTHtmlParser::TAG_SLOTS];

    TagIndex()
    {
        for (i16& s : slots)
            s = -1;
        const PRTHtmlParser::TagRow* rows = PRTHtmlParser::TagTable();
        for (u32 row = 0; row < PRTHtmlParser::TAG_COUNT; ++row)
        {
            const u32 key = TagKey(rows[row].name);
            const u32 home = key % PRTHtmlParser::TAG_SLOTS;
            if (slots[home] < 0)
            {
                slots[home] = static_cast<i16>(row);
                continue;
            }
            const u32 step = ProbeStep(key);
            for (u32 i = 1; i < PRTHtmlParser::TAG_SLOTS; ++i)
            {
                // Probing counts from slot 0, not from the home slot. FindTag repeats this
                // formula, so the two must change together.
                const u32 slot = i * step % PRTHtmlParser::TAG_SLOTS;
                if (slot == home)
                    break;
                if (slots[slot] < 0)
                {
                    slots[slot] = static_cast<i16>(row);
                    break;
                }
            }
        }
    }
};

const TagIndex& Index()
{
    // Built on the first call and then shared by every parser.
    static const TagIndex index;
    return index;
}

struct ColourName
{
    // Seven letters and the NUL, which "Fuchsia" fills exactly.
    char name[8];
    u8 red, green, blue;
};

constexpr ColourName kColours[] = {
    {"Black", 0, 0, 0},       {"Green", 0, 128, 0},    {"Silver", 192, 192, 192},
    {"Lime", 0, 255, 0},      {"Gray", 128, 128, 128}, {"Olive", 128, 128, 0},
    {"White", 255, 255, 255}, {"Yellow", 255, 255, 0}, {"Maroon", 128, 0, 0},
    {"Navy", 0, 0, 128},      {"Red", 255, 0, 0},      {"Blue", 0, 0, 255},
    {"Purple", 128, 0, 128},  {"Teal", 0, 128, 128},   {"Fuchsia", 255, 0, 255},
    {"Aqua", 0, 255, 255},
};

u8 HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<u8>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<u8>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<u8>(c - 'A' + 10);
    // Any other character counts as 0, so a bad digit does not reject the whole colour.
    return 0;
}

// Index of text (ignoring case) among the words of a list separated by runs of separators;
// -1 when absent.
i32 WordIndex(const char* words, const char* separators, const char* text)
{
    const size_t textLength = std::strlen(text);
    i32 index = 0;
    const char* p = words;
    while (true)
    {
        p += std::strspn(p, separators);
        const size_t length = std::strcspn(p, separators);
        // An empty word means the list has run out. An empty text therefore matches nothing.
        if (length == 0)
            return -1;
        if (length == textLength && EqualNoCase(p, text, length))
            return index;
        ++index;
        p += length;
    }
}

// A run of at most limit characters up to one of the stop characters or the end.
PString ReadToken(const char*& p, const char* stops, u32 limit)
{
    const char* start = p;
    u32 n = 0;
    // Checking for the NUL first matters, because strchr would also find the terminator of the
    // stop list. At the limit the cursor stays in mid-token and the rest is left to the caller.
    while (*p != '\0' && std::strchr(stops, *p) == nullptr && n < limit)
    {
        ++p;
        ++n;
    }
    PString token;
    if (n > 0)
    {
        // The buffer is sized by ATTRIBUTE_LIMIT, so limit must not be larger than that.
        char buffer[PRTHtmlParser::ATTRIBUTE_LIMIT + 1];
        std::memcpy(buffer, start, n);
        buffer[n] = '\0';
        token = buffer;
    }
    return token;
}

void SkipPast(const char*& p, char c)
{
    while (*p != '\0' && *p != c)
        ++p;
    // If the character is missing, the cursor rests on the final NUL and Parse ends.
    if (*p == c)
        ++p;
}

void ReadName(const char*& p, char name[PRTHtmlParser::NAME_LIMIT + 1])
{
    u32 n = 0;
    // Stopping at NAME_LIMIT leaves room for the NUL in the caller's array.
    while (*p != '\0' && *p != '>' && !IsBlank(*p) && n < PRTHtmlParser::NAME_LIMIT)
        name[n++] = *p++;
    name[n] = '\0';
}

void ReadAttributes(const char*& p, PRTHtmlAttributes& list)
{
    // For size="3" color=red> the first pass stores size with 3 and stops on the closing quote,
    // the second skips the quote and blank and stores color with red, and the cursor ends on '>'.
    while (*p != '\0' && *p != '>' && *p != '/')
    {
        while (IsBlank(*p) || *p == '"' || *p == '/')
            ++p;
        PRTHtmlAttribute attribute;
        attribute.name = ReadToken(p, "=> ", PRTHtmlParser::ATTRIBUTE_LIMIT);
        // An attribute without '=' is still listed, with no value read for it.
        if (*p == '=')
        {
            ++p;
            while (IsBlank(*p) || *p == '"' || *p == '\'')
                ++p;
            attribute.value = ReadToken(p, "\"> \r\n", PRTHtmlParser::ATTRIBUTE_LIMIT);
        }
        while (IsBlank(*p))
            ++p;
        if (!attribute.name.IsEmpty())
            list.push_back(std::move(attribute));
    }
}
} // namespace

// Reads an optional sign and the digits after it, ignoring whatever follows: "50%" gives 50 and
// text without digits gives 0. Values outside the i32 range are clamped.
i32 PRTHtmlNumber(const PString& text)
{
    const char* p = text.CStr();
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    i64 value = 0;
    // Digits stop being added once the value passes INT_MAX, which keeps the i64 from overflowing.
    // For 99999999999 it stops at 9999999999, and the clamp below returns 2147483647.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (value <= INT_MAX)
            value = value * 10 + (*p - '0');
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<i32>(value);
}

PRTHtmlParser::PRTHtmlParser()
{
    // Builds the index up front, so the first tag lookup does not have to.
    Index();
}

// The name is put in upper case and compared exactly, so names in the tag table must be in upper
// case too.
const PRTHtmlParser::TagRow* PRTHtmlParser::FindTag(const char* name)
{
    if (name == nullptr)
        return nullptr;
    char upper[NAME_LIMIT + 1];
    u32 n = 0;
    for (; name[n] != '\0' && n < NAME_LIMIT; ++n)
        upper[n] = UpperAscii(name[n]);
    upper[n] = '\0';
    const u32 key = TagKey(upper);
    const u32 home = key % TAG_SLOTS;
    const u32 step = ProbeStep(key);
    const TagIndex& index = Index();
    // Tries the home slot and then eight probes. Free slots do not end the search. When adding
    // tags, check that each one still lands within this reach.
    for (u32 i = 0; i <= 8; ++i)
    {
        const u32 slot = i == 0 ? home : i * step % TAG_SLOTS;
        const i16 row = index.slots[slot];
        if (row >= 0 && std::strcmp(TagTable()[row].name, upper) == 0)
            return &TagTable()[row];
    }
    return nullptr;
}

void PRTHtmlParser::Reset()
{
    m_style = PRTTextStyle{};
    m_skipText = 0;
    m_openTag = nullptr;
    m_tagStack.clear();
    m_styleStack.clear();
}

void PRTHtmlParser::Parse(const char* text)
{
    Reset();
    // Handlers receive *m_page without another check, so a missing page has to be caught here.
    if (text == nullptr || m_page == nullptr)
        return;
    const char* p = text;
    while (*p != '\0')
    {
        if (*p == '<')
        {
            if (p[1] == '!')
            {
                p = std::strchr(p, '>');
                // A declaration or comment that never closes ends the page.
                if (p == nullptr)
                    break;
                ++p;
            }
            else if (p[1] == '/')
                EndTag(p);
            else
                StartTag(p);
            continue;
        }
        // While this is set, text is passed over one character at a time, but tags are still
        // handled.
        if (m_skipText)
        {
            ++p;
            continue;
        }
        const char* before = p;
        m_page->AddText(p, &m_style);
        // A page without a text store takes nothing; the run is passed over here.
        if (p == before)
            while (*p != '\0' && *p != '<')
                ++p;
    }
    Reset();
}

void PRTHtmlParser::StartTag(const char*& p)
{
    ++p;
    while (IsBlank(*p))
        ++p;
    char name[NAME_LIMIT + 1];
    ReadName(p, name);
    while (IsBlank(*p))
        ++p;
    PRTHtmlAttributes attributes;
    if (*p != '\0' && *p != '>' && *p != '/')
        ReadAttributes(p, attributes);
    // The cursor is moved past the tag before the lookup, so an unknown tag is skipped with its
    // attributes.
    SkipPast(p, '>');
    const TagRow* row = FindTag(name);
    if (row == nullptr)
        return;
    if (row->takesEndTag)
    {
        m_tagStack.push_back(m_openTag);
        m_openTag = row;
    }
    if (row->handler)
        row->handler(*this, *m_page, &attributes, true);
}

void PRTHtmlParser::EndTag(const char*& p)
{
    ++p;
    while (*p == '/' || IsBlank(*p))
        ++p;
    char name[NAME_LIMIT + 1];
    ReadName(p, name);
    SkipPast(p, '>');
    const TagRow* row = FindTag(name);
    // End tags are ignored when unknown, when their tag takes none, or when nothing is open.
    if (row == nullptr || !row->takesEndTag || m_openTag == nullptr)
        return;
    // A null attribute list and false tell the handler that the tag is closing.
    if (row->handler)
        row->handler(*this, *m_page, nullptr, false);
    if (m_tagStack.empty())
        m_openTag = nullptr;
    else
    {
        m_openTag = m_tagStack.back();
        m_tagStack.pop_back();
    }
}

void PRTHtmlParser::ParseColor(const char* text, u8 rgb[3])
{
    // Black is the answer for null, unknown names and malformed values.
    rgb[0] = rgb[1] = rgb[2] = 0;
    if (text == nullptr)
        return;
    if (text[0] == '#' && std::strlen(text) == 7)
    {
        // Two digits make one channel: "#FF8000" gives 255, 128 and 0.
        for (int i = 0; i < 3; ++i)
            rgb[i] = static_cast<u8>(16 * HexDigit(text[1 + 2 * i]) + HexDigit(text[2 + 2 * i]));
        return;
    }
    for (const ColourName& c : kColours)
    {
        const size_t length = std::strlen(c.name);
        if (std::strlen(text) == length && EqualNoCase(c.name, text, length))
        {
            rgb[0] = c.red;
            rgb[1] = c.green;
            rgb[2] = c.blue;
            return;
        }
    }
}

i32 PRTHtmlParser::NextAttribute(const PRTHtmlAttributes& list, u32& position, const char* names,
                                 PString& value)
{
    while (position < list.size())
    {
        // The position moves past each entry looked at, so a caller starts at 0 and calls again
        // until it gets -1. The value is written on a match alone.
        const PRTHtmlAttribute& node = list[position++];
        const i32 found = WordIndex(names, ", \t", node.name.CStr());
        if (found >= 0)
        {
            value = node.value;
            return found;
        }
    }
    return -1;
}

i32 PRTHtmlParser::MatchKeyword(const char* words, const char* text)
{
    return text == nullptr ? -1 : WordIndex(words, ",", text);
}

void PRTHtmlParser::PushStyleWith(const PRTTextStyle& style)
{
    // The old style is saved before being replaced, so each push needs one PopStyle to undo it.
    m_styleStack.push_back(m_style);
    m_style = style;
}

void PRTHtmlParser::PushStyle(u8 bits)
{
    m_styleStack.push_back(m_style);
    m_style.flags |= bits;
}

void PRTHtmlParser::PopStyle()
{
    // A pop without a matching push leaves the current style alone.
    if (m_styleStack.empty())
        return;
    m_style = m_styleStack.back();
    m_styleStack.pop_back();
}

void PRTHtmlParser::ParseAlign(const PRTHtmlAttributes* attributes, PRTTextStyle& style)
{
    if (attributes == nullptr)
        return;
    // The order must follow the keyword list below, as the matched word's index selects the entry.
    static constexpr u8 kAlignments[] = {RTSTYLE_ALIGN_LEFT, RTSTYLE_ALIGN_CENTRE,
                                         RTSTYLE_ALIGN_RIGHT};
    u32 position = 0;
    PString value;
    while (NextAttribute(*attributes, position, "align", value) >= 0)
    {
        const i32 which = MatchKeyword("left,center,right", value.CStr());
        // An unknown word keeps the alignment already set; with repeated attributes the last known
        // word wins.
        if (which >= 0)
            style.alignment = kAlignments[which];
    }
}

void PRTHtmlParser::ParseFontAttributes(const PRTHtmlAttributes* attributes, PRTBrowserPage& page,
                                        PRTTextStyle& style)
{
    if (attributes == nullptr)
        return;
    u32 position = 0;
    PString value;
    i32 which;
    // The numbers tested below are positions in this name list, so reordering it means changing
    // the branches.
    while ((which = NextAttribute(*attributes, position, "size,color,face", value)) >= 0)
    {
        if (which == 0)
        {
            // The wider type lets even the smallest i32 be negated without overflow.
            i64 size = PRTHtmlNumber(value);
            if (size < 0)
                size = -size;
            // Keeps the size within the 1 to 7 that PixelSize maps: "-2" gives 2, "12" gives 7 and
            // text without digits gives 1.
            style.size = static_cast<u8>(size < 1 ? 1 : size > 7 ? 7 : size);
        }
        else if (which == 1)
        {
            u8 rgb[3];
            ParseColor(value.CStr(), rgb);
            style.red = rgb[0];
            style.green = rgb[1];
            style.blue = rgb[2];
        }
        else
            style.face = page.FindFontFace(value);
    }
}
