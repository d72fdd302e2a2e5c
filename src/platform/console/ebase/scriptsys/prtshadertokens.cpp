// The expression splitter and small text helpers of the shader script parser.
#include "prtshaderparse.h"

#include "prtshader.h"

#include <cstring>
#include <strings.h>

namespace shaderscript
{
// Cuts script text into names and parenthesised groups and classifies the pieces. SplitItems works
// in place, writing terminators over separators and parentheses, so its items live only as long as
// the text. It leaves a group unsplit, and callers pass the group back in to go one level deeper.
bool IsExpressionSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == ',' || c == ';';
}

u32 SplitItems(char* text, Item items[kMaxTokens])
{
    u32 count = 0;
    char* p = text;
    // Text after the last of kMaxTokens items is ignored.
    while (*p != '\0' && count < kMaxTokens)
    {
        while (IsExpressionSeparator(*p))
            *p++ = '\0';
        if (*p == '\0')
            break;
        Item& item = items[count++];
        item.name = p;
        item.group = nullptr;
        while (*p != '\0' && !IsExpressionSeparator(*p) && *p != '(')
            ++p;
        char* nameEnd = p;
        // Looks past separators for a group, so "sine (0 1)" reads like "sine(0 1)".
        while (IsExpressionSeparator(*p))
            ++p;
        if (*p != '(')
        {
            // Goes back so that the outer loop overwrites the skipped separators and thereby ends
            // this name.
            p = nameEnd;
            continue;
        }
        *nameEnd = '\0';
        *p++ = '\0';
        item.group = p;
        u32 depth = 1;
        for (; *p != '\0'; ++p)
        {
            if (*p == '(')
                ++depth;
            else if (*p == ')' && --depth == 0)
                break;
        }
        // A group that is never closed runs to the end of the text.
        if (*p == ')')
            *p++ = '\0';
    }
    return count;
}

bool StartsConstant(const char* token)
{
    return token[0] == '-' || token[0] == '.' || (token[0] >= '0' && token[0] <= '9');
}

bool ParseTarget(const char* text, u8& kind, const char*& digits)
{
    // Only the first six letters are compared, ignoring case; on failure both outputs keep their
    // values.
    if (strncasecmp(text, "vector", 6) == 0)
        kind = RTSHADER_TARGET_VECTOR;
    else if (strncasecmp(text, "matrix", 6) == 0)
        kind = RTSHADER_TARGET_MATRIX;
    else
        return false;
    digits = text + 6;
    return true;
}

bool Trim(const char* in, char* out, size_t size)
{
    while (*in == ' ' || *in == '\t')
        ++in;
    size_t n = std::strlen(in);
    while (n > 0 && (in[n - 1] == ' ' || in[n - 1] == '\t' || in[n - 1] == '\r'))
        --n;
    // Text that is too long is cut to leave room for the terminator, so size must be at least 1.
    if (n >= size)
        n = size - 1;
    std::memcpy(out, in, n);
    out[n] = '\0';
    return n > 0;
}
} // namespace shaderscript
