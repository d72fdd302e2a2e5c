// Line readers.
#include "plinereader.h"

#include "pfile.h"

#include <cstring>

namespace
{
// Shared line logic over a byte source: take() gives the next byte, false at the end.
template <typename Take> i32 ReadLine(char* buffer, i32 size, Take take)
{
    if (!buffer || size < 1)
        return -1;
    // At most size - 1 characters are stored, so zeroing the whole buffer also guarantees the
    // terminator.
    std::memset(buffer, 0, static_cast<size_t>(size));
    char c = 0;
    // -1 means the source had nothing left, while an empty line returns 0, so loops should stop on
    // -1 only.
    if (!take(c))
        return -1;
    i32 stored = 0;
    for (;;)
    {
        if (c == '\n')
            break;
        // The byte after a CR is consumed with it, so CR LF ends one line; at the end of the
        // source that take fails and the line still ends.
        if (c == '\r')
        {
            char lf;
            take(lf);
            break;
        }
        if (stored >= size - 1)
            break;
        buffer[stored++] = c;
        // Stops before taking another byte, so a long line continues in the next call: with size
        // 4, "abcdef" comes back as "abc", then "def".
        if (stored >= size - 1)
            break;
        if (!take(c))
            break;
    }
    return stored;
}
} // namespace

i32 ReadLineFile(PFile& file, char* buffer, i32 size)
{
    if (!file.IsOpen())
    {
        if (buffer && size > 0)
            std::memset(buffer, 0, static_cast<size_t>(size));
        return -1;
    }
    // PFile::Read returns no result, so the end is found by counting bytes. An unbounded memory
    // stream answers 0 to both queries and therefore reads as ended.
    const i32 total = file.Seek(0, PFile::SEEK_CODE_SIZE);
    const i32 position = file.Seek(0, PFile::SEEK_CODE_POSITION);
    i64 left = static_cast<i64>(total) - position;
    return ReadLine(buffer, size,
                    [&](char& c)
                    {
                        if (left <= 0)
                            return false;
                        file.Read(&c, 1);
                        --left;
                        return true;
                    });
}

i32 ReadLineMemory(const char** cursor, char* buffer, i32 size, i32* remaining)
{
    if (!cursor || !*cursor || !remaining)
    {
        if (buffer && size > 0)
            std::memset(buffer, 0, static_cast<size_t>(size));
        return -1;
    }
    return ReadLine(buffer, size,
                    [&](char& c)
                    {
                        if (*remaining <= 0)
                            return false;
                        // The caller's cursor and count move together, so the next call continues
                        // here and the text needs no terminator.
                        c = *(*cursor)++;
                        --*remaining;
                        return true;
                    });
}

// Returns true only when a newline ended the line. A last line without one is still delivered in
// the buffer with false, so callers must use the buffer before they stop.
bool NextTextLine(const char** cursor, char* buffer, i32 size, const char* comment, bool skipBlanks)
{
    // Without text there is no further line: a caller's loop must end here.
    if (!cursor || !*cursor || !buffer || size < 1)
        return false;
    const char* p = *cursor;
    if (skipBlanks)
        while (*p == ' ' || *p == '\t')
            ++p;
    i32 stored = 0;
    bool more = false;
    for (;; ++p)
    {
        const char c = *p;
        if (c == '\0')
            break;
        if (c == '\n')
        {
            ++p;
            more = true;
            break;
        }
        if (c == '\r')
            continue;
        // Characters that do not fit are dropped while the scan runs on to the newline, unlike in
        // ReadLine, which leaves them for the next call.
        if (stored < size - 1)
            buffer[stored++] = c;
    }
    buffer[stored] = '\0';
    *cursor = p;
    if (comment && *comment)
        if (char* at = std::strstr(buffer, comment))
            *at = '\0';
    return more;
}
