/*
 * Turns a picked name into a path to write, and picks again while replacing an existing file is
 * refused.
 */
#include "savechoice.h"

#include <win32/winbase.h>

std::string WithDefaultExtension(const std::string& path, const std::string& extension)
{
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    // A dot inside a folder name is no extension: "a.b/list" becomes "a.b/list.pls".
    if (extension.empty() ||
        (dot != std::string::npos && (slash == std::string::npos || dot > slash)))
        return path;
    return path + "." + extension;
}

std::optional<std::string>
ChooseFileToWrite(const std::function<std::optional<std::string>()>& pick,
                  const std::string& extension,
                  const std::function<bool(const std::string&)>& replace)
{
    for (;;)
    {
        const std::optional<std::string> chosen = pick();
        if (!chosen || chosen->empty())
            return std::nullopt;
        const std::string path = WithDefaultExtension(*chosen, extension);
        // The completed path is tested, so the user is asked about the file that would really be
        // replaced.
        if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES || replace(path))
            return path;
    }
}
