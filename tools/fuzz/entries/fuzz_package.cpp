// Package archives: opened from a file in each mode or as a memory image, every entry loaded
// and read to its end.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "pmemorytracker.h"
#include "ppackage.h"

#include <cstring>
#include <string>
#include <vector>

namespace qxfuzz
{

namespace
{

// Reads every entry whole, so that a pointer or size that runs past its block is seen.
void LoadEveryEntry(PPackage& package)
{
    std::vector<std::string> names;
    PPackageRecord record;
    for (bool more = package.First(record); more; more = package.Next(record))
        names.emplace_back(record.name, strnlen(record.name, sizeof record.name));
    volatile u8 sink = 0;
    for (const std::string& name : names)
    {
        Check(package.Exists(name.c_str()), "a listed entry exists");
        u8* data = nullptr;
        const u32 size = package.Load(name.c_str(), &data);
        if (data == nullptr)
            continue;
        for (u32 i = 0; i < size; ++i)
            sink = sink + data[i];
        if (package.Mode() == 0)
            PMemoryTracker::Global().Free(data);
    }
}

} // namespace

void FuzzPackage(const std::uint8_t* data, std::size_t size)
{
    InputCursor in(data, size);
    const u32 how = in.Byte() % 4;
    if (how < 3)
    {
        MemoryFiles files;
        files.Add("/fuzz/input.pkg", in.RestCopy());
        PPackage package;
        if (package.Open("/fuzz/input.pkg", how))
            LoadEveryEntry(package);
        return;
    }
    // The cache's road: the whole file in a block the package takes over.
    const u32 length = static_cast<u32>(in.RestSize());
    auto* image =
        static_cast<u8*>(PMemoryTracker::Global().Alloc(length ? length : 1, 64, __LINE__, "fuzz"));
    if (length != 0)
        std::memcpy(image, in.Rest(), length);
    PPackage package; // frees the image, also one it refused
    if (package.OpenImage(image, length, true))
        LoadEveryEntry(package);
}

} // namespace qxfuzz
