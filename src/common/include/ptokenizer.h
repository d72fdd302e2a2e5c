// In-place tokenizer: separators in a caller's writable line become NUL bytes and the tokens
// are walked from a cursor.
#pragma once

#include "pstring.h"
#include "ptypes.h"

class PTokenizer
{
public:
    PTokenizer() = default;
    PTokenizer(const char* separator, char* line);

    void Construct(const char* separator, char* line);
    void SetComment(const char* marker);
    // Ends the line at the comment marker; an empty or all-space line is emptied and gives false.
    bool StripComment(char* line);
    // Every occurrence of the whole separator string (only the first with firstOnly) becomes
    // NUL bytes. Returns the token count; -1 for a null line, 0 for an empty one.
    i32 Split(const char* separator, char* line, bool firstOnly);
    // Every character of the set is a separator. With a quote pair, separators inside a group
    // are kept: the outer opening character becomes NUL, the closing one stays on the token
    // (nesting counted); with equal characters each one becomes NUL and toggles.
    i32 SplitAny(const char* separatorSet, char* line, const char* quotePair);
    static i32 CountTokens(const char* line, i32 length);
    // The next token or null at the end of the line.
    char* Next(char* line);

    i32 TokenCount() const { return m_tokenCount; }
    i32 LineLength() const { return m_lineLength; }

private:
    i32 Prepare(const char* separator, char* line);

    i32 m_lineLength = 0;
    i32 m_separatorLength = 0;
    i32 m_cursor = 0;
    i32 m_tokenCount = 0;
    PString m_comment;
};
