// Cartridge table defaults and the reader of the game's table file.
#include "cartridgetable.h"

#include "pconfigfile.h"
#include "pstring.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Keeps the text of the cartridge, patch, commercial and intro tables in one static block, g_text,
// and points the public tables into it. ResetCartridgeTable sets the pointers and writes default
// text. LoadCartridgeTable resets first, then hands each section's lines to a reader that replaces
// only the fields that pass their checks. Commercial titles and movie clips are the exception to
// fixed pointers: they are null until a valid field arrives. A later reset or load rewrites the
// same buffers, so a pointer taken from a table sees the new text.
CartridgeRecord CartridgeTable[CARTRIDGE_COUNT + 1];
const char* PatchTitleTable[PATCH_TITLE_COUNT];
const char* CommercialTitleTable[CARTRIDGE_COUNT][2];
const char* IntroClipTable[INTRO_CLIP_COUNT];

namespace
{
constexpr size_t kMaxStem = 23;
constexpr size_t kMaxTitle = 63;
constexpr char kClipFolder[] = ".\\qx\\vis\\";
constexpr char kNone[] = "-";
constexpr i32 kFieldCount = 9;

// The texts the table's pointers point at, sized for the longest field each can take.
struct RowText
{
    // Room for a 23-character stem, the four characters of ".bin" and the terminator, 28 bytes in
    // all.
    char romName[kMaxStem + 5];
    char title[kMaxTitle + 1];
    char labelName[kMaxStem + 5];
    char packagePath[sizeof("/qx/rpf1/") + kMaxStem + 4];
    char clip[2][sizeof(kClipFolder) + kMaxStem + 3];
    // The three extra bytes hold the two quotes that Quote adds and the terminator.
    char commercial[2][kMaxTitle + 3];
};

struct TableText
{
    RowText rows[CARTRIDGE_COUNT];
    char patches[PATCH_TITLE_COUNT][kMaxTitle + 3];
    char intro[INTRO_CLIP_COUNT][sizeof(kClipFolder) + kMaxStem + 3];
};

TableText g_text;

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// A file-name stem: 1 to 23 letters, digits, "_" or "-" (nothing that leaves a folder).
bool IsName(const char* text, size_t length)
{
    if (length == 0 || length > kMaxStem)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (!IsNameChar(text[i]))
            return false;
    return true;
}

// The strict comparison demands at least one character before the ending, so ".rtt" alone fails
// and a caller may subtract the ending's length without wrapping below zero.
bool EndsWith(const char* text, size_t length, const char* end)
{
    const size_t n = std::strlen(end);
    return length > n && std::memcmp(text + length - n, end, n) == 0;
}

// ".\qx\vis\" + name + ".cm".
bool IsClip(const char* text)
{
    const size_t length = std::strlen(text);
    const size_t folder = sizeof(kClipFolder) - 1;
    // The length test comes first: it keeps the comparison inside the text and the subtraction
    // from wrapping. The folder takes 9 characters and ".cm" 3, so the shortest clip path has 13.
    return length > folder + 3 && std::memcmp(text, kClipFolder, folder) == 0 &&
           EndsWith(text, length, ".cm") && IsName(text + folder, length - folder - 3);
}

void Copy(char* out, size_t size, const char* text)
{
    std::snprintf(out, size, "%s", text);
}

void Quote(char* out, size_t size, const char* text)
{
    std::snprintf(out, size, "\"%s\"", text);
}

void SetStemNames(u32 row, const char* stem, const char* folder)
{
    RowText& t = g_text.rows[row];
    std::snprintf(t.romName, sizeof(t.romName), "%s.bin", stem);
    std::snprintf(t.packagePath, sizeof(t.packagePath), "/qx/%s/%s.rpf", folder, stem);
}

void ResetRow(u32 row)
{
    RowText& t = g_text.rows[row];
    char stem[8];
    // Row 7 gives "c07", the stem from which the default ROM, label and package names are built.
    std::snprintf(stem, sizeof(stem), "c%02u", row);
    SetStemNames(row, stem, "rpf1");
    t.title[0] = '\0';
    std::snprintf(t.labelName, sizeof(t.labelName), "%s.rtt", stem);
    CartridgeRecord& r = CartridgeTable[row];
    // Zeroing the whole record also clears flags, art handles and both clip pointers, so it must
    // come before the text pointers are set.
    r = CartridgeRecord{};
    r.romName = t.romName;
    r.title = t.title;
    r.labelName = t.labelName;
    r.packagePath = t.packagePath;
    CommercialTitleTable[row][0] = nullptr;
    CommercialTitleTable[row][1] = nullptr;
}

// Splits a line into its fields at "|" in place; the count, or -1 for too many.
i32 SplitFields(char* line, char** fields)
{
    i32 count = 0;
    char* at = line;
    for (;;)
    {
        // Tested before storing, so a tenth field is refused without writing past the caller's
        // array.
        if (count == kFieldCount)
            return -1;
        fields[count++] = at;
        char* bar = std::strchr(at, '|');
        if (!bar)
            return count;
        *bar = '\0';
        at = bar + 1;
    }
}

bool ParseFlags(const char* text, u32* flags)
{
    // strtoull would skip leading spaces and accept a minus sign, turning "-1" into a huge value;
    // demanding a digit first rules both out, and empty text too.
    if (!(text[0] >= '0' && text[0] <= '9'))
        return false;
    char* end = nullptr;
    // Base 0 takes the number's form from its prefix: "17", "0x11" and "021" all give 17. A value
    // too large for the type comes back as the maximum and fails the range test below.
    const unsigned long long value = std::strtoull(text, &end, 0);
    if (*end != '\0' || value > 0xFFFFFFFFull)
        return false;
    *flags = static_cast<u32>(value);
    return true;
}

void ReadRow(u32 row, const PString& text)
{
    // SplitFields writes terminators into the text, so it works on this copy and the caller's
    // string stays as it was.
    char line[PConfigFile::kPieceLength + 1];
    Copy(line, sizeof(line), text.CStr() ? text.CStr() : "");
    char* f[kFieldCount];
    if (SplitFields(line, f) != kFieldCount)
        return;
    RowText& t = g_text.rows[row];
    CartridgeRecord& r = CartridgeTable[row];

    // The folder is chosen apart from the stem: in row 7 a bad stem with "rpf2" still gives
    // "/qx/rpf2/c07.rpf".
    const char* folder =
        (std::strcmp(f[4], "rpf1") == 0 || std::strcmp(f[4], "rpf2") == 0) ? f[4] : "rpf1";
    const bool stemOk = IsName(f[0], std::strlen(f[0]));
    char stem[kMaxStem + 1];
    if (stemOk)
        Copy(stem, sizeof(stem), f[0]);
    else
        std::snprintf(stem, sizeof(stem), "c%02u", row);
    SetStemNames(row, stem, folder);

    if (std::strlen(f[1]) <= kMaxTitle && std::strcmp(f[1], kNone) != 0)
        Copy(t.title, sizeof(t.title), f[1]);
    const size_t labelLength = std::strlen(f[2]);
    // A refused label follows the stem chosen above, so a row with stem "abc" and a bad label gets
    // "abc.rtt" rather than the numbered default.
    if (EndsWith(f[2], labelLength, ".rtt") && IsName(f[2], labelLength - 4))
        Copy(t.labelName, sizeof(t.labelName), f[2]);
    else
        std::snprintf(t.labelName, sizeof(t.labelName), "%s.rtt", stem);
    // The result can be ignored because a refused number leaves flags at the 0 set by the reset.
    ParseFlags(f[3], &r.flags);
    // Pass 0 reads fields 5 and 7, pass 1 fields 6 and 8: each clip is paired with its title, but
    // either can be present without the other.
    for (i32 k = 0; k < 2; ++k)
    {
        if (IsClip(f[5 + k]))
        {
            Copy(t.clip[k], sizeof(t.clip[k]), f[5 + k]);
            (k == 0 ? r.commercialClip1 : r.commercialClip2) = t.clip[k];
        }
        const char* title = f[7 + k];
        if (title[0] != '\0' && std::strcmp(title, kNone) != 0 && std::strlen(title) <= kMaxTitle)
        {
            Quote(t.commercial[k], sizeof(t.commercial[k]), title);
            CommercialTitleTable[row][k] = t.commercial[k];
        }
    }
}

// The lines of a section, at most max of them, handed to read(index, line).
template <typename Read>
void ReadSection(const PConfigFile& config, const char* name, u32 max, Read read)
{
    u32 section = 0;
    if (!config.FindSection(PString(name), &section))
        return;
    for (u32 i = 0; i < config.LineCount(section) && i < max; ++i)
    {
        // A line that cannot be fetched is skipped while its index still counts, so the lines
        // after it keep their own rows.
        PString line;
        if (config.GetLine(section, i, line))
            read(i, line);
    }
}

// Static construction allocates nothing: the rows are usable before any file is read.
struct DefaultsAtStart
{
    DefaultsAtStart() { ResetCartridgeTable(); }
} g_defaultsAtStart;
} // namespace

void ResetCartridgeTable()
{
    for (u32 row = 0; row < CARTRIDGE_COUNT; ++row)
        ResetRow(row);
    CartridgeTable[CARTRIDGE_COUNT] = CartridgeRecord{};
    for (u32 i = 0; i < PATCH_TITLE_COUNT; ++i)
    {
        Quote(g_text.patches[i], sizeof(g_text.patches[i]), "");
        PatchTitleTable[i] = g_text.patches[i];
    }
    for (u32 i = 0; i < INTRO_CLIP_COUNT; ++i)
    {
        g_text.intro[i][0] = '\0';
        IntroClipTable[i] = g_text.intro[i];
    }
}

bool LoadCartridgeTable(const char* path)
{
    // Resetting before the file is opened means a failed load leaves defaults, and a second load
    // keeps nothing from the first.
    ResetCartridgeTable();
    PConfigFile config;
    if (!path || !config.Load(path, "#", "|"))
        return false;
    ReadSection(config, "CARTRIDGES", CARTRIDGE_COUNT,
                [](u32 row, const PString& line) { ReadRow(row, line); });
    ReadSection(config, "PATCHES", PATCH_TITLE_COUNT - 1,
                [](u32 i, const PString& line)
                {
                    if (line.CStr() && line.Length() <= static_cast<i32>(kMaxTitle))
                        Quote(g_text.patches[i + 1], sizeof(g_text.patches[i + 1]), line.CStr());
                });
    ReadSection(config, "INTRO", INTRO_CLIP_COUNT,
                [](u32 i, const PString& line)
                {
                    if (line.CStr() && IsClip(line.CStr()))
                        Copy(g_text.intro[i], sizeof(g_text.intro[i]), line.CStr());
                });
    return true;
}
