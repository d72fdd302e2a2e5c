// Package codecs: each decoder on a stream of the input's choosing into an output of the size
// it names, and each encoder's output decoded back to the input.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "pcodec.h"

#include <cstring>
#include <vector>

namespace qxfuzz
{

namespace
{

// One byte picks the codec, one word the output size, and the remaining bytes are used twice.
// Decode takes them as a packed stream that may be malformed, while RoundTrip takes them as plain
// data to pack and unpack. Both share one work buffer, which the LZSS and LZO1X calls need. This
// limit keeps the output of Decode to 1 MiB.
constexpr u32 kMaxUnpacked = 1u << 20;

// The results of RLE and LZSS are ignored, since a broken stream may rightly fail. The output has
// exactly the size named, so a write beyond it leaves the vector's elements.
void Decode(u32 method, const u8* in, u32 inSize, u32 unpacked, std::vector<u8>& work)
{
    std::vector<u8> out(unpacked);
    switch (method)
    {
    case PCODEC_RLE:
        RleDecode(out.data(), in, static_cast<i32>(unpacked), static_cast<i32>(inSize));
        break;
    case PCODEC_LZSS:
        LzssDecode(out.data(), in, work.data(), inSize, unpacked);
        break;
    default:
    {
        // Goes in as the room available and comes back as the number of bytes written.
        u32 outSize = unpacked;
        if (Lzo1xDecompress(in, inSize, out.data(), &outSize, work.data()))
            Check(outSize <= unpacked, "LZO1X stays inside its output");
        break;
    }
    }
}

void RoundTrip(u32 method, const u8* in, u32 size, std::vector<u8>& work)
{
    if (size == 0)
        return;
    // Data that does not compress can grow, so the buffer takes the codec's own worst case, and
    // the checks below hold the encoder to it.
    std::vector<u8> packed(CodecMaxEncodedSize(method, size));
    std::vector<u8> back(size);
    switch (method)
    {
    case PCODEC_RLE:
    {
        const i32 n = RleEncode(packed.data(), in, static_cast<i32>(size));
        Check(n > 0 && static_cast<u32>(n) <= packed.size(), "RLE output fits its bound");
        Check(RleDecode(back.data(), packed.data(), static_cast<i32>(size), n) ==
                  static_cast<i32>(size),
              "RLE decodes to the input's size");
        break;
    }
    case PCODEC_LZSS:
    {
        // The encoded length returned here is what the decoder gets as its input size, not the
        // larger size of the buffer.
        const i32 n = LzssEncode(packed.data(), in, work.data(), static_cast<i32>(size));
        Check(n > 0 && static_cast<u32>(n) <= packed.size(), "LZSS output fits its bound");
        Check(LzssDecode(back.data(), packed.data(), work.data(), static_cast<u32>(n), size) ==
                  size,
              "LZSS decodes to the input's size");
        break;
    }
    default:
    {
        u32 n = 0;
        Check(Lzo1xCompress(in, size, packed.data(), &n, work.data()), "LZO1X compresses");
        Check(n <= packed.size(), "LZO1X output fits its bound");
        // Set to the full size before the call, unlike the encoder's count, which is purely a
        // result.
        u32 outSize = size;
        Check(Lzo1xDecompress(packed.data(), n, back.data(), &outSize, work.data()) &&
                  outSize == size,
              "LZO1X decodes to the input's size");
        break;
    }
    }
    Check(std::memcmp(back.data(), in, size) == 0, "a round trip gives the input back");
}

} // namespace

void FuzzCodecs(const std::uint8_t* data, std::size_t size)
{
    InputCursor in(data, size);
    // Gives 1, 2 or 3; a byte of 5 gives 1 + 2 = 3.
    const u32 method = 1 + in.Byte() % 3;
    // The added one lets the full limit be reached. Zero is possible too and gives an empty
    // output.
    const u32 unpacked = in.Word() % (kMaxUnpacked + 1);
    std::vector<u8> work(kCodecWorkSize);
    const auto restSize = static_cast<u32>(in.RestSize());
    Decode(method, in.Rest(), restSize, unpacked, work);
    RoundTrip(method, in.Rest(), restSize, work);
}

} // namespace qxfuzz
