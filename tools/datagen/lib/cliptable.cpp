// Reading the clip names of the cartridge table.
#include "cliptable.h"

#include "pconfigfile.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace datagen
{

namespace
{

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;)
    {
        const size_t bar = line.find('|', start);
        fields.push_back(line.substr(start, bar == std::string::npos ? bar : bar - start));
        if (bar == std::string::npos)
            return fields;
        start = bar + 1;
    }
}

std::vector<std::string> Lines(const PConfigFile& table, const char* section)
{
    std::vector<std::string> lines;
    u32 index = 0;
    if (!table.FindSection(PString(section), &index))
        return lines;
    for (u32 i = 0; i < table.LineCount(index); ++i)
    {
        PString line;
        if (table.GetLine(index, i, line) && !line.IsEmpty())
            lines.emplace_back(line.CStr());
    }
    return lines;
}

bool Lowered(const std::string& text, const std::string& lower)
{
    return text.size() == lower.size() &&
           std::equal(text.begin(), text.end(), lower.begin(),
                      [](char a, char b)
                      { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

} // namespace

std::string ClipFile(const std::string& name)
{
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    for (const char* folder : {"./qx/vis/", "qx/vis/", "/qx/vis/"})
    {
        const std::string prefix = folder;
        if (path.size() > prefix.size() && Lowered(path.substr(0, prefix.size()), prefix))
        {
            path.erase(0, prefix.size());
            break;
        }
    }
    const bool plain = path.size() > 3 && path.size() <= 64 && path.front() != '.' &&
                       std::all_of(path.begin(), path.end(),
                                   [](char c) {
                                       return std::isalnum(static_cast<unsigned char>(c)) ||
                                              c == '_' || c == '-' || c == '.';
                                   });
    if (!plain || !Lowered(path.substr(path.size() - 3), ".cm"))
        return "";
    return "qx/vis/" + path;
}

std::vector<ClipEntry> ClipsOfCartridgeTable(const std::string& tablePath)
{
    std::vector<ClipEntry> clips;
    PConfigFile table;
    if (!table.Load(tablePath.c_str(), "#", "\r\n"))
        return clips;
    std::set<std::string> seen;
    const auto add = [&](const std::string& name, const std::string& caption, bool intro)
    {
        const std::string file = ClipFile(name);
        if (!file.empty() && seen.insert(file).second)
            clips.push_back({file, caption, intro});
    };
    // An intro clip named after a cartridge shows its title.
    std::vector<std::vector<std::string>> rows;
    std::map<std::string, std::string> titles;
    for (const std::string& line : Lines(table, "CARTRIDGES"))
    {
        rows.push_back(Fields(line));
        if (rows.back().size() >= 2)
            titles.emplace(rows.back()[0], rows.back()[1]);
    }
    int introNumber = 0;
    for (const std::string& line : Lines(table, "INTRO"))
    {
        ++introNumber;
        const std::string file = ClipFile(line);
        const std::string stem =
            file.substr(file.rfind('/') + 1, file.size() - file.rfind('/') - 4);
        const auto title = titles.find(stem);
        add(line, title != titles.end() ? title->second : "INTRO " + std::to_string(introNumber),
            true);
    }
    for (const std::vector<std::string>& f : rows)
    {
        if (f.size() < 7)
            continue;
        for (size_t clip = 5; clip <= 6; ++clip)
        {
            if (f[clip] == "-")
                continue;
            const size_t titleField = clip + 2;
            const std::string title =
                titleField < f.size() && f[titleField] != "-" ? f[titleField] : f[1];
            add(f[clip], "COMMERCIAL\n" + title, false);
        }
    }
    return clips;
}

} // namespace datagen
