// GIF writer.
#include "gifwriter.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace datagen
{
namespace
{
// Encodes palette indices as a single-image GIF. EncodeGif writes the header, tables and optional
// blocks, puts the rows in stored order, has Lzw turn them into a bit stream through BitWriter,
// and cuts that stream into length-prefixed blocks. Lzw keeps two counters, one for its own
// dictionary and one for the decoder's, since the code width must change exactly when a decoder
// changes it.
void PutWord(std::vector<u8>& out, u32 v)
{
    out.push_back(static_cast<u8>(v));
    out.push_back(static_cast<u8>(v >> 8));
}

class BitWriter
{
public:
    // Codes fill each byte from its low bit up, and whole bytes leave at once, so at most 7 bits
    // wait between calls. Code 256 at width 9 on an empty writer emits 0x00 and leaves a single 1
    // bit waiting.
    void Put(u32 code, u32 width)
    {
        m_bits |= static_cast<u64>(code) << m_count;
        m_count += width;
        while (m_count >= 8)
        {
            m_bytes.push_back(static_cast<u8>(m_bits));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    std::vector<u8> Finish()
    {
        if (m_count > 0)
            m_bytes.push_back(static_cast<u8>(m_bits));
        return m_bytes;
    }

private:
    std::vector<u8> m_bytes;
    u64 m_bits = 0;
    u32 m_count = 0;
};

std::vector<u8> Lzw(const std::vector<u8>& pixels, const GifOptions& o)
{
    const u32 clear = 256, end = 257;
    BitWriter w;
    u32 width = 9;
    u32 encNext = 258, decNext = 258;
    bool first = true;
    std::map<u32, u32> dict; // (prefix << 8 | byte) -> code

    // Follows the table of a decoder, which gains an entry on each code but the first after a
    // clear and so runs one behind encNext. When decNext reaches 512, the next code is written
    // with 10 bits; the width stops at 12.
    auto decoderSaw = [&]()
    {
        if (!first && decNext < 4096)
        {
            ++decNext;
            if (decNext == (1u << width) && width < 12)
                ++width;
        }
        first = false;
    };
    auto reset = [&]()
    {
        dict.clear();
        width = 9;
        encNext = decNext = 258;
        first = true;
    };

    if (o.leadingClear)
        w.Put(clear, width);
    size_t count = pixels.size();
    // Zero, or a limit not below the pixel count, encodes everything.
    if (o.endAfterPixels && o.endAfterPixels < count)
        count = o.endAfterPixels;
    if (count > 0)
    {
        u32 cur = pixels[0];
        for (size_t i = 1; i < count; ++i)
        {
            // The low 8 bits hold the pixel and the rest the prefix code, so two different strings
            // cannot share a key.
            const u32 key = cur << 8 | pixels[i];
            auto it = dict.find(key);
            if (it != dict.end())
            {
                cur = it->second;
                continue;
            }
            w.Put(cur, width);
            decoderSaw();
            if (encNext < 4096)
                dict[key] = encNext++;
            else if (o.clearWhenFull)
            {
                // The clear code goes out before the reset because the decoder still reads it at
                // the old width.
                w.Put(clear, width);
                reset();
            }
            // The pixel that ended the match starts the next string, also after a clear.
            cur = pixels[i];
        }
        w.Put(cur, width);
        decoderSaw();
    }
    w.Put(end, width);
    return w.Finish();
}
} // namespace

std::vector<u8> EncodeGif(u32 width, u32 height, const std::vector<u8>& pixels,
                          const std::vector<u8>& palette, const GifOptions& o)
{
    std::vector<u8> table = palette;
    // Pads a short palette with black or cuts a long one: 8 bits give 3 << 8 = 768 bytes.
    table.resize(3u << o.globalTableBits);
    std::vector<u8> out(o.signature, o.signature + 6);
    PutWord(out, width);
    PutWord(out, height);
    out.push_back(static_cast<u8>((o.globalTable ? 0x80 : 0) | 0x70 | (o.globalTableBits - 1)));
    out.push_back(0);
    out.push_back(0);
    if (o.globalTable)
        out.insert(out.end(), table.begin(), table.end());
    if (o.extensions)
    {
        const u8 gce[] = {'!', 0xF9, 4, 0, 10, 0, 0, 0};
        out.insert(out.end(), gce, gce + sizeof(gce));
        const char* text = "made by the tests";
        out.push_back('!');
        out.push_back(0xFE);
        out.push_back(static_cast<u8>(std::strlen(text)));
        out.insert(out.end(), text, text + std::strlen(text));
        out.push_back(0);
    }
    out.push_back(',');
    PutWord(out, o.left);
    PutWord(out, o.top);
    PutWord(out, o.descriptorWidth ? o.descriptorWidth : width);
    PutWord(out, o.descriptorHeight ? o.descriptorHeight : height);
    out.push_back(static_cast<u8>((o.interlaced ? 0x40 : 0) | (o.localColourTable ? 0x87 : 0)));
    if (o.localColourTable)
    {
        std::vector<u8> local = palette;
        local.resize(768);
        out.insert(out.end(), local.begin(), local.end());
    }

    std::vector<u8> ordered;
    if (o.interlaced)
    {
        // With a height of 10 the passes take rows 0 8, then 4, then 2 6, then 1 3 5 7 9.
        static const u32 start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (u32 y = start[pass]; y < height; y += step[pass])
                ordered.insert(ordered.end(), pixels.begin() + y * width,
                               pixels.begin() + (y + 1) * width);
    }
    else
    {
        ordered = pixels;
    }

    out.push_back(o.minCodeSize);
    const std::vector<u8> data = Lzw(ordered, o);
    // A block's length has to fit one byte: 600 bytes become blocks of 255, 255 and 90, and the
    // zero length after the loop ends the chain.
    for (size_t at = 0; at < data.size(); at += 255)
    {
        const size_t n = std::min<size_t>(255, data.size() - at);
        out.push_back(static_cast<u8>(n));
        out.insert(out.end(), data.begin() + at, data.begin() + at + n);
    }
    out.push_back(0);
    out.push_back(';');
    return out;
}
} // namespace datagen
