// Opening the files a program reads and writes as data: regular files only, and an open that
// never waits on a FIFO or device a path happens to name.
#pragma once

#include <cstdio>

namespace compat
{

// The C file of path in an fopen mode ("r", "rb", "w", "wb", "wb+", "a", "a+", ...), or null
// when it cannot be opened or is not a regular file. A FIFO fails at once, with or without a
// peer, and is never read or truncated.
std::FILE* OpenRegularFile(const char* path, const char* mode);

} // namespace compat
