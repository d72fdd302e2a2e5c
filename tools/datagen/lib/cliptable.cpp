// The clips of the cartridge table.
#include "cliptable.h"

#include <algorithm>
#include <map>
#include <set>

namespace datagen
{

namespace
{

// ".\qx\vis\name.cm" as a path under the run folder.
std::string ClipFile(std::string name)
{
    // Backslashes are turned first, because the test for a leading "./" only matches afterwards.
    std::replace(name.begin(), name.end(), '\\', '/');
    return name.rfind("./", 0) == 0 ? name.substr(2) : name;
}

// Without a slash, rfind gives npos and adding 1 wraps to 0, so the name starts at the beginning.
// "qx/vis/a.cm" gives "a".
std::string Stem(const std::string& file)
{
    const size_t slash = file.rfind('/') + 1;
    return file.substr(slash, file.rfind('.') - slash);
}

} // namespace

std::vector<ClipEntry> ClipsOfCartTable(const CartTable& table)
{
    std::vector<ClipEntry> clips;
    std::set<std::string> seen;
    const auto add = [&](const std::string& name, const std::string& caption, bool intro)
    {
        const std::string file = ClipFile(name);
        // The first mention of a file fixes its caption and kind. Intro clips are added before the
        // commercials, so a clip used as both stays an intro.
        if (!name.empty() && seen.insert(file).second)
            clips.push_back({file, caption, intro});
    };
    std::map<std::string, std::string> titles;
    // If a stem occurs twice, emplace keeps the title of the earlier row.
    for (const CartRow& row : table.rows)
        titles.emplace(row.stem, row.title);
    for (size_t i = 0; i < table.intro.size(); ++i)
    {
        const auto title = titles.find(Stem(ClipFile(table.intro[i])));
        add(table.intro[i],
            title != titles.end() ? title->second : "INTRO " + std::to_string(i + 1), true);
    }
    for (const CartRow& row : table.rows)
    {
        add(row.clip1, "COMMERCIAL\n" + (row.commercial1.empty() ? row.title : row.commercial1),
            false);
        add(row.clip2, "COMMERCIAL\n" + (row.commercial2.empty() ? row.title : row.commercial2),
            false);
    }
    return clips;
}

} // namespace datagen
