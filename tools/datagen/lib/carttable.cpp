// Reading and checking the cartridge table source.
#include "carttable.h"

#include "pconfigfile.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace datagen
{
namespace
{
// Turns the table source into a checked CartTable and writes the game's own table back out of one.
// ReadCartTable pulls the sections from the config file, checks their line counts, then takes row
// i together with program line i, so both sections must keep the same order. The field checks
// admit no bar or line end inside a text, which lets GameTableText join the fields without
// escaping or checking them again. Reading stops at the first failure with a message, and the
// table may then be partly filled.
constexpr size_t kMaxLine = 254;
constexpr size_t kMaxTitle = 63;
constexpr size_t kMaxName = 23;
constexpr const char* kClipFolder = ".\\qx\\vis\\";

// Empty fields are kept, so the result has one more entry than the line has separators: "a||b"
// gives three fields and an empty line gives one. The field count in ReadRow depends on this.
std::vector<std::string> Split(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::string field;
    for (char c : line)
    {
        if (c == separator)
        {
            fields.push_back(field);
            field.clear();
        }
        else
        {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

bool IsName(const std::string& text)
{
    if (text.empty() || text.size() > kMaxName)
        return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

// Titles become quoted property values and ini values: no quote, tab, bar or comment mark.
bool IsTitle(const std::string& text)
{
    // A lone "-" is refused because ReadOptional and GameTableText use it to mean that there is no
    // text.
    if (text.empty() || text.size() > kMaxTitle || text == "-")
        return false;
    for (char c : text)
        if (c < 0x20 || c > 0x7E || c == '"' || c == '|' || c == '#')
            return false;
    return true;
}

// The folder takes 9 characters and the ending 3, so the shortest match has 13, as in
// ".\qx\vis\a.cm". The size test comes first because the subtractions after it would wrap on a
// shorter text.
bool IsClip(const std::string& text)
{
    const std::string folder = kClipFolder;
    return text.size() > folder.size() + 3 && text.compare(0, folder.size(), folder) == 0 &&
           text.compare(text.size() - 3, 3, ".cm") == 0 &&
           IsName(text.substr(folder.size(), text.size() - folder.size() - 3));
}

// The text must be longer than the ending, so a bare ".rtt" fails and something is left once the
// ending is cut off.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A missing section gives an empty list, not an error. The line counts in ReadCartTable then
// reject it, except for ENCIPHERED, which has no fixed count and may be absent.
std::vector<std::string> SectionLines(const PConfigFile& config, const char* name)
{
    std::vector<std::string> lines;
    u32 section = 0;
    if (!config.FindSection(PString(name), &section))
        return lines;
    for (u32 i = 0; i < config.LineCount(section); ++i)
    {
        PString line;
        config.GetLine(section, i, line);
        lines.emplace_back(line.CStr() ? line.CStr() : "");
    }
    return lines;
}

// An optional text: "-" is none.
bool ReadOptional(const std::string& field, std::string& out, bool (*valid)(const std::string&))
{
    // An empty field does not count as none: it goes on to the check, and both IsClip and IsTitle
    // refuse it. After success an empty result therefore means that "-" was written.
    if (field == "-")
    {
        out.clear();
        return true;
    }
    out = field;
    return valid(field);
}

// Takes the fields in the order in which GameTableText writes them, so a change to one needs the
// same change in the other.
bool ReadRow(const std::string& line, CartRow& row, std::string& error)
{
    const std::vector<std::string> f = Split(line, '|');
    if (f.size() != 9)
    {
        error = "not nine fields: " + line;
        return false;
    }
    row.stem = f[0];
    row.title = f[1];
    row.label = f[2];
    row.folder = f[4];
    char* end = nullptr;
    // Base 0 accepts decimal and 0x forms, so "16" and "0x10" both give kFlagArmed. Parsing stops
    // at the first unusable character, and the test of *end below refuses leftovers such as
    // "0x10z".
    row.flags = static_cast<u32>(std::strtoul(f[3].c_str(), &end, 0));
    // EndsWith must come before the label is cut by four characters. The flag mask lets only the
    // two known bits through: 0x11 passes, 0x2 fails.
    if (!IsName(row.stem) || !IsTitle(row.title) || !EndsWith(row.label, ".rtt") ||
        !IsName(row.label.substr(0, row.label.size() - 4)) || f[3].empty() || *end != '\0' ||
        (row.flags & ~(kFlagPaddles | kFlagArmed)) != 0 ||
        (row.folder != "rpf1" && row.folder != "rpf2") || !ReadOptional(f[5], row.clip1, IsClip) ||
        !ReadOptional(f[6], row.clip2, IsClip) || !ReadOptional(f[7], row.commercial1, IsTitle) ||
        !ReadOptional(f[8], row.commercial2, IsTitle))
    {
        error = "bad field in: " + line;
        return false;
    }
    // Clip and title come as a pair: either one without the other is an error.
    if (row.commercial1.empty() != row.clip1.empty() ||
        row.commercial2.empty() != row.clip2.empty())
    {
        error = "a commercial clip needs its title: " + line;
        return false;
    }
    return true;
}
} // namespace

// The first matching word wins. For the name "KIND", the word "KIND=1" gives "1" and a bare "KIND"
// also gives "1", while "KINDS=1" is passed over because the character after the name is not '='.
std::string CartRow::Symbol(const std::string& name) const
{
    for (const std::string& word : program)
    {
        if (word == name)
            return "1";
        if (word.size() > name.size() && word.compare(0, name.size(), name) == 0 &&
            word[name.size()] == '=')
            return word.substr(name.size() + 1);
    }
    return {};
}

bool ReadCartTable(const std::string& path, CartTable& table, std::string& error)
{
    table = {};
    PConfigFile config;
    if (!config.Load(path.c_str(), "#", "|"))
    {
        error = "cannot read " + path;
        return false;
    }
    const std::vector<std::string> rows = SectionLines(config, "CARTRIDGES");
    table.patches = SectionLines(config, "PATCHES");
    table.intro = SectionLines(config, "INTRO");
    const std::vector<std::string> programs = SectionLines(config, "PROGRAMS");
    const std::vector<std::string> enciphered = SectionLines(config, "ENCIPHERED");
    // The counts are settled before the loop because it indexes rows and programs with the same i.
    if (rows.size() != kCartridgeCount || programs.size() != kCartridgeCount ||
        table.patches.size() != kPatchCount || table.intro.size() != kIntroClipCount)
    {
        error = path + ": 89 cartridges and programs, 42 patches and 3 intro clips expected";
        return false;
    }
    for (u32 i = 0; i < kCartridgeCount; ++i)
    {
        CartRow row;
        if (rows[i].size() > kMaxLine || !ReadRow(rows[i], row, error))
        {
            error = path + ": row " + std::to_string(i) + ": " + error;
            return false;
        }
        // The first word of a program line is its row number, counted from 0. It catches a line
        // added, dropped or moved in one section but not in the other.
        std::istringstream words(programs[i]);
        std::string number;
        words >> number;
        if (std::atoi(number.c_str()) != static_cast<int>(i))
        {
            error = path + ": program line " + std::to_string(i) + " is numbered " + number;
            return false;
        }
        for (std::string word; words >> word;)
            row.program.push_back(word);
        // The paddle setting is held twice, as a flag for the game and as a symbol for the
        // program, and the two must agree.
        if (((row.flags & kFlagPaddles) != 0) != (row.Symbol("PADDLE") == "1"))
        {
            error = path + ": row " + std::to_string(i) + ": paddle flag and program differ";
            return false;
        }
        for (const std::string& stem : enciphered)
            row.enciphered = row.enciphered || stem == row.stem;
        table.rows.push_back(row);
    }
    for (const std::string& title : table.patches)
        if (!IsTitle(title))
        {
            error = path + ": bad patch title " + title;
            return false;
        }
    for (const std::string& clip : table.intro)
        if (!IsClip(clip))
        {
            error = path + ": bad intro clip " + clip;
            return false;
        }
    return true;
}

std::string GameTableText(const CartTable& table)
{
    auto orNone = [](const std::string& text) { return text.empty() ? std::string("-") : text; };
    std::string text = "# The game's cartridges (made by make-carts from carttable.txt).\n";
    text += "[CARTRIDGES]\n";
    for (const CartRow& row : table.rows)
    {
        char flags[16] = "0";
        // Zero is written as "0" and other values in hex, so both flags together become "0x11".
        // ReadRow reads either form back.
        if (row.flags != 0)
            std::snprintf(flags, sizeof(flags), "0x%x", row.flags);
        text += row.stem + "|" + row.title + "|" + row.label + "|" + flags + "|" + row.folder +
                "|" + orNone(row.clip1) + "|" + orNone(row.clip2) + "|" + orNone(row.commercial1) +
                "|" + orNone(row.commercial2) + "\n";
    }
    text += "[PATCHES]\n";
    for (const std::string& title : table.patches)
        text += title + "\n";
    text += "[INTRO]\n";
    for (const std::string& clip : table.intro)
        text += clip + "\n";
    return text;
}
} // namespace datagen
