// File attributes, folder search and the current directory over POSIX calls.
#include <win32/path.h>
#include <win32/winbase.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// Changes only a to z, so unlike toupper it does not depend on the locale: 'q' gives 'Q', and the
// bytes of a UTF-8 name pass through unchanged.
char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperCase(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = Upper(c);
    return out;
}

// "*" and "?" against a name, ignoring ASCII case.
bool MatchWildcard(std::string_view pattern, std::string_view name)
{
    std::size_t p = 0;
    std::size_t n = 0;
    // starP is the last '*' met (npos before the first) and starN the end of the text it covers so
    // far. On a mismatch the star takes one more character and matching restarts just behind it.
    // With "*.m3u" against "a.b.m3u", the '.' first matches at index 1, 'b' then fails against
    // 'm', and the retries reach the second '.' at index 3.
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && (pattern[p] == '?' || Upper(pattern[p]) == Upper(name[n])))
        {
            ++p;
            ++n;
        }
        else if (p < pattern.size() && pattern[p] == '*')
        {
            starP = p++;
            starN = n;
        }
        else if (starP != std::string_view::npos)
        {
            p = starP + 1;
            n = ++starN;
        }
        else
            return false;
    }
    // The name is used up here, and stars left over may stand for nothing: "ab*" takes "ab".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// As Windows matches: a pattern ending in ".*" also takes names without an extension.
bool MatchFilePattern(std::string_view pattern, std::string_view name)
{
    if (MatchWildcard(pattern, name))
        return true;
    // "*.*" against "README": the name holds no dot, so the pattern is tried again as "*" and
    // matches.
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
           name.find('.') == std::string_view::npos &&
           MatchWildcard(pattern.substr(0, pattern.size() - 2), name);
}

bool Resolve(LPCSTR path, std::string& out)
{
    // Null and empty paths fail before any lookup, and a TooLong result counts as a failure like
    // NotFound.
    return path && *path && compat::ResolvePath(path, out) == compat::PathLookup::Found;
}

// Not writable by this process: the profile writer refuses such a file the same way.
bool IsReadOnly(const std::string& path, const struct stat& st)
{
    return (st.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0;
}

DWORD AttributesOf(const std::string& path, const struct stat& st)
{
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (IsReadOnly(path, st))
        attributes |= FILE_ATTRIBUTE_READONLY;
    // FILE_ATTRIBUTE_NORMAL has a meaning only on its own, so it is returned just when no other
    // bit was set.
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

FILETIME ToFileTime(const struct timespec& t)
{
    // Seconds from 1601-01-01 to 1970-01-01.
    constexpr std::uint64_t kEpochDelta = 11644473600ull;
    // A FILETIME counts steps of 100 ns, ten million to the second. The Unix epoch itself gives
    // 116444736000000000, returned as low half 0xD53E8000 and high half 0x019DB1DE.
    const std::uint64_t ticks = (static_cast<std::uint64_t>(t.tv_sec) + kEpochDelta) * 10000000ull +
                                static_cast<std::uint64_t>(t.tv_nsec) / 100;
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

struct Found
{
    std::string name;
    // Upper-case copy of the name, made once so that the sort does not convert it at each
    // comparison.
    std::string sortKey;
    WIN32_FIND_DATAA data;
};

// One search: every match read at its start, handed out one by one.
struct Search
{
    std::vector<Found> found;
    std::size_t next = 0;
};

struct DirCloser
{
    void operator()(DIR* d) const { closedir(d); }
};

// Copies the next entry and advances; at the end it returns false and leaves *data untouched.
bool Take(Search& search, LPWIN32_FIND_DATAA data)
{
    if (search.next >= search.found.size())
        return false;
    *data = search.found[search.next++].data;
    return true;
}

} // namespace

DWORD GetFileAttributesA(LPCSTR fileName)
{
    std::string path;
    struct stat st;
    // ResolvePath looks with lstat and so accepts a link whose target is gone; stat follows the
    // link, and the call fails here.
    if (!Resolve(fileName, path) || stat(path.c_str(), &st) != 0)
        return INVALID_FILE_ATTRIBUTES;
    return AttributesOf(path, st);
}

BOOL SetFileAttributesA(LPCSTR fileName, DWORD attributes)
{
    std::string path;
    struct stat st;
    if (!Resolve(fileName, path) || stat(path.c_str(), &st) != 0)
        return FALSE;
    // Read-only clears the write bit of owner, group and others (0644 becomes 0444), but clearing
    // the attribute gives it back to the owner alone (0444 becomes 0644).
    mode_t mode = st.st_mode & 07777;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~static_cast<mode_t>(0222);
    else
        mode |= S_IWUSR;
    // An unchanged mode skips chmod, which would fail for a file of another owner even with
    // nothing to change.
    if (mode != (st.st_mode & 07777) && chmod(path.c_str(), mode) != 0)
        return FALSE;
    // Write bits alone do not make a file of another owner, or an immutable one, writable.
    if (!(attributes & FILE_ATTRIBUTE_READONLY) && access(path.c_str(), W_OK) != 0)
        return FALSE;
    return TRUE;
}

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    if (!pattern || !data)
        return INVALID_HANDLE_VALUE;
    std::string spelled(pattern);
    std::replace(spelled.begin(), spelled.end(), '\\', '/');
    const std::size_t slash = spelled.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : spelled.substr(0, slash);
    const std::string names = slash == std::string::npos ? spelled : spelled.substr(slash + 1);
    std::string dir;
    // Only the folder goes through the case-insensitive lookup; the last component is a pattern. A
    // path ending in a separator leaves no pattern and fails.
    if (names.empty() || !Resolve(folder.c_str(), dir))
        return INVALID_HANDLE_VALUE;

    std::unique_ptr<DIR, DirCloser> d(opendir(dir.c_str()));
    if (!d)
        return INVALID_HANDLE_VALUE;
    auto search = std::make_unique<Search>();
    while (const dirent* e = readdir(d.get()))
    {
        const std::size_t length = std::strlen(e->d_name);
        // Names of MAX_PATH bytes or more are left out, because cFileName must also hold the
        // terminator that the memcpy below brings along.
        if (length >= MAX_PATH || !MatchFilePattern(names, e->d_name))
            continue;
        Found f{e->d_name, UpperCase(e->d_name), {}};
        const std::string full = dir + "/" + f.name;
        struct stat st;
        if (stat(full.c_str(), &st) == 0)
        {
            f.data.dwFileAttributes = AttributesOf(full, st);
            const auto size = static_cast<std::uint64_t>(st.st_size);
            f.data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
            f.data.nFileSizeLow = static_cast<DWORD>(size);
            f.data.ftLastWriteTime = ToFileTime(st.st_mtim);
            f.data.ftLastAccessTime = ToFileTime(st.st_atim);
            f.data.ftCreationTime = ToFileTime(st.st_ctim);
        }
        else
            f.data.dwFileAttributes = FILE_ATTRIBUTE_NORMAL; // a link to nothing
        std::memcpy(f.data.cFileName, e->d_name, length + 1);
        search->found.push_back(std::move(f));
    }
    // readdir promises no order. Sorting by the upper-case key and then by the exact name gives
    // the same sequence on each run, even for names differing only in case.
    std::sort(search->found.begin(), search->found.end(),
              [](const Found& a, const Found& b)
              { return a.sortKey != b.sortKey ? a.sortKey < b.sortKey : a.name < b.name; });
    // No match is a failed search: the unique_ptr still owns the Search and frees it.
    if (!Take(*search, data))
        return INVALID_HANDLE_VALUE;
    // From here the caller owns the Search through the handle, until FindClose deletes it.
    return search.release();
}

BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data)
{
    if (!search || search == INVALID_HANDLE_VALUE || !data)
        return FALSE;
    return Take(*static_cast<Search*>(search), data) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE search)
{
    if (!search || search == INVALID_HANDLE_VALUE)
        return FALSE;
    delete static_cast<Search*>(search);
    return TRUE;
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    // With a null buffer getcwd allocates one of the needed size with malloc, hence free as the
    // deleter.
    std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    if (!cwd)
        return 0;
    const std::size_t length = std::strlen(cwd.get());
    if (length >= 0xFFFFFFFFu)
        return 0;
    // A short buffer gets the size needed with the terminator, a success the length without it.
    // For "/home", size 5 returns 6 and copies nothing; size 6 copies and returns 5.
    if (!buffer || size <= length)
        return static_cast<DWORD>(length + 1);
    std::memcpy(buffer, cwd.get(), length + 1);
    return static_cast<DWORD>(length);
}

BOOL SetCurrentDirectoryA(LPCSTR path)
{
    std::string dir;
    return Resolve(path, dir) && chdir(dir.c_str()) == 0 ? TRUE : FALSE;
}
