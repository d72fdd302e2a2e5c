// GIF parsing, LZW decoding into the image buffer and the padded copy.
#include "ptexturegif.h"

#include "pendian.h"
#include "pmemorytracker.h"

#include <cstring>

namespace
{
// Turns a GIF with a full 256-colour table into a palette and 8-bit pixels padded to power-of-two
// sides. Load checks the header through Probe, skips extension blocks and accepts a first image
// that covers the whole screen. DecodeLzw writes a temporary image, drawing its codes from
// CodeReader; Deinterlace reorders interlaced rows, and the result is copied into the final
// buffers. The temporary image is released on each path, while palette and pixels pass to the
// caller.
constexpr u32 kHeaderBytes = 13;
constexpr u32 kColourTableBytes = 768;
constexpr u32 kClearCode = 256;
constexpr u32 kEndCode = 257;
constexpr u32 kFirstEntry = 258;
constexpr u32 kMaxCodes = 4096;
constexpr u32 kMaxWidth = 12;

u8* Allocate(u32 size, u32 alignment, u32 line)
{
    return static_cast<u8*>(PMemoryTracker::Global().Alloc(size, alignment, line, "ptexturegif"));
}

void Release(void* p)
{
    PMemoryTracker::Global().Free(p);
}

// Codes least significant bit first across length-led sub-blocks; past the terminating block
// (or the input's end) every bit reads as 0.
class CodeReader
{
public:
    CodeReader(const u8* data, u32 size, u32 at) : m_data(data), m_size(size), m_at(at) {}

    u32 Read(u32 width)
    {
        // Fewer than 12 bits are left when a byte is added, so with widths up to 12 the 32-bit
        // buffer cannot overflow.
        while (m_bitCount < width)
        {
            m_bits |= static_cast<u32>(NextByte()) << m_bitCount;
            m_bitCount += 8;
        }
        const u32 code = m_bits & ((1u << width) - 1);
        m_bits >>= width;
        m_bitCount -= width;
        return code;
    }

private:
    u8 NextByte()
    {
        if (m_ended)
            return 0;
        if (m_blockLeft == 0)
        {
            if (m_at >= m_size || m_data[m_at] == 0)
            {
                m_ended = true;
                return 0;
            }
            m_blockLeft = m_data[m_at++];
        }
        if (m_at >= m_size)
        {
            m_ended = true;
            return 0;
        }
        --m_blockLeft;
        return m_data[m_at++];
    }

    const u8* m_data;
    u32 m_size;
    u32 m_at;
    u32 m_blockLeft = 0;
    u32 m_bits = 0;
    u32 m_bitCount = 0;
    bool m_ended = false;
};

struct Entry
{
    u32 start;
    u32 length;
};

// GIF LZW with 8-bit pixels; entries name their strings in the output already written.
bool DecodeLzw(const u8* data, u32 size, u32 at, u8* out, u32 total)
{
    if (at >= size || data[at] != 8)
        return false;
    const u32 minWidth = data[at] + 1;
    CodeReader reader(data, size, at + 1);

    // Entries below 258 are never looked up: literals and the two control codes.
    Entry table[kMaxCodes];

    u32 width = minWidth;
    u32 next = kFirstEntry;
    u32 produced = 0;
    bool havePrevious = false;
    Entry previous{0, 0};

    while (produced < total)
    {
        const u32 code = reader.Read(width);
        if (code == kClearCode)
        {
            width = minWidth;
            next = kFirstEntry;
            havePrevious = false;
            continue;
        }
        // An end code seen here comes before all the pixels exist, so a short image is a failure.
        if (code == kEndCode)
            return false;

        u32 start;
        u32 length;
        u8 literal = 0;
        const bool isLiteral = code < 256;
        if (isLiteral)
        {
            literal = static_cast<u8>(code);
            length = 1;
            start = 0;
        }
        else if (code < next)
        {
            start = table[code].start;
            length = table[code].length;
        }
        else if (code == next && havePrevious)
        {
            // The previous string followed by its own first byte.
            start = previous.start;
            // The last byte of this string is the first byte it writes itself. With previous at 10
            // and length 3, output starts at 13 and k = 3 reads out[13], written at k = 0. The
            // copy below must therefore run forward a byte at a time.
            length = previous.length + 1;
        }
        else
        {
            return false;
        }

        const u32 outAt = produced;
        // A string that runs past the image is cut to the pixels still wanted.
        const u32 n = length < total - produced ? length : total - produced;
        if (isLiteral)
            out[produced] = literal;
        else
            for (u32 k = 0; k < n; ++k)
                out[outAt + k] = out[start + k];
        produced += n;

        if (havePrevious && next < kMaxCodes)
        {
            // The new string is the previous one plus the first byte of the current one. The two
            // lie side by side in the output, so the entry needs only a length one greater. Width
            // grows when next reaches 512, 1024 or 2048, then stays at 12.
            table[next++] = {previous.start, previous.length + 1};
            if (next == (1u << width) && width < kMaxWidth)
                ++width;
        }
        previous = {outAt, length};
        havePrevious = true;
    }
    // Exactly the image's pixels were produced; a following end code changes nothing.
    return true;
}
} // namespace

// Gives the smallest power of two not below size, but at least 64: 100 gives 128 and 20 gives 64.
u32 PGifReader::PaddedSize(u32 size)
{
    u32 p = 64;
    while (p < size)
        p <<= 1;
    return p;
}

bool PGifReader::Probe(const u8* data, u32 size, u32* width, u32* height, u32* bits)
{
    if (!data || size < kHeaderBytes)
        return false;
    if (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0)
        return false;
    if (width)
        *width = LoadLe16(data + 6);
    if (height)
        *height = LoadLe16(data + 8);
    if (bits)
        *bits = (data[10] & 7) + 1;
    return true;
}

// Takes the stored rows in order and spreads them over four passes. For height 10 they go to rows
// 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. The caller owns the new buffer, and rows is left
// unchanged.
u8* PGifReader::Deinterlace(const u8* rows, u32 width, u32 height)
{
    if (!rows || width == 0 || height == 0)
        return nullptr;
    u8* out = Allocate(width * height, 4, __LINE__);
    if (!out)
        return nullptr;
    static const u32 kStart[4] = {0, 4, 2, 1};
    static const u32 kStep[4] = {8, 8, 4, 2};
    u32 source = 0;
    for (u32 pass = 0; pass < 4; ++pass)
        for (u32 y = kStart[pass]; y < height; y += kStep[pass])
            std::memcpy(out + y * width, rows + (source++) * width, width);
    return out;
}

bool PGifReader::Load(const u8* data, u32 size, u8** pixels, u8** palette, u32* width, u32* height,
                      bool flip, u32 allocationMode)
{
    // Both outputs are cleared before the other checks, so a failed load leaves null pointers
    // behind.
    if (pixels)
        *pixels = nullptr;
    if (palette)
        *palette = nullptr;
    if (!pixels || !palette)
        return false;
    u32 w = 0, h = 0, bits = 0;
    if (!Probe(data, size, &w, &h, &bits))
        return false;
    if ((data[10] & 0x80) == 0 || bits != 8 || size < kHeaderBytes + kColourTableBytes)
        return false;
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide)
        return false;
    if (allocationMode != GIF_ALLOC_SINGLE && allocationMode != GIF_ALLOC_SEPARATE)
        return false;

    u32 at = kHeaderBytes + kColourTableBytes;
    while (at < size && data[at] == '!')
    {
        at += 2;
        while (at < size && data[at] != 0)
            at += 1u + data[at];
        ++at;
    }
    if (at + 10 > size || data[at] != ',')
        return false;
    const u8* desc = data + at;
    if (LoadLe16(desc + 1) != 0 || LoadLe16(desc + 3) != 0 || LoadLe16(desc + 5) != w ||
        LoadLe16(desc + 7) != h)
        return false;
    // Only the interlace bit may be set. A local colour table would sit where the LZW data is
    // read, straight after the descriptor.
    const u8 packed = desc[9];
    if (packed & ~0x40u)
        return false;
    at += 10;

    u8* image = Allocate(w * h, 4, __LINE__);
    if (!image)
        return false;
    if (!DecodeLzw(data, size, at, image, w * h))
    {
        Release(image);
        return false;
    }
    if (packed & 0x40)
    {
        u8* ordered = Deinterlace(image, w, h);
        Release(image);
        if (!ordered)
            return false;
        image = ordered;
    }

    const u32 pw = PaddedSize(w), ph = PaddedSize(h);
    u8* pal = nullptr;
    u8* pix = nullptr;
    if (allocationMode == GIF_ALLOC_SINGLE)
    {
        // The pixels sit inside the palette's block here, so only the palette pointer may be
        // released. In separate mode each is its own allocation.
        pal = Allocate(pw * ph + kPaletteBytes, 64, __LINE__);
        pix = pal ? pal + kPaletteBytes : nullptr;
    }
    else
    {
        pal = Allocate(kPaletteBytes, 4, __LINE__);
        pix = pal ? Allocate(pw * ph, 4, __LINE__) : nullptr;
        if (pal && !pix)
        {
            Release(pal);
            pal = nullptr;
        }
    }
    if (!pal)
    {
        Release(image);
        return false;
    }

    std::memset(pal, 0, kPaletteBytes);
    std::memcpy(pal, data + kHeaderBytes, kColourTableBytes);
    std::memset(pix, 0, pw * ph);
    // Rows past the image repeat its last row, but only one column past the right edge is filled.
    // For w = 100, pw is 128: column 100 copies column 99, and 101 to 127 stay 0.
    for (u32 r = 0; r < ph; ++r)
    {
        const u8* src = image + (r < h ? r : h - 1) * w;
        // Flipping counts from ph, not h, so the padding rows come first in the buffer.
        u8* dst = pix + (flip ? ph - 1 - r : r) * pw;
        std::memcpy(dst, src, w);
        if (w < pw)
            dst[w] = src[w - 1];
    }
    Release(image);

    *pixels = pix;
    *palette = pal;
    if (width)
        *width = pw;
    if (height)
        *height = ph;
    return true;
}
