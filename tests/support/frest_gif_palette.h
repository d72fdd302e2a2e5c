// The colour table the GIF reader tests write: every entry a different colour.
#pragma once

#include "ptypes.h"

#include <vector>

namespace frest
{
// Entry i is (i, 255 - i, i ^ 0x5A).
inline std::vector<u8> TestPalette()
{
    std::vector<u8> p(768);
    for (u32 i = 0; i < 256; ++i)
    {
        p[i * 3 + 0] = static_cast<u8>(i);
        p[i * 3 + 1] = static_cast<u8>(255 - i);
        p[i * 3 + 2] = static_cast<u8>(i ^ 0x5A);
    }
    return p;
}
} // namespace frest
