// Regular-file opening without blocking on special files.
#include "regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace compat
{

namespace
{

// open(2) flags of an fopen mode; -1 for a mode that is not one.
int OpenFlags(const char* mode)
{
    if (!mode || !*mode)
        return -1;
    const bool update = std::strchr(mode, '+') != nullptr;
    switch (mode[0])
    {
    case 'r':
        return update ? O_RDWR : O_RDONLY;
    case 'w':
        return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a':
        return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default:
        return -1;
    }
}

} // namespace

std::FILE* OpenRegularFile(const char* path, const char* mode)
{
    int flags = OpenFlags(mode);
    if (!path || flags < 0)
        return nullptr;
    // O_TRUNC would empty a file before it could be looked at; a special file is refused
    // first, and a regular one is truncated once it is known to be one.
    const bool truncate = (flags & O_TRUNC) != 0;
    flags &= ~O_TRUNC;
    // Without O_NONBLOCK, opening a FIFO waits until its other end is opened.
    int fd = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        (truncate && ftruncate(fd, 0) != 0))
    {
        close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, mode);
    if (!file)
        close(fd);
    return file;
}

} // namespace compat
