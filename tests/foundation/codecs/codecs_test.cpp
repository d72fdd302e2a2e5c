/*
 * Checks the RLE, LZSS and LZO1X codecs in both directions, with fixed streams for the format
 * details and seeded inputs for round trips. The helpers RleOf and LzssOf size their output with
 * CodecMaxEncodedSize, encode, and shrink to the length returned. Decoders are also given cut,
 * oversized and random streams to show that they stop at the end of their input and output. The
 * last test ties CodecMaxDecodedSize to what the RLE and LZSS decoders really produce.
 */
#include <gtest/gtest.h>

#include "pcodec.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<u8>;

// Builds a byte string from ints and does no encoding itself. It lets expected streams spell count
// bytes as signed numbers: -2 is stored as 0xFE.
Bytes Encoded(std::initializer_list<int> values)
{
    Bytes b;
    for (int v : values)
        b.push_back(static_cast<u8>(v));
    return b;
}

// The buffer has the worst-case size because the encoder is not told how much room it has. It is
// cut to the returned length afterwards, so callers can compare whole vectors.
Bytes RleOf(const Bytes& in)
{
    Bytes out(CodecMaxEncodedSize(PCODEC_RLE, static_cast<u32>(in.size())));
    const i32 n = RleEncode(out.data(), in.data(), static_cast<i32>(in.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

// A positive count byte is followed by one byte to repeat, a negative one by that many literal
// bytes. Counts end at 127, so 200 equal bytes become 127 and 73. A run needs three equal bytes to
// leave a literal stretch: 1, 2, 2 stays one stretch of three.
TEST(RleCodec, EncodesRunsAndLiteralStretches)
{
    const struct
    {
        const char* name;
        Bytes in;
        Bytes out;
    } cases[] = {
        {"five equal", Bytes(5, 'x'), Encoded({5, 'x'})},
        {"two hundred equal", Bytes(200, 'y'), Encoded({127, 'y', 73, 'y'})},
        {"literals then a run", Encoded({'a', 'b', 'c', 'c', 'c'}),
         Encoded({-2, 'a', 'b', 3, 'c'})},
        {"single byte", Encoded({9}), Encoded({-1, 9})},
        {"a pair at the end stays literal", Encoded({1, 2, 2}), Encoded({-3, 1, 2, 2})},
        {"three equal end a stretch", Encoded({1, 2, 7, 7, 7, 7}), Encoded({-2, 1, 2, 4, 7})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RleOf(c.in), c.out) << c.name;
    u8 out[4];
    EXPECT_EQ(RleEncode(out, out, 0), 0);
}

// Neighbouring bytes always differ here, even where 255 wraps to 0, so no run can form. The 300
// bytes split into stretches of 127, 127 and 46, which makes three items.
TEST(RleCodec, LongLiteralStretchesSplitAt127)
{
    Bytes in(300);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<u8>(i);
    const Bytes enc = RleOf(in);
    ASSERT_GE(enc.size(), 1u);
    EXPECT_EQ(static_cast<i8>(enc[0]), -127);
    size_t at = 0, items = 0;
    while (at < enc.size())
    {
        const i8 c = static_cast<i8>(enc[at]);
        ASSERT_TRUE(c <= -1 && c >= -127) << "count byte " << int(c);
        // Steps over the count byte and its literals; a count of -127 moves on by 128.
        at += 1 + static_cast<size_t>(-c);
        ++items;
    }
    EXPECT_EQ(items, 3u);
}

// Inputs that exercise runs, literals and repeats: seeded, so a failure repeats.
std::vector<Bytes> SampleInputs()
{
    std::vector<Bytes> inputs;
    std::mt19937 rng(20240611);
    for (size_t size : {1u, 2u, 3u, 17u, 18u, 19u, 127u, 128u, 255u, 4095u, 4096u, 4097u, 70000u})
    {
        Bytes noise(size), runs(size), text(size);
        for (size_t i = 0; i < size; ++i)
            noise[i] = static_cast<u8>(rng());
        for (size_t i = 0; i < size;)
        {
            // A run is 1 to 300 bytes long but never passes the end of the buffer. About one byte
            // in eight is replaced by a random one, so literals and runs alternate.
            const size_t n = std::min<size_t>(size - i, 1 + rng() % 300);
            const u8 v = static_cast<u8>(rng() % 4);
            for (size_t k = 0; k < n; ++k)
                runs[i + k] = (rng() % 8) ? v : static_cast<u8>(rng());
            i += n;
        }
        const std::string words[] = {"room ", "cartridge ", "  ", "\n", "score ", "    "};
        std::string t;
        // The text grows to at least the wanted size; the copy below cuts off the last word where
        // needed.
        while (t.size() < size)
            t += words[rng() % 6];
        std::memcpy(text.data(), t.data(), size);
        inputs.push_back(noise);
        inputs.push_back(runs);
        inputs.push_back(text);
    }
    return inputs;
}

TEST(RleCodec, RoundTripsSeededInputs)
{
    for (const Bytes& in : SampleInputs())
    {
        const Bytes enc = RleOf(in);
        ASSERT_LE(enc.size(), CodecMaxEncodedSize(PCODEC_RLE, static_cast<u32>(in.size())));
        Bytes out(in.size());
        EXPECT_EQ(RleDecode(out.data(), enc.data(), static_cast<i32>(out.size()),
                            static_cast<i32>(enc.size())),
                  static_cast<i32>(in.size()));
        ASSERT_EQ(out, in) << in.size();
    }
}

// A run is clipped to the room left, so 100 bytes become 10. A stretch that claims 50 bytes yields
// the 3 present and leaves the next output byte alone. A zero count ends decoding, so the run of
// 'b' after it is not written.
TEST(RleCodec, DecodeStaysInsideItsBuffers)
{
    // A run longer than the output, a literal stretch past the input's end, a zero count.
    const Bytes runTooLong = Encoded({100, 'z'});
    Bytes out(10, 0);
    EXPECT_EQ(RleDecode(out.data(), runTooLong.data(), 10, 2), 10);
    EXPECT_EQ(out, Bytes(10, 'z'));

    const Bytes cut = Encoded({-50, 1, 2, 3});
    Bytes out2(64, 0xEE);
    EXPECT_EQ(RleDecode(out2.data(), cut.data(), 64, 4), 3);
    EXPECT_EQ(out2[2], 3);
    EXPECT_EQ(out2[3], 0xEE);

    const Bytes zero = Encoded({2, 'a', 0, 5, 'b'});
    Bytes out3(8, 0);
    EXPECT_EQ(RleDecode(out3.data(), zero.data(), 8, 5), 2);

    const Bytes runWithoutByte = Encoded({5});
    EXPECT_EQ(RleDecode(out3.data(), runWithoutByte.data(), 8, 1), 0);
}

// The ring is work space supplied by the caller. Input must not be empty, since the encoder
// answers -1 for a length of zero.
Bytes LzssOf(const Bytes& in)
{
    Bytes ring(kLzssRingSize);
    Bytes out(CodecMaxEncodedSize(PCODEC_LZSS, static_cast<u32>(in.size())));
    const i32 n = LzssEncode(out.data(), in.data(), ring.data(), static_cast<i32>(in.size()));
    EXPECT_GT(n, 0);
    out.resize(static_cast<size_t>(n));
    return out;
}

TEST(LzssCodec, RoundTripsSeededInputs)
{
    Bytes ring(kLzssRingSize);
    for (const Bytes& in : SampleInputs())
    {
        const Bytes enc = LzssOf(in);
        // The encoder pads its stream to an even length.
        EXPECT_EQ(enc.size() % 2, 0u);
        Bytes out(in.size());
        EXPECT_EQ(LzssDecode(out.data(), enc.data(), ring.data(), static_cast<u32>(enc.size()),
                             static_cast<u32>(out.size())),
                  in.size());
        ASSERT_EQ(out, in) << in.size();
    }
}

TEST(LzssCodec, CompressesRepeatsAndLeadingSpaces)
{
    const Bytes spaces(1000, ' ');
    // With 18-byte matches throughout, 1000 spaces take 56 matches of two bytes and 7 flag bytes,
    // about 120 in all, so 150 leaves some slack.
    EXPECT_LT(LzssOf(spaces).size(), 150u);
    Bytes ring(kLzssRingSize);
    u8 dummy = 0;
    EXPECT_EQ(LzssEncode(&dummy, &dummy, ring.data(), 0), -1);
}

TEST(LzssCodec, OddStreamIsPaddedAndThePadIsIgnored)
{
    // Two literals: a flag byte and two bytes, then the pad.
    const Bytes two = Encoded({'a', 'b'});
    const Bytes enc = LzssOf(two);
    ASSERT_EQ(enc.size(), 4u);
    EXPECT_EQ(enc.back(), 0);
    Bytes ring(kLzssRingSize);
    Bytes out(16, 0xEE);
    // The pad falls where the third item would start. Its flag bit must be clear: it then reads as
    // the first half of a match that has no second byte, which ends decoding. A set bit would
    // yield a third literal.
    EXPECT_EQ(LzssDecode(out.data(), enc.data(), ring.data(), 4, 16), 2u);
    EXPECT_EQ(out[1], 'b');
    EXPECT_EQ(out[2], 0xEE);
}

// A clear flag bit marks a two-byte match, and a second byte of 0x00 means length 3. The caller's
// ring holds zeros, so the spaces show that the decoder fills the ring itself.
TEST(LzssCodec, MatchIntoThePresetRingGivesSpaces)
{
    const Bytes stream = Encoded({0x00, 0x00, 0x00});
    Bytes ring(kLzssRingSize);
    Bytes out(8, 0);
    EXPECT_EQ(LzssDecode(out.data(), stream.data(), ring.data(), 3, 8), 3u);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 3), "   ");
}

TEST(LzssCodec, DecodeNeverWritesPastTheOutput)
{
    // Eight matches of 18 bytes each want 144 bytes; only 20 are given.
    const Bytes stream =
        Encoded({0x00, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F});
    Bytes ring(kLzssRingSize);
    Bytes out(20);
    // The first match writes 18 bytes and the second is stopped after 2.
    EXPECT_EQ(
        LzssDecode(out.data(), stream.data(), ring.data(), static_cast<u32>(stream.size()), 20),
        20u);
    // A match cut after its first byte ends decoding.
    const Bytes cut = Encoded({0x00, 0x05});
    EXPECT_EQ(LzssDecode(out.data(), cut.data(), ring.data(), 2, 20), 0u);
}

TEST(Lzo1xCodec, RoundTripsThroughTheLibrary)
{
    Bytes work(kCodecWorkSize);
    for (const Bytes& in : SampleInputs())
    {
        Bytes enc(CodecMaxEncodedSize(PCODEC_LZO1X, static_cast<u32>(in.size())));
        u32 encSize = 0;
        ASSERT_TRUE(Lzo1xCompress(in.data(), static_cast<u32>(in.size()), enc.data(), &encSize,
                                  work.data()));
        ASSERT_LE(encSize, enc.size());
        Bytes out(in.size());
        // The size is passed both ways: the room available goes in, the number of bytes written
        // comes out. It must be set again before each call.
        u32 outSize = static_cast<u32>(out.size());
        ASSERT_TRUE(Lzo1xDecompress(enc.data(), encSize, out.data(), &outSize, work.data()));
        EXPECT_EQ(outSize, in.size());
        ASSERT_EQ(out, in) << in.size();
    }
}

// Failure is reported as false in three cases: too little room, a stream cut in half, and bytes
// that are no valid stream. On the first, the reported size still stays within the 100 bytes
// given.
TEST(Lzo1xCodec, DamagedOrOversizedStreamsFailWithinBounds)
{
    Bytes work(kCodecWorkSize);
    Bytes in(5000);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<u8>(i % 251);
    Bytes enc(CodecMaxEncodedSize(PCODEC_LZO1X, 5000));
    u32 encSize = 0;
    ASSERT_TRUE(Lzo1xCompress(in.data(), 5000, enc.data(), &encSize, work.data()));

    Bytes small(100);
    u32 smallSize = 100;
    EXPECT_FALSE(Lzo1xDecompress(enc.data(), encSize, small.data(), &smallSize, work.data()));
    EXPECT_LE(smallSize, 100u);

    Bytes out(5000);
    u32 outSize = 5000;
    EXPECT_FALSE(Lzo1xDecompress(enc.data(), encSize / 2, out.data(), &outSize, work.data()));

    Bytes garbage(64, 0xFF);
    outSize = 5000;
    EXPECT_FALSE(Lzo1xDecompress(garbage.data(), 64, out.data(), &outSize, work.data()));
}
// The most a stream of each length gives: RLE all runs of 127; LZSS groups of eight 18-byte
// matches, the last group's odd byte a literal. The bound is reached, and no random stream of
// that length decodes to more.
TEST(DecodedSizeBound, IsReachedAndNeverExceeded)
{
    std::vector<u8> ring(kCodecWorkSize);
    // Far more than 60 input bytes can yield, so the decoders reach the end of the stream and not
    // the end of this buffer.
    std::vector<u8> out(1 << 16);
    std::mt19937 rng(77);
    for (u32 size = 1; size <= 60; ++size)
    {
        SCOPED_TRACE(size);
        Bytes rle;
        while (rle.size() + 2 <= size)
            rle.insert(rle.end(), {127, 'r'});
        // An odd size leaves a lone count byte that has no value to repeat and adds nothing. For
        // size 5 the result is two runs, 254 bytes.
        rle.resize(size, 127);
        EXPECT_EQ(static_cast<u64>(RleDecode(out.data(), rle.data(), static_cast<i32>(out.size()),
                                             static_cast<i32>(size))),
                  CodecMaxDecodedSize(PCODEC_RLE, size));

        Bytes lzss;
        while (lzss.size() < size)
        {
            // One byte of what is left goes to the flag byte. For size 4 that leaves 3: one match
            // and one literal, flag byte 2, giving 18 + 1 = 19 bytes.
            const size_t left = size - lzss.size() - 1;
            const size_t matches = std::min<size_t>(left / 2, 8);
            const bool literal = matches < 8 && left % 2 == 1;
            lzss.push_back(static_cast<u8>(literal ? 1u << matches : 0u));
            for (size_t i = 0; i < matches; ++i)
                lzss.insert(lzss.end(), {0x00, 0x0F});
            if (literal)
                lzss.push_back('l');
        }
        EXPECT_EQ(
            LzssDecode(out.data(), lzss.data(), ring.data(), size, static_cast<u32>(out.size())),
            CodecMaxDecodedSize(PCODEC_LZSS, size));

        for (int round = 0; round < 50; ++round)
        {
            Bytes noise(size);
            // A quarter of the bytes are forced to 0x0F, the second byte of a longest match, to
            // push the random streams towards the bound.
            for (u8& b : noise)
                b = static_cast<u8>(rng() % 4 == 0 ? 0x0F : rng());
            EXPECT_LE(
                static_cast<u64>(RleDecode(out.data(), noise.data(), static_cast<i32>(out.size()),
                                           static_cast<i32>(size))),
                CodecMaxDecodedSize(PCODEC_RLE, size));
            EXPECT_LE(LzssDecode(out.data(), noise.data(), ring.data(), size,
                                 static_cast<u32>(out.size())),
                      CodecMaxDecodedSize(PCODEC_LZSS, size));
        }
    }
    // Stored data keeps its size, LZO1X is bounded at 255 bytes for each input byte, and an
    // unknown codec gives 0.
    EXPECT_EQ(CodecMaxDecodedSize(PCODEC_NONE, 1000), 1000u);
    EXPECT_EQ(CodecMaxDecodedSize(PCODEC_LZO1X, 1000), 255000u);
    EXPECT_EQ(CodecMaxDecodedSize(7, 1000), 0u);
}
} // namespace
