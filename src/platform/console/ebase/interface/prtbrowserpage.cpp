// Building a manual page: the text store, runs, links, lists, rules and pictures.
#include "prtbrowserpage.h"

#include "prtresource.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

// Builds a page as a list of styled runs whose text lies back to back in one fixed-size character
// store. Begin empties the page and sizes the store; text, breaks, links, list labels, rules and
// pictures are then added in reading order, with m_current following the newest run. A run points
// into the store and, for a rule or picture, also holds an index into the page's rules or
// pictures. Runs are therefore dropped before the store is replaced. Draw later walks the runs to
// place them.
PRTBrowserPage::PRTBrowserPage()
{
    // Reset writes to the first run, so one has to exist before it is called.
    m_runs.emplace_back();
    Reset();
}

PRTBrowserPage::~PRTBrowserPage()
{
    Clear();
}

void PRTBrowserPage::Reset()
{
    m_linkColour[0] = 0;
    m_linkColour[1] = 0;
    m_linkColour[2] = 255;
    m_visitedColour[0] = 128;
    m_visitedColour[1] = 0;
    m_visitedColour[2] = 128;
    for (u8& b : m_background)
        b = 255;
    // A height of 0 tells the next layout to measure the page again.
    m_height = 0;
    m_scroll = 0;
    m_flags = 0;
    PRTPageRun& first = m_runs.front();
    first.text = nullptr;
    first.link.reset();
    first.kind = RTPAGE_RUN_TEXT;
    first.index = 0;
    first.style = PRTTextStyle{};
    m_current = &first;
    m_indentStep = INDENT_STEP;
}

void PRTBrowserPage::Begin(i32 textSize, PRTFont** fontSlots, const PRTFontSet* fontSets,
                           i16 faceCount)
{
    // The pointers are kept and read at layout time, so both arrays must stay alive as long as the
    // page is drawn.
    m_fontSlots = fontSlots;
    m_fontSets = fontSets;
    m_faceCount = faceCount;
    ReleaseImages();
    m_rules.clear();
    ClearRuns();
    Reset();
    AllocText(textSize);
    m_scroll = 0;
    m_lastChar = 0;
}

void PRTBrowserPage::Clear()
{
    ReleaseImages();
    m_rules.clear();
    ClearRuns();
    AllocText(0);
}

void PRTBrowserPage::ClearRuns()
{
    // One run stays behind so that m_current has something to point at; its null text makes layout
    // pass over it.
    m_runs.resize(1);
    PRTPageRun& first = m_runs.front();
    first.text = nullptr;
    first.link.reset();
    m_current = &first;
}

void PRTBrowserPage::AllocText(i32 size)
{
    m_store.reset();
    m_capacity = 0;
    m_write = 0;
    if (size <= 0)
        return;
    // A size of 100 gives a capacity of 101 with text starting at index 1. Byte 0 is a zero that
    // NewLine can overwrite before anything has been stored.
    m_capacity = static_cast<u32>(size) + 1;
    m_store = std::make_unique<char[]>(m_capacity);
    m_write = 1;
}

void PRTBrowserPage::StoreChar(char c)
{
    // Text that no longer fits is dropped, and m_lastChar still names the last character that went
    // in.
    if (!HasRoom())
        return;
    m_store[m_write++] = c;
    m_lastChar = static_cast<u8>(c);
}

void PRTBrowserPage::EndText()
{
    // The NUL is not recorded in m_lastChar, so a space ending one run still absorbs a space
    // opening the next.
    if (HasRoom())
        m_store[m_write++] = '\0';
}

PRTPageRun* PRTBrowserPage::NewRun(const PRTTextStyle& style, u32 index, u8 kind)
{
    if (m_current == nullptr)
        return nullptr;
    PRTPageRun& run = m_runs.emplace_back();
    // The run starts at the write position, so whatever is stored next becomes its text.
    run.text = m_store ? m_store.get() + m_write : nullptr;
    run.kind = kind;
    run.index = index;
    run.style = style;
    m_current = &run;
    return m_current;
}

// Moves the caller's cursor to the next '<' or the end of the text. Without a store the cursor
// stays where it was, which Parse relies on to notice that nothing was taken. A null style opens
// no new run.
void PRTBrowserPage::AddText(const char*& cursor, const PRTTextStyle* style)
{
    if (cursor == nullptr || !m_store)
        return;
    if (style && NewRun(*style, 0, RTPAGE_RUN_TEXT) == nullptr)
        return;
    const char*& p = cursor;
    if ((m_flags & FLAG_LINE_BREAK) && *p == '\n')
        while (*p == '\n')
            ++p;
    // Title text is skipped instead of stored, and the flag is cleared here so that text after the
    // next tag is kept.
    if (m_flags & FLAG_TITLE)
    {
        while (*p != '\0' && *p != '<')
            ++p;
        m_flags &= ~FLAG_TITLE;
    }
    while (*p != '\0' && *p != '<')
    {
        // Newlines and repeated spaces survive in this mode, and '&' is stored as it stands.
        if (m_flags & FLAG_PREFORMATTED)
        {
            const char c = *p++;
            StoreChar(c == '\t' || c == '\r' ? ' ' : c);
            continue;
        }
        if (*p == '&')
        {
            if (p[1] == ';')
            {
                StoreChar('&');
                p += 2;
                continue;
            }
            // An entity never reaches into the next tag.
            ++p;
            while (*p != '\0' && *p != ';' && *p != '<')
                ++p;
            if (*p == ';')
                ++p;
            continue;
        }
        // White space shrinks to one space, so "a", space, newline, "b" is stored as "a b". The
        // cast matters because isspace is undefined for negative char values.
        if (std::isspace(static_cast<unsigned char>(*p)))
        {
            if (m_lastChar != ' ')
                StoreChar(' ');
            ++p;
            continue;
        }
        StoreChar(*p++);
    }
    EndText();
}

void PRTBrowserPage::AddTextLiteral(const char* text)
{
    const PRTTextStyle style = m_current ? m_current->style : PRTTextStyle{};
    if (NewRun(style, 0, RTPAGE_RUN_TEXT) == nullptr || !m_store)
        return;
    // StoreChar is bypassed, so spaces are not collapsed and m_lastChar still describes the text
    // before the literal.
    for (const char* p = text; p && *p != '\0' && HasRoom(); ++p)
        m_store[m_write++] = *p;
    EndText();
}

void PRTBrowserPage::NewLine()
{
    if (m_current == nullptr)
        return;
    // The break replaces the NUL of the last text and needs room for a new one.
    if (m_store && m_write >= 1 && HasRoom())
    {
        // With "ab" at indices 1 and 2 and its NUL at 3, m_write is 4: the break goes to 3, the
        // new NUL to 4, and the run now reads "ab" plus a newline.
        m_store[m_write - 1] = '\n';
        m_store[m_write++] = '\0';
    }
    m_flags |= FLAG_LINE_BREAK;
}

void PRTBrowserPage::BeginLink(const PString& target)
{
    // The link waits here until EndLink; another BeginLink before that replaces it.
    m_pendingLink = std::make_unique<PRTPageLink>();
    m_pendingLink->target = target;
}

void PRTBrowserPage::EndLink()
{
    if (!m_pendingLink || m_current == nullptr)
        return;
    // Ownership moves to the newest run, so that run alone becomes the link. The pending pointer
    // is then null, and a repeated EndLink does nothing.
    m_current->link = std::move(m_pendingLink);
    m_current->style.red = m_linkColour[0];
    m_current->style.green = m_linkColour[1];
    m_current->style.blue = m_linkColour[2];
}

void PRTBrowserPage::BeginList(u8 ordered, u8 type)
{
    m_lists.push_back({type, ordered, 0});
}

void PRTBrowserPage::EndList()
{
    if (!m_lists.empty())
        m_lists.pop_back();
}

void PRTBrowserPage::ListItem(i32 value, u8 type)
{
    if (m_lists.empty())
        return;
    PRTPageList& list = m_lists.back();
    // An explicit value restarts the count: 5 labels this item 5 and the next one 6. A list starts
    // at 0, so its first plain item is 1.
    list.counter = value != 0 ? static_cast<u32>(value) : list.counter + 1;
    if (!list.ordered)
    {
        AddTextLiteral("* ");
        return;
    }
    const u8 kind = type != 0 ? type : list.type;
    const u32 n = list.counter;
    char label[32];
    // The decimal label is the fallback for numbers the other styles do not cover, such as item 27
    // of a lettered list.
    std::snprintf(label, sizeof label, "%i. ", static_cast<i32>(n));
    // 64 and 96 are the codes just before 'A' and 'a', so 1 gives 'A' and 26 gives 'Z'.
    if ((kind == 'A' || kind == 'a') && n <= 26)
        std::snprintf(label, sizeof label, "%c. ", static_cast<char>((kind == 'A' ? 64 : 96) + n));
    else if ((kind == 'I' || kind == 'i') && n <= 100)
    {
        PString roman;
        RomanNumeral(static_cast<i32>(n), roman, kind == 'I');
        std::snprintf(label, sizeof label, "%s. ", roman.CStr());
    }
    AddTextLiteral(label);
}

void PRTBrowserPage::RomanNumeral(i32 n, PString& out, bool upper)
{
    struct Numeral
    {
        i32 value;
        const char* upper;
        const char* lower;
    };
    static constexpr Numeral kNumerals[] = {
        {100, "C", "c"}, {90, "XC", "xc"}, {50, "L", "l"},  {40, "XL", "xl"}, {10, "X", "x"},
        {9, "IX", "ix"}, {5, "V", "v"},    {4, "IV", "iv"}, {1, "I", "i"},
    };
    out = "";
    char text[64] = {};
    size_t length = 0;
    for (const Numeral& numeral : kNumerals)
    {
        // Takes the largest value that still fits: 94 gives XC, leaving 4, which gives IV. The
        // length test keeps room for a two-letter numeral and the NUL.
        while (n >= numeral.value && length + 3 < sizeof text)
        {
            const char* letters = upper ? numeral.upper : numeral.lower;
            const size_t add = std::strlen(letters);
            std::memcpy(text + length, letters, add);
            length += add;
            n -= numeral.value;
        }
    }
    text[length] = '\0';
    out = text;
}

void PRTBrowserPage::AddRule(const PRTPageRule& description)
{
    if (m_current == nullptr)
        return;
    PRTPageRule rule;
    rule.shade = description.shade;
    rule.size = description.size;
    rule.xOffset = 0;
    // DrawRule fills in the real y during layout.
    rule.y = 0;
    rule.width = m_pageWidth - 10;
    rule.height = 3;
    rule.red = description.red;
    rule.green = description.green;
    rule.blue = description.blue;
    m_rules.push_back(rule);
    NewRun(m_current->style, static_cast<u32>(m_rules.size() - 1), RTPAGE_RUN_RULE);
}

void PRTBrowserPage::AddImage(const PRTPageImage& image, const PRTTextStyle& style)
{
    if (m_current == nullptr)
        return;
    m_images.push_back(image);
    NewRun(style, static_cast<u32>(m_images.size() - 1), RTPAGE_RUN_IMAGE);
    // The space opens a text run after the picture, in the same style.
    AddTextLiteral(" ");
}

PRTPageImage* PRTBrowserPage::FindImage(const PString& source)
{
    for (PRTPageImage& image : m_images)
        if (image.source.CompareNoCase(source.CStr(false)) == 0)
            return &image;
    return nullptr;
}

u8 PRTBrowserPage::FindFontFace(const PString& faceList) const
{
    if (m_fontSets == nullptr || faceList.Length() >= 256)
        return 0;
    const char* p = faceList.CStr();
    while (*p != '\0')
    {
        const size_t length = std::strcspn(p, ",");
        for (i16 i = 0; i < m_faceCount; ++i)
        {
            const char* face = m_fontSets[i].face.CStr();
            // The lengths are compared first, since strncasecmp alone would accept a name that is
            // merely the start of a longer face.
            if (length > 0 && std::strlen(face) == length && strncasecmp(face, p, length) == 0)
                return static_cast<u8>(i);
        }
        p += length;
        if (*p == ',')
            ++p;
    }
    // 0 is also the index of the first face, so an unknown list falls back to that one.
    return 0;
}

void PRTBrowserPage::ReleaseImages()
{
    for (PRTPageImage& image : m_images)
    {
        // Shared textures are left for their other users; releasing must come before the list is
        // cleared, while the handles are still known.
        if (image.loaded && !image.shared && g_textureManager)
            g_textureManager->Release(image.textureHandle);
        image.textureHandle = 0;
        image.loaded = 0;
    }
    m_images.clear();
}

void PRTBrowserPage::SetLinkColour(const u8 rgb[3])
{
    // Affects links closed from now on; runs already coloured by EndLink keep their colour.
    std::memcpy(m_linkColour, rgb, 3);
}

void PRTBrowserPage::SetVisitedLinkColour(const u8 rgb[3])
{
    std::memcpy(m_visitedColour, rgb, 3);
}

void PRTBrowserPage::SetBackground(const u8 rgb[3], u8 alpha)
{
    std::memcpy(m_background, rgb, 3);
    m_background[3] = alpha;
}
