// LZO1X through the LZO library: LZO1X-1 to compress, the bounds-checked decompressor to unpack.
#include <lzo/lzo1x.h>

#include "pcodec.h"

static_assert(kCodecWorkSize >= LZO1X_1_MEM_COMPRESS, "codec work area too small for LZO1X-1");
static_assert(kCodecWorkSize >= kLzssRingSize, "codec work area too small for the LZSS ring");

namespace
{
bool LzoReady()
{
    static const bool ready = lzo_init() == LZO_E_OK;
    return ready;
}
} // namespace

u32 CodecMaxEncodedSize(u32 method, u32 size)
{
    switch (method)
    {
    case PCODEC_RLE:
        return size + size / 127 + 1;
    case PCODEC_LZO1X:
        return size + size / 16 + 64 + 3;
    case PCODEC_LZSS:
        // Eight literals take nine bytes, plus the last partial group and the pad byte.
        return size + size / 8 + 2;
    default:
        return size;
    }
}

u64 CodecMaxDecodedSize(u32 method, u32 storedSize)
{
    const u64 s = storedSize;
    switch (method)
    {
    case PCODEC_NONE:
        return s;
    case PCODEC_RLE:
        // A run item: two bytes for 127.
        return s / 2 * 127;
    case PCODEC_LZO1X:
        // A match's length grows by 255 per extension byte; nothing gives more per byte.
        return s * 255;
    case PCODEC_LZSS:
    {
        // A flag byte and eight two-byte matches of 18 give 144 bytes from 17; the last group
        // gives 18 for each two bytes after its flag byte and 1 for an odd one.
        const u64 rest = s % 17;
        return s / 17 * 144 + (rest > 0 ? (rest - 1) / 2 * 18 + (rest - 1) % 2 : 0);
    }
    default:
        return 0;
    }
}

bool Lzo1xCompress(const u8* in, u32 inSize, u8* out, u32* outSize, void* work)
{
    if (!in || !out || !outSize || !work || !LzoReady())
        return false;
    lzo_uint n = 0;
    if (lzo1x_1_compress(in, inSize, out, &n, work) != LZO_E_OK)
        return false;
    *outSize = static_cast<u32>(n);
    return true;
}

bool Lzo1xDecompress(const u8* in, u32 inSize, u8* out, u32* outSize, void* work)
{
    if (!in || !out || !outSize || !LzoReady())
        return false;
    lzo_uint n = *outSize;
    const int rc = lzo1x_decompress_safe(in, inSize, out, &n, work);
    *outSize = static_cast<u32>(n);
    return rc == LZO_E_OK;
}
