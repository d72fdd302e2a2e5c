// File-layer hooks: engine paths to files under the current directory.
#include "pdxwfilehooks.h"

#include <win32/path.h>
#include <win32/regularfile.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

// Indexed by the file layer's mode number, so the order must match it.
const char* const kModes[] = {"rb", "wb", "wb+", "a", "a+"};

} // namespace

bool FileHostPath(const char* name, std::string& path)
{
    if (!name || !*name)
        return false;
    std::size_t length = std::strlen(name);
    std::string spelled;
    if (name[0] == '/')
    {
        // The limit applies only to names that begin with "/"; other names are passed on at their
        // full length.
        if (length > kFileHookMaxName)
            return false;
        spelled = std::string(".") + name;
    }
    else
        spelled.assign(name, length);
    // A path that was not found still counts as success, because a write mode may be about to
    // create the file.
    return compat::ResolvePath(spelled, path) != compat::PathLookup::TooLong;
}

PFileHandle FileOpenHook(const char* name, u32 mode)
{
    std::string path;
    // The mode is tested first, so a number past the table never indexes kModes.
    if (mode >= sizeof kModes / sizeof kModes[0] || !FileHostPath(name, path))
        return nullptr;
    return compat::OpenRegularFile(path.c_str(), kModes[mode]);
}

bool FileExistsHook(const char* name)
{
    std::string path;
    if (!FileHostPath(name, path))
        return false;
    std::FILE* file = compat::OpenRegularFile(path.c_str(), "r");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}
