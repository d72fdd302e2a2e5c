// Tokenizer over a writable line.
#include "ptokenizer.h"

#include <cstring>

// Cuts a writable line into tokens by overwriting separators with zero bytes, so the text is not
// copied. Split and SplitAny strip the comment, reset the cursor and count the tokens; repeated
// Next calls then hand out pointers into the line. Next relies on the length and cursor left by
// that split, so it must be given the same buffer, unchanged.
PTokenizer::PTokenizer(const char* separator, char* line)
{
    Construct(separator, line);
}

void PTokenizer::Construct(const char* separator, char* line)
{
    // With the marker dropped first, this line is split without comment stripping; SetComment
    // affects later splits.
    m_comment.Destruct();
    Split(separator, line, false);
}

void PTokenizer::SetComment(const char* marker)
{
    m_comment.Assign(marker);
}

bool PTokenizer::StripComment(char* line)
{
    if (!line)
        return false;
    if (!m_comment.IsEmpty())
    {
        if (char* at = std::strstr(line, m_comment.CStr()))
        {
            *at = '\0';
            m_lineLength = static_cast<i32>(at - line);
        }
    }
    const char* p = line;
    // Only spaces count as blank, so a line holding just a tab is kept.
    while (*p == ' ')
        ++p;
    if (*p == '\0')
    {
        line[0] = '\0';
        m_lineLength = 0;
        return false;
    }
    return true;
}

i32 PTokenizer::Prepare(const char* separator, char* line)
{
    m_cursor = 0;
    m_tokenCount = 0;
    m_separatorLength = separator ? static_cast<i32>(std::strlen(separator)) : 0;
    if (!line)
    {
        m_lineLength = 0;
        return -1;
    }
    // Must come before StripComment, which shortens m_lineLength when it cuts the line.
    m_lineLength = static_cast<i32>(std::strlen(line));
    if (!StripComment(line))
        return 0;
    return 1;
}

// Returns -1 for a null line, 0 for a blank one and otherwise the token count. The separator is
// matched as a whole string, unlike in SplitAny, where each character of the set separates.
i32 PTokenizer::Split(const char* separator, char* line, bool firstOnly)
{
    const i32 ready = Prepare(separator, line);
    if (ready <= 0)
        return ready;
    if (m_separatorLength > 0)
    {
        char* p = line;
        while ((p = std::strstr(p, separator)) != nullptr)
        {
            // Clearing the full separator keeps its remaining characters out of the next token.
            std::memset(p, 0, static_cast<size_t>(m_separatorLength));
            p += m_separatorLength;
            if (firstOnly || p >= line + m_lineLength)
                break;
        }
    }
    m_tokenCount = CountTokens(line, m_lineLength);
    return m_tokenCount;
}

i32 PTokenizer::SplitAny(const char* separatorSet, char* line, const char* quotePair)
{
    const i32 ready = Prepare(separatorSet, line);
    if (ready <= 0)
        return ready;
    const bool quoted = quotePair && quotePair[0] && quotePair[1];
    const char open = quoted ? quotePair[0] : '\0';
    const char close = quoted ? quotePair[1] : '\0';
    i32 depth = 0;
    for (i32 i = 0; i < m_lineLength; ++i)
    {
        const char c = line[i];
        // With identical quote characters nesting is impossible, so each one toggles: say "a b"
        // split at spaces gives two tokens, say and a b.
        if (quoted && open == close && c == open)
        {
            line[i] = '\0';
            depth = depth ? 0 : 1;
            continue;
        }
        if (quoted && c == open)
        {
            if (depth == 0)
                line[i] = '\0';
            // Different quote characters may nest; separators stay untouched until depth is back
            // at 0.
            ++depth;
            continue;
        }
        if (quoted && c == close && depth > 0)
        {
            --depth;
            continue;
        }
        if (depth == 0 && separatorSet && c != '\0' && std::strchr(separatorSet, c))
            line[i] = '\0';
    }
    m_tokenCount = CountTokens(line, m_lineLength);
    return m_tokenCount;
}

// Counts stretches of non-zero bytes, so empty fields vanish: "a,,b" split at commas has two
// tokens.
i32 PTokenizer::CountTokens(const char* line, i32 length)
{
    if (!line)
        return 0;
    i32 count = 0;
    bool inToken = false;
    for (i32 i = 0; i < length; ++i)
    {
        const bool text = line[i] != '\0';
        if (text && !inToken)
            ++count;
        inToken = text;
    }
    return count;
}

char* PTokenizer::Next(char* line)
{
    if (!line)
        return nullptr;
    while (m_cursor < m_lineLength && line[m_cursor] == '\0')
        ++m_cursor;
    if (m_cursor >= m_lineLength)
        return nullptr;
    char* token = line + m_cursor;
    while (m_cursor < m_lineLength && line[m_cursor] != '\0')
        ++m_cursor;
    // m_tokenCount falls to the number of tokens still to be fetched.
    if (m_tokenCount > 0)
        --m_tokenCount;
    return token;
}
