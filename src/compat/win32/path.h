// Path lookup for files that came from a case-insensitive file system with "\" separators.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace compat
{

inline constexpr std::size_t kMaxPathLength = 4096;

enum class PathLookup
{
    Found,    // the path exists (as spelled, or with other letter case)
    NotFound, // nothing matches; the result keeps the spelling of the missing components
    TooLong,  // the path or its result is longer than kMaxPathLength
};

// Turns "\" into "/" and, when the path does not exist as spelled, replaces each component by
// the directory entry that equals it ignoring ASCII case (the smallest name when several do).
// `out` is the path to use, also when it was not found (so that a new file keeps the on-disk
// spelling of the folders that exist).
PathLookup ResolvePath(std::string_view path, std::string& out);

} // namespace compat
