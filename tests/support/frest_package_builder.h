// Builds package files byte by byte from the format, independently of the package writer.
#pragma once

#include "ptypes.h"

#include <string>
#include <vector>

namespace frest
{
struct PackEntry
{
    std::string name;
    std::vector<u8> bytes;
};

// Entries in the given order, every one stored with method (0 raw in padded slots).
std::vector<u8> BuildPackage(const std::vector<PackEntry>& entries, u32 method);

// Little-endian word access for patching built packages.
u32 PackWord(const std::vector<u8>& file, size_t at);
void SetPackWord(std::vector<u8>& file, size_t at, u32 value);
} // namespace frest
