// Run-length codec: signed count bytes, runs of 2..127 and literal stretches of 1..127.
#include "pcodec.h"

#include <cstring>

// Packs bytes into counted blocks and unpacks them again. A positive count is followed by one byte
// to repeat, a negative count by that many literal bytes. The encoder writes no end mark, so the
// decoder works from both sizes. RleEncode does not check the space in out, and a literal block
// takes one byte more than its data, so the caller must allow for growth.
i32 RleEncode(u8* out, const u8* in, i32 size)
{
    if (size < 1)
        return 0;
    i32 o = 0;
    i32 i = 0;
    while (i < size)
    {
        i32 run = 1;
        while (i + run < size && run < 127 && in[i + run] == in[i])
            ++run;
        if (run >= 2)
        {
            out[o++] = static_cast<u8>(run);
            out[o++] = in[i];
            i += run;
            continue;
        }
        i32 j = i + 1;
        while (j < size && j - i < 127)
        {
            // A lone pair stays inside the literal; a third equal byte ends it.
            if (in[j] == in[j - 1] && (j < 2 || in[j] == in[j - 2]))
                break;
            ++j;
        }
        if (j < size)
        {
            // Hand the start of the run back to the next block: "abccc" stops at j = 4, backs up
            // to 2 and becomes -2 a b, 3 c.
            while (j > i + 1 && in[j] == in[j - 1])
                --j;
        }
        const i32 n = j - i;
        out[o++] = static_cast<u8>(-n);
        std::memcpy(out + o, in + i, static_cast<size_t>(n));
        o += n;
        i = j;
    }
    return o;
}

i32 RleDecode(u8* out, const u8* in, i32 unpackedSize, i32 packedSize)
{
    if (!out || !in)
        return 0;
    i32 produced = 0;
    i32 pos = 0;
    while (produced < unpackedSize && pos < packedSize)
    {
        const i32 c = static_cast<i8>(in[pos++]);
        if (c == 0)
            break;
        const i32 room = unpackedSize - produced;
        if (c > 0)
        {
            if (pos >= packedSize)
                break;
            const u8 b = in[pos++];
            const i32 n = c < room ? c : room;
            std::memset(out + produced, b, static_cast<size_t>(n));
            produced += n;
        }
        else
        {
            i32 n = -c;
            // The length is clamped to the output space and to the input left, so a truncated
            // stream gives a short result.
            if (n > room)
                n = room;
            if (n > packedSize - pos)
                n = packedSize - pos;
            std::memcpy(out + produced, in + pos, static_cast<size_t>(n));
            produced += n;
            pos += n;
        }
    }
    return produced;
}
