// Little-endian loads and stores of 16- and 32-bit words in byte buffers, the byte order of
// every file format the engine reads and writes.
#pragma once

#include "ptypes.h"

inline u32 LoadLe16(const u8* p)
{
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8;
}

inline u32 LoadLe32(const u8* p)
{
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
           static_cast<u32>(p[3]) << 24;
}

inline void StoreLe32(u8* p, u32 v)
{
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
    p[2] = static_cast<u8>(v >> 16);
    p[3] = static_cast<u8>(v >> 24);
}
