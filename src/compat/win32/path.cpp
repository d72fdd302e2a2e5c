// Case-insensitive path lookup, one component at a time.
#include <win32/path.h>

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <memory>

namespace compat
{
namespace
{

bool Exists(const std::string& path)
{
    // lstat does not follow links, so a link to nothing still counts as existing; the empty path
    // stands for the current folder.
    struct stat st;
    return lstat(path.empty() ? "." : path.c_str(), &st) == 0;
}

struct DirCloser
{
    void operator()(DIR* d) const { closedir(d); }
};

// The entry of `dir` equal to `name` ignoring ASCII case, the smallest one when several are.
bool FindIgnoringCase(const std::string& dir, const std::string& name, std::string& found)
{
    std::unique_ptr<DIR, DirCloser> d(opendir(dir.empty() ? "." : dir.c_str()));
    if (!d)
        return false;
    bool any = false;
    while (const dirent* e = readdir(d.get()))
    {
        if (strcasecmp(e->d_name, name.c_str()) != 0)
            continue;
        // readdir has no fixed order, so taking the smallest name makes the choice repeatable:
        // with "README" and "Readme" on disk, "readme" gives "README".
        if (!any || found.compare(e->d_name) > 0)
            found = e->d_name;
        any = true;
    }
    return any;
}

} // namespace

PathLookup ResolvePath(std::string_view path, std::string& out)
{
    out.clear();
    if (path.size() > kMaxPathLength)
        return PathLookup::TooLong;

    if (path.empty())
        return PathLookup::NotFound;
    std::string spelled(path);
    for (char& c : spelled)
        if (c == '\\')
            c = '/';
    // An exact spelling wins over other letter cases and saves reading any folder.
    if (Exists(spelled))
    {
        out = std::move(spelled);
        return PathLookup::Found;
    }

    // Walk the components; `dir` is the resolved folder so far ("" for the current one).
    std::string dir;
    std::size_t pos = 0;
    if (!spelled.empty() && spelled[0] == '/')
    {
        dir = "/";
        pos = 1;
    }
    bool found = true;
    while (pos <= spelled.size())
    {
        std::size_t end = spelled.find('/', pos);
        if (end == std::string::npos)
            end = spelled.size();
        // Empty parts come from doubled or trailing slashes; like "." and ".." they are kept
        // without a search.
        std::string name = spelled.substr(pos, end - pos);
        std::string prefix = dir;
        if (!prefix.empty() && prefix.back() != '/')
            prefix += '/';
        std::string entry = name;
        bool special = name.empty() || name == "." || name == "..";
        // After the first miss nothing more is looked up and the rest keeps its spelling: with
        // only "Music" on disk, "music/New/a.ini" gives "Music/New/a.ini" and NotFound.
        if (found && !special && !Exists(prefix + name) && !FindIgnoringCase(dir, name, entry))
            found = false;
        dir = prefix + entry;
        if (end == spelled.size())
            break;
        pos = end + 1;
    }
    // Checked again, since only the length of the path passed in was tested above.
    if (dir.size() > kMaxPathLength)
        return PathLookup::TooLong;
    out = std::move(dir);
    return found ? PathLookup::Found : PathLookup::NotFound;
}

} // namespace compat
