// The game's cartridge table file: read over the defaults, then every row, patch title and
// intro clip checked to have the usable names the front end relies on.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "cartridgetable.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace qxfuzz
{

namespace
{

// Loads the input as the cartridge table and checks the global tables that result. The input goes
// into the in-memory files first, because LoadCartridgeTable takes no argument and reads from a
// fixed path. The rows are checked before the patch titles and intro clips. The reset comes last,
// so that one input's rows do not carry over into the next run.
bool EndsWith(const char* text, std::string_view tail)
{
    const std::string_view s = text;
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// substr clamps its count, so a text shorter than the head gives a shorter piece that compares
// unequal. EndsWith needs its length test because its subtraction would wrap.
bool StartsWith(const char* text, std::string_view head)
{
    return std::string_view(text).substr(0, head.size()) == head;
}

} // namespace

void FuzzCartridgeTable(const std::uint8_t* data, std::size_t size)
{
    MemoryFiles files;
    files.Add(CARTRIDGE_TABLE_FILE, std::vector<std::uint8_t>(data, data + size));
    LoadCartridgeTable();
    for (i32 row = 0; row < CARTRIDGE_COUNT; ++row)
    {
        const CartridgeRecord& r = CartridgeTable[row];
        Check(r.romName != nullptr && EndsWith(r.romName, ".bin"), "a row names its program");
        Check(r.title != nullptr, "a row has a title");
        Check(r.labelName != nullptr && EndsWith(r.labelName, ".rtt"), "a row names its label");
        Check(r.packagePath != nullptr &&
                  (StartsWith(r.packagePath, "/qx/rpf1/") ||
                   StartsWith(r.packagePath, "/qx/rpf2/")) &&
                  EndsWith(r.packagePath, ".rpf"),
              "a row names its package");
        // A clip may be null, but a named one has at most 255 characters, which with the
        // terminator makes 256.
        for (const char* clip : {r.commercialClip1, r.commercialClip2})
            Check(clip == nullptr || std::strlen(clip) < 256, "a clip name fits a path");
        // Two characters is the least a quoted title can have: the opening and the closing quote.
        for (const char* title : CommercialTitleTable[row])
            Check(title == nullptr || std::strlen(title) >= 2, "a commercial title is quoted");
    }
    // The table holds one entry more than CARTRIDGE_COUNT, and its null program name marks the
    // end.
    Check(CartridgeTable[CARTRIDGE_COUNT].romName == nullptr, "the table ends with a zero row");
    for (const char* title : PatchTitleTable)
        Check(title != nullptr && std::strlen(title) >= 2, "a patch title is quoted");
    // Unlike the commercial clips, an intro clip that is not set must be an empty string, not
    // null.
    for (const char* clip : IntroClipTable)
        Check(clip != nullptr, "an intro clip is named or empty");
    ResetCartridgeTable();
}

} // namespace qxfuzz
