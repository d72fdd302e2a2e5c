// Ini-style file parsing and queries.
#include "pconfigfile.h"

#include "pfile.h"
#include "pmemorytracker.h"
#include "ptokenizer.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Reads ini-style text into two flat arrays, sections and lines, and answers queries by section
// and line index. Load reads the file and hands it to Parse, which feeds ParseLine one piece at a
// time; a section records its name, where its lines start and how many there are. Comments and
// outer spaces are removed at parse time, but lines are split into tokens anew for each query,
// using the separators stored by Parse. Copies into caller buffers are cut to fit, with the
// terminator kept inside the given size.
void CopyCut(const char* text, char* out, i32 size)
{
    if (!out || size < 1)
        return;
    const size_t n = std::strlen(text);
    const size_t keep = n < static_cast<size_t>(size - 1) ? n : static_cast<size_t>(size - 1);
    std::memcpy(out, text, keep);
    out[keep] = '\0';
}
} // namespace

PConfigFile::PConfigFile(const char* path, const char* comment, const char* separators)
{
    Load(path, comment, separators);
}

// A file that cannot be opened, sized or given memory leaves the earlier content in place, since
// clearing is done in Parse.
bool PConfigFile::Load(const char* path, const char* comment, const char* separators)
{
    PFile file;
    if (!path || !file.Open(path, PFile::MODE_RB))
        return false;
    const i32 size = file.Seek(0, PFile::SEEK_CODE_SIZE);
    if (size < 0)
    {
        file.Close();
        return false;
    }
    char* text = static_cast<char*>(
        PMemoryTracker::Global().AllocAt(static_cast<u32>(size) + 1, __LINE__, "pconfigfile"));
    if (!text)
    {
        file.Close();
        return false;
    }
    file.Read(text, static_cast<u32>(size));
    file.Close();
    text[size] = '\0';
    const bool ok = Parse(text, comment, separators);
    PMemoryTracker::Global().Free(text);
    return ok;
}

bool PConfigFile::Parse(const char* text, const char* comment, const char* separators)
{
    Clear();
    m_comment.Assign(comment);
    m_separators.Assign(separators);
    if (!text)
        return false;
    i32 section = -1;
    u32 lineCount = 0;
    const char* p = text;
    for (;;)
    {
        // A line longer than kPieceLength is cut there and its rest is parsed as a further line,
        // which keeps each piece within ParseLine's work buffer.
        const char* end = p;
        while (*end != '\0' && *end != '\n' && end - p < kPieceLength)
            ++end;
        ParseLine(p, static_cast<i32>(end - p), section, lineCount);
        if (*end == '\0')
            break;
        p = (*end == '\n') ? end + 1 : end;
    }
    return true;
}

void PConfigFile::ParseLine(const char* piece, i32 length, i32& section, u32& lineCount)
{
    char work[kPieceLength + 1];
    std::memcpy(work, piece, static_cast<size_t>(length));
    work[length] = '\0';
    // The comment is cut before the trimming so that the spaces in front of it go too: with ; as
    // the mark, "a=1  ; x" becomes "a=1".
    if (!m_comment.IsEmpty())
        if (char* at = std::strstr(work, m_comment.CStr()))
            *at = '\0';
    i32 n = static_cast<i32>(std::strlen(work));
    while (n > 0 && work[n - 1] == '\n')
        --n;
    while (n > 0 && work[n - 1] == '\r')
        --n;
    while (n > 0 && work[n - 1] == ' ')
        --n;
    work[n] = '\0';
    const char* start = work;
    while (*start == ' ')
        ++start;
    if (*start == '\0')
        return;

    if (*start == '[')
    {
        // Runs of brackets at both ends are dropped, so [[video]] is stored as video. Spaces
        // inside the brackets stay.
        const char* first = start;
        while (*first == '[')
            ++first;
        const char* last = work + n;
        while (last > first && last[-1] == ']')
            --last;
        Section s;
        s.firstLine = lineCount;
        s.lineCount = 0;
        char name[kPieceLength + 1];
        std::memcpy(name, first, static_cast<size_t>(last - first));
        name[last - first] = '\0';
        s.name.Assign(name);
        m_sections.Append(s);
        ++section;
        return;
    }
    // Lines ahead of the first section header belong to no section and are dropped.
    if (section < 0)
        return;
    m_lines.Append(PString(start));
    ++m_sections[static_cast<u32>(section)].lineCount;
    ++lineCount;
}

// Of several sections with equal names, the first is found.
bool PConfigFile::FindSection(const PString& name, u32* index) const
{
    for (u32 i = 0; i < m_sections.Count(); ++i)
    {
        if (m_sections[i].name == name)
        {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

u32 PConfigFile::LineCount(u32 section) const
{
    return section < m_sections.Count() ? m_sections[section].lineCount : 0;
}

const PString* PConfigFile::Line(u32 section, u32 line) const
{
    if (section >= m_sections.Count() || line >= m_sections[section].lineCount)
        return nullptr;
    const u32 index = m_sections[section].firstLine + line;
    return index < m_lines.Count() ? &m_lines[index] : nullptr;
}

bool PConfigFile::GetLine(u32 section, u32 line, PString& out) const
{
    const PString* s = Line(section, line);
    if (!s)
        return false;
    out.Assign(*s);
    return true;
}

bool PConfigFile::GetLine(u32 section, u32 line, char* out, i32 size) const
{
    const PString* s = Line(section, line);
    if (!s || !out || size < 1)
        return false;
    CopyCut(s->CStr(), out, size);
    return true;
}

// The split works on a copy, so the stored line stays whole for later queries. work must hold
// kPieceLength + 1 bytes, and tokens must hold maxTokens pointers.
i32 PConfigFile::Tokenize(const PString& line, char* work, const char** tokens, i32 maxTokens) const
{
    CopyCut(line.CStr(), work, kPieceLength + 1);
    PTokenizer t;
    if (t.SplitAny(m_separators.CStr(), work, nullptr) <= 0)
        return 0;
    i32 n = 0;
    while (n < maxTokens)
    {
        const char* tok = t.Next(work);
        if (!tok)
            break;
        tokens[n++] = tok;
    }
    return n;
}

bool PConfigFile::GetValue(u32 section, const PString& key, PString& value) const
{
    if (section >= m_sections.Count() || m_separators.IsEmpty() || key.IsEmpty())
        return false;
    const i32 keyLength = key.Length();
    for (u32 i = 0; i < m_sections[section].lineCount; ++i)
    {
        const PString* line = Line(section, i);
        // This prefix test is cheap, and the token length check below rejects longer names. For
        // key Width, the line WidthMax=3 passes here, but with = as a separator its first token
        // has 8 characters, not 5. A line no longer than the key is skipped, so a bare Width is
        // not found.
        if (!line || line->Length() <= keyLength ||
            std::strncmp(line->CStr(), key.CStr(), static_cast<size_t>(keyLength)) != 0)
            continue;
        char work[kPieceLength + 1];
        const char* tokens[2] = {};
        const i32 n = Tokenize(*line, work, tokens, 2);
        if (n < 1 || static_cast<i32>(std::strlen(tokens[0])) != keyLength)
            continue;
        // A key with nothing after its separator counts as found and resets value. If no line
        // matches, value is left alone.
        if (n > 1)
            value.Assign(tokens[1]);
        else
            value.Destruct();
        return true;
    }
    return false;
}

// Conversion starts at token 0, so a key takes the first slot. With = as a separator, GetInts on
// size=640 with max 3 gives 0, 640, 0 and returns 2, since atoi turns size into 0. Slots without a
// token are zeroed, even when the line does not exist.
template <typename T, typename Convert>
u32 PConfigFile::GetNumbers(u32 section, u32 line, T* out, u32 max, Convert convert) const
{
    if (!out)
        return 0;
    u32 converted = 0;
    if (const PString* s = Line(section, line))
    {
        char work[kPieceLength + 1];
        const char* tokens[kPieceLength];
        const i32 n = Tokenize(*s, work, tokens, kPieceLength);
        for (; converted < max && converted < static_cast<u32>(n); ++converted)
            out[converted] = convert(tokens[converted]);
    }
    for (u32 i = converted; i < max; ++i)
        out[i] = T{};
    return converted;
}

u32 PConfigFile::GetInts(u32 section, u32 line, i32* out, u32 max) const
{
    return GetNumbers(section, line, out, max, [](const char* t) { return std::atoi(t); });
}

u32 PConfigFile::GetFloats(u32 section, u32 line, double* out, u32 max) const
{
    return GetNumbers(section, line, out, max, [](const char* t) { return std::atof(t); });
}

bool PConfigFile::Token(u32 section, u32 line, i32 which, PString& out) const
{
    const PString* s = Line(section, line);
    if (!s)
        return false;
    char work[kPieceLength + 1];
    const char* tokens[2] = {};
    // Two tokens are enough, as the callers ask for index 0 or 1. A line with too few tokens fails
    // and leaves out unchanged.
    if (Tokenize(*s, work, tokens, 2) <= which)
        return false;
    out.Assign(tokens[which]);
    return true;
}

bool PConfigFile::Token(u32 section, u32 line, i32 which, char* out, i32 size) const
{
    PString s;
    if (!out || size < 1 || !Token(section, line, which, s))
        return false;
    CopyCut(s.CStr(), out, size);
    return true;
}

bool PConfigFile::GetFirstToken(u32 section, u32 line, PString& out) const
{
    return Token(section, line, 0, out);
}

bool PConfigFile::GetFirstToken(u32 section, u32 line, char* out, i32 size) const
{
    return Token(section, line, 0, out, size);
}

bool PConfigFile::GetSecondToken(u32 section, u32 line, PString& out) const
{
    return Token(section, line, 1, out);
}

bool PConfigFile::GetSecondToken(u32 section, u32 line, char* out, i32 size) const
{
    return Token(section, line, 1, out, size);
}

void PConfigFile::Clear()
{
    m_sections.Resize(0, false);
    m_lines.Resize(0, false);
    m_comment.Destruct();
    m_separators.Destruct();
}
