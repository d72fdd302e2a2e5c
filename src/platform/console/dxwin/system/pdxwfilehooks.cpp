// File-layer hooks: engine paths to files under the current directory.
#include "pdxwfilehooks.h"

#include <win32/path.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

const char* const kModes[] = {"rb", "wb", "wb+", "a", "a+"};

// The file-system path of an engine name: "/x" is "./x"; false for an over-long name.
bool MapName(const char* name, std::string& path)
{
    if (!name || !*name)
        return false;
    std::size_t length = std::strlen(name);
    std::string spelled;
    if (name[0] == '/')
    {
        if (length > kFileHookMaxName)
            return false;
        spelled = std::string(".") + name;
    }
    else
        spelled.assign(name, length);
    return compat::ResolvePath(spelled, path) != compat::PathLookup::TooLong;
}

bool IsRegular(std::FILE* file)
{
    struct stat st;
    return fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

PFileHandle FileOpenHook(const char* name, u32 mode)
{
    std::string path;
    if (mode >= sizeof kModes / sizeof kModes[0] || !MapName(name, path))
        return nullptr;
    std::FILE* file = std::fopen(path.c_str(), kModes[mode]);
    if (file && !IsRegular(file))
    {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

bool FileExistsHook(const char* name)
{
    std::string path;
    if (!MapName(name, path))
        return false;
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return false;
    bool regular = IsRegular(file);
    std::fclose(file);
    return regular;
}
