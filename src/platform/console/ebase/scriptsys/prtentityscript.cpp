// Entity scripts: lines through the engine's line reader, tokens cut in place in a text copy.
#include "prtentityscript.h"

#include "pfile.h"
#include "plinereader.h"

#include <cstring>
#include <new>
#include <vector>

namespace
{
// Turns a script's text into lines of tokens that can be looked up by index. Parse copies the
// text, counts lines and tokens in a first pass, allocates both arrays at their exact need, and
// cuts the tokens in a second pass. Both passes use the same reader and the same splitter, which
// is what keeps the counts and the filling in step. Load does this for a file and then makes room
// for one entity per declaration found.
bool IsSeparator(char c)
{
    // strchr also finds the terminator of its string, so without the first test a NUL would count
    // as a separator.
    return c != '\0' && std::strchr(PRTEntityScript::SEPARATORS, c) != nullptr;
}

// Separators of a line become NUL bytes; each token, once terminated, is handed to `take`.
// Answers the token count.
template <typename Take> u32 SplitLine(char* line, Take take)
{
    u32 count = 0;
    for (char* p = line; *p != '\0';)
    {
        if (IsSeparator(*p))
        {
            *p++ = '\0';
            continue;
        }
        char* token = p;
        while (*p != '\0' && !IsSeparator(*p))
            ++p;
        if (*p != '\0')
            *p++ = '\0';
        take(token);
        ++count;
    }
    return count;
}

// Calls visit(line) for every line of the text as the line reader gives it: comment cut,
// carriage returns dropped, at most LINE_SIZE - 1 characters.
template <typename Visit> void ForEachLine(const char* text, Visit visit)
{
    const char* cursor = text;
    char line[PRTEntityScript::LINE_SIZE];
    bool more = true;
    // The flag is tested after the visit, so the line that comes with the final false answer is
    // still visited.
    while (more)
    {
        const char* start = cursor;
        more =
            NextTextLine(&cursor, line, PRTEntityScript::LINE_SIZE, PRTEntityScript::COMMENT, true);
        visit(line, start, cursor);
    }
}
} // namespace

void PRTEntityScript::Clear()
{
    m_tokenCount = 0;
    m_lineCount = 0;
    m_textSize = 0;
    // The token pointers lead into m_text, so both go together, and anything a caller kept from
    // LineTokens ends here. Entities are not deleted; only the array of pointers to them is.
    m_tokens.reset();
    m_text.reset();
    m_lines.reset();
    m_slots.reset();
    m_slotCount = 0;
    m_slotsUsed = 0;
    m_declarationCount = 0;
}

bool PRTEntityScript::Load(const char* fileName)
{
    PFile file;
    if (fileName == nullptr || fileName[0] == '\0' || !file.Open(fileName, PFile::MODE_RB))
        return false;
    const i32 size = file.Seek(0, PFile::SEEK_CODE_SIZE);
    if (size < 0)
        return false;
    std::vector<char> text;
    try
    {
        // The extra zero byte ends the text, which Parse relies on for an empty file: a size of 0
        // makes it call strlen.
        text.assign(static_cast<size_t>(size) + 1, '\0');
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    file.Read(text.data(), static_cast<u32>(size));
    file.Close();
    if (!Parse(text.data(), static_cast<u32>(size)))
        return false;
    // The slots depend on the declarations Tokenize has counted, so they come after Parse. The
    // spare element is not part of m_slotCount. A script given to Parse directly has no slots, and
    // AddEntity then stores nothing.
    m_slots.reset(new (std::nothrow) Entity*[m_declarationCount + 1]());
    if (!m_slots)
        return false;
    m_slotCount = m_declarationCount;
    return true;
}

bool PRTEntityScript::Parse(const char* text, u32 size)
{
    Clear();
    if (text == nullptr)
        return false;
    // A size of 0 means the text ends at its NUL.
    if (size == 0)
        size = static_cast<u32>(std::strlen(text));
    m_text.reset(new (std::nothrow) char[static_cast<size_t>(size) + 1]);
    if (!m_text)
        return false;
    std::memcpy(m_text.get(), text, size);
    m_text[size] = '\0';
    m_textSize = size;
    if (!Count())
        return false;
    Tokenize();
    return true;
}

// Works on the reader's line buffer, so the copy stays whole for Tokenize. The totals are added
// to, which needs the zeroes that Clear has set.
bool PRTEntityScript::Count()
{
    ForEachLine(m_text.get(),
                [this](char* line, const char*, const char*)
                {
                    const u32 tokens = SplitLine(line, [](char*) {});
                    if (tokens == 0)
                        return;
                    ++m_lineCount;
                    m_tokenCount += tokens;
                });
    m_lines.reset(new (std::nothrow) Line[m_lineCount + 1]());
    m_tokens.reset(new (std::nothrow) char*[m_tokenCount + 1]());
    return m_lines && m_tokens;
}

void PRTEntityScript::Tokenize()
{
    u32 lineIndex = 0;
    u32 tokenIndex = 0;
    char* copy = m_text.get();
    ForEachLine(copy,
                [&](const char* line, const char* start, const char* end)
                {
                    // The line as read goes back over its own bytes in the copy (it is never
                    // longer), the rest of them cleared, and is cut into tokens there.
                    char* at = copy + (start - copy);
                    // The span is what the reader consumed, line end and dropped characters
                    // included. With a span of 9 and a line of 7, two bytes are cleared. The
                    // reader's cursor is already past the span, so these writes do not disturb the
                    // next line.
                    const size_t span = static_cast<size_t>(end - start);
                    const size_t length = std::strlen(line);
                    std::memmove(at, line, length);
                    std::memset(at + length, 0, span - length);
                    Line record{m_tokens.get() + tokenIndex, 0};
                    record.count = SplitLine(at,
                                             [&](char* token)
                                             {
                                                 // Declarations are counted wherever the word stands
                                                 // in a line, not just as its first token.
                                                 if (std::strcmp(token, DECLARATION) == 0)
                                                     ++m_declarationCount;
                                                 m_tokens[tokenIndex++] = token;
                                             });
                    // Lines without tokens are left out here as in Count, so a line index counts
                    // filled lines, not lines of the file.
                    if (record.count != 0)
                        m_lines[lineIndex++] = record;
                });
}

const char* const* PRTEntityScript::LineTokens(u32 line) const
{
    return line < m_lineCount ? m_lines[line].tokens : nullptr;
}

u32 PRTEntityScript::LineTokenCount(u32 line) const
{
    return line < m_lineCount ? m_lines[line].count : 0;
}

void PRTEntityScript::AddEntity(Entity* entity)
{
    // A null entity, or one beyond the last slot, is dropped without notice.
    if (entity != nullptr && m_slotsUsed < m_slotCount)
        m_slots[m_slotsUsed++] = entity;
}

void PRTEntityScript::ClearEntities()
{
    for (u32 i = 0; i < m_slotCount; ++i)
        m_slots[i] = nullptr;
    m_slotsUsed = 0;
}

void PRTEntityScript::RemoveEntity(const Entity* entity)
{
    // Clears every slot that holds the entity and leaves a gap. AddEntity still appends after the
    // last used slot; ClearEntities is what starts again from the first.
    for (u32 i = 0; entity != nullptr && i < m_slotCount; ++i)
        if (m_slots[i] == entity)
            m_slots[i] = nullptr;
}
