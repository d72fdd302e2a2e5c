// Profile (ini) files through the private-profile functions: every section and key listed and
// read in each form into a buffer of the input's size, then a value written and read back.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include <win32/windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace qxfuzz
{

namespace
{

// The names of a double-NUL-terminated list.
std::vector<std::string> Names(const std::vector<char>& list, DWORD length)
{
    std::vector<std::string> out;
    // The step runs after the body, so out.back() is the name just added, and the 1 skips its NUL.
    // For "a", NUL, "bc", NUL with length 5, i goes 0, 2, 5 and stops. An empty name ends the list
    // early.
    for (DWORD i = 0; i < length && list[i] != '\0'; i += static_cast<DWORD>(out.back().size()) + 1)
        out.emplace_back(&list[i]);
    return out;
}

} // namespace

void FuzzProfile(const std::uint8_t* data, std::size_t size)
{
    InputCursor in(data, size);
    // From 1 to 256 bytes, so the buffer below has room for at least a terminator.
    const DWORD small = 1 + in.Byte();
    const std::string path = WriteTempFile("profile.ini", in.Rest(), in.RestSize());
    if (path.empty())
        return;
    const char* file = path.c_str();

    std::vector<char> big(1 << 16);
    std::vector<char> buffer(small);
    // A null section asks for the names of all sections, packed one after another, which is the
    // form Names takes apart.
    const DWORD length = GetPrivateProfileStringA(nullptr, nullptr, "", big.data(),
                                                  static_cast<DWORD>(big.size()), file);
    // The same list again into the small buffer, where it may have to be cut short. The result is
    // ignored, as only the call matters.
    GetPrivateProfileStringA(nullptr, nullptr, "", buffer.data(), small, file);
    for (const std::string& section : Names(big, length))
    {
        std::vector<char> keys(1 << 16);
        // With a section but a null key, the call lists that section's keys instead of a value.
        const DWORD keyLength = GetPrivateProfileStringA(section.c_str(), nullptr, "", keys.data(),
                                                         static_cast<DWORD>(keys.size()), file);
        GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer.data(), small, file);
        for (const std::string& key : Names(keys, keyLength))
        {
            GetPrivateProfileStringA(section.c_str(), key.c_str(), "none", buffer.data(), small,
                                     file);
            GetPrivateProfileIntA(section.c_str(), key.c_str(), -1, file);
            BYTE id[16];
            // The struct form reads the value as hex digits with a checksum, so most plain text is
            // refused here.
            GetPrivateProfileStructA(section.c_str(), key.c_str(), id, sizeof id, file);
        }
    }

    // Writing comes last, so that all the reads above see the input's own text.
    if (!WritePrivateProfileStringA("fuzzsection", "fuzzkey", "written", file))
        return;
    char back[16] = {};
    GetPrivateProfileStringA("fuzzsection", "fuzzkey", "", back, sizeof back, file);
    Check(std::strcmp(back, "written") == 0, "a written value reads back");
}

} // namespace qxfuzz
