/*
 * Checks PGifReader against GIF files encoded in memory. A seeded picture goes through EncodeGif
 * with the shared test palette, Loaded decodes it and owns the buffers, and ExpectImage compares
 * the decoded rows with the source bytes. GifOptions varies the encoding, while other tests patch,
 * cut or corrupt the finished bytes. Decoded pictures are padded, so rows are addressed with the
 * width the reader returns and not with the source width.
 */
#include <gtest/gtest.h>

#include "gifwriter.h"
#include "pmemorytracker.h"
#include "ptexturegif.h"
#include "support/frest_gif_palette.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
using datagen::GifOptions;
using Bytes = std::vector<u8>;

Bytes EncodeGif(u32 w, u32 h, const Bytes& pixels, const GifOptions& options = {})
{
    return datagen::EncodeGif(w, h, pixels, frest::TestPalette(), options);
}

// The same seed gives the same picture, which keeps failures repeatable. About one pixel in five
// is random; the rest take the number of their 7 by 5 cell, so x = 14, y = 5 gives 2 + 1 = 3.
Bytes Picture(u32 w, u32 h, u32 seed)
{
    // Smooth areas and noise, so that both long and short strings occur.
    std::mt19937 rng(seed);
    Bytes p(w * h);
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x)
            p[y * w + x] =
                (rng() % 5 == 0) ? static_cast<u8>(rng()) : static_cast<u8>((x / 7 + y / 5) & 0xFF);
    return p;
}

// Owns the result of one load. A copy would share the raw pointers and release them twice, so pass
// it by reference.
struct Loaded
{
    u8* pixels = nullptr;
    u8* palette = nullptr;
    u32 width = 0;
    u32 height = 0;
    bool ok = false;
    u32 mode = 0;

    Loaded(const Bytes& file, bool flip = false, u32 allocMode = PGifReader::GIF_ALLOC_SEPARATE)
        : mode(allocMode)
    {
        ok = PGifReader::Load(file.data(), static_cast<u32>(file.size()), &pixels, &palette, &width,
                              &height, flip, allocMode);
    }
    ~Loaded()
    {
        // In single-block mode the pixels lie inside the palette's block, so only the palette
        // pointer may be released. After a refused load both are null, which Free accepts.
        PMemoryTracker::Global().Free(palette);
        if (mode == PGifReader::GIF_ALLOC_SEPARATE)
            PMemoryTracker::Global().Free(pixels);
    }
    u8 At(u32 x, u32 y) const { return pixels[y * width + x]; }
};

// With flip, source row y is sought at l.height - 1 - y: in a 64-row buffer row 0 is found at 63.
// A failed ASSERT leaves only this helper, and the calling test goes on.
void ExpectImage(const Loaded& l, const Bytes& src, u32 w, u32 h, bool flip = false)
{
    ASSERT_TRUE(l.ok);
    for (u32 y = 0; y < h; ++y)
    {
        const u32 row = flip ? l.height - 1 - y : y;
        ASSERT_EQ(std::memcmp(l.pixels + row * l.width, src.data() + y * w, w), 0) << "row " << y;
    }
}

TEST(PGifReaderLoad, ProbeReadsTheScreen)
{
    const Bytes file = EncodeGif(160, 100, Picture(160, 100, 1));
    u32 w = 0, h = 0, bits = 0;
    ASSERT_TRUE(PGifReader::Probe(file.data(), static_cast<u32>(file.size()), &w, &h, &bits));
    EXPECT_EQ(w, 160u);
    EXPECT_EQ(h, 100u);
    EXPECT_EQ(bits, 8u);
    EXPECT_FALSE(PGifReader::Probe(nullptr, 100, &w, &h, &bits));
    // Thirteen bytes are long enough for a GIF header and screen descriptor, so the signature
    // alone must refuse this; 12 bytes of a good file are one too few.
    const Bytes png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 0, 0};
    EXPECT_FALSE(PGifReader::Probe(png.data(), 13, &w, &h, &bits));
    EXPECT_FALSE(PGifReader::Probe(file.data(), 12, &w, &h, &bits));
}

TEST(PGifReaderLoad, PadsToPowersOfTwoOfAtLeast64)
{
    const struct
    {
        u32 w, h, pw, ph;
    } cases[] = {{160, 100, 256, 128}, {40, 40, 64, 64}, {64, 65, 64, 128}, {1, 1, 64, 64}};
    for (const auto& c : cases)
    {
        const Bytes src = Picture(c.w, c.h, c.w * 31 + c.h);
        const Loaded l(EncodeGif(c.w, c.h, src));
        ASSERT_TRUE(l.ok) << c.w << "x" << c.h;
        EXPECT_EQ(l.width, c.pw);
        EXPECT_EQ(l.height, c.ph);
        ExpectImage(l, src, c.w, c.h);
    }
}

TEST(PGifReaderLoad, PaddingRepeatsTheLastColumnOnceAndTheLastRow)
{
    const u32 w = 40, h = 30;
    const Bytes src = Picture(w, h, 7);
    const Loaded l(EncodeGif(w, h, src));
    ASSERT_TRUE(l.ok);
    for (u32 y = 0; y < h; ++y)
        EXPECT_EQ(l.At(w, y), src[y * w + w - 1]);
    // Comparing w + 1 = 41 bytes includes the repeated column in padding rows 30 to 63; the
    // columns after it are left open.
    for (u32 y = h; y < l.height; ++y)
        EXPECT_EQ(std::memcmp(l.pixels + y * l.width, l.pixels + (h - 1) * l.width, w + 1), 0);
}

TEST(PGifReaderLoad, PaletteAreaHoldsTheColourTableThenZeros)
{
    const Loaded l(EncodeGif(8, 8, Bytes(64, 3)));
    ASSERT_TRUE(l.ok);
    const Bytes table = frest::TestPalette();
    EXPECT_EQ(std::memcmp(l.palette, table.data(), 768), 0);
    for (u32 i = 768; i < 1024; ++i)
        ASSERT_EQ(l.palette[i], 0) << i;
}

TEST(PGifReaderLoad, InterlacedGivesTheSamePixels)
{
    // The interlace passes start at rows 0, 4, 2 and 1, so the small heights leave passes empty:
    // height 1 has only the first, height 3 lacks the one from row 4.
    for (u32 h : {1u, 2u, 3u, 5u, 8u, 9u, 37u, 100u})
    {
        const u32 w = 23;
        const Bytes src = Picture(w, h, h);
        GifOptions o;
        o.interlaced = true;
        const Loaded plain(EncodeGif(w, h, src));
        const Loaded inter(EncodeGif(w, h, src, o));
        ASSERT_TRUE(plain.ok && inter.ok) << h;
        EXPECT_EQ(std::memcmp(plain.pixels, inter.pixels, plain.width * plain.height), 0) << h;
    }
}

TEST(PGifReaderLoad, FlipPutsTheFirstRowLast)
{
    const u32 w = 50, h = 20;
    const Bytes src = Picture(w, h, 3);
    const Loaded l(EncodeGif(w, h, src), true);
    ExpectImage(l, src, w, h, true);
    // The repeated rows beyond the image land above it.
    EXPECT_EQ(std::memcmp(l.pixels, l.pixels + (l.height - h) * l.width, w), 0);
}

TEST(PGifReaderLoad, SingleBlockKeepsThePaletteAtItsStart)
{
    const u32 w = 70, h = 33;
    const Bytes src = Picture(w, h, 9);
    const Loaded one(EncodeGif(w, h, src), false, PGifReader::GIF_ALLOC_SINGLE);
    const Loaded two(EncodeGif(w, h, src));
    ASSERT_TRUE(one.ok && two.ok);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(one.palette) % 64, 0u);
    EXPECT_EQ(one.pixels, one.palette + 1024);
    EXPECT_EQ(std::memcmp(one.pixels, two.pixels, one.width * one.height), 0);
    EXPECT_EQ(std::memcmp(one.palette, two.palette, 1024), 0);
}

TEST(PGifReaderLoad, LargeImagesWithAndWithoutClearCodes)
{
    const u32 w = 300, h = 257;
    // 77100 pixels, one in five random, yield more strings than the 4096 entries of a GIF code
    // table, so the reader has to cope with a full table.
    const Bytes src = Picture(w, h, 11);
    for (bool clear : {true, false})
    {
        GifOptions o;
        o.clearWhenFull = clear;
        o.leadingClear = clear;
        o.extensions = true;
        const Loaded l(EncodeGif(w, h, src, o));
        ExpectImage(l, src, w, h);
    }
}

TEST(PGifReaderLoad, RefusesWhatItDoesNotRead)
{
    const u32 w = 32, h = 16;
    const Bytes src = Picture(w, h, 5);
    auto with = [](auto change)
    {
        GifOptions o;
        change(o);
        return o;
    };
    const struct
    {
        const char* name;
        GifOptions options;
    } cases[] = {
        {"local colour table", with([](GifOptions& o) { o.localColourTable = true; })},
        {"offset image", with([](GifOptions& o) { o.left = 1; })},
        {"offset top", with([](GifOptions& o) { o.top = 2; })},
        {"16-colour table", with([](GifOptions& o) { o.globalTableBits = 4; })},
        {"no global table", with([](GifOptions& o) { o.globalTable = false; })},
        {"smaller image", with([](GifOptions& o) { o.descriptorWidth = 31; })},
        {"other signature", with([](GifOptions& o) { o.signature = "GIF88a"; })},
        {"end code too early", with([](GifOptions& o) { o.endAfterPixels = 100; })},
        {"4-bit code size", with([](GifOptions& o) { o.minCodeSize = 4; })},
    };
    for (const auto& c : cases)
    {
        const Loaded l(EncodeGif(w, h, src, c.options));
        EXPECT_FALSE(l.ok) << c.name;
        EXPECT_EQ(l.pixels, nullptr) << c.name;
        EXPECT_EQ(l.palette, nullptr) << c.name;
    }
}

TEST(PGifReaderLoad, RefusesEmptyAndHugeScreens)
{
    for (u32 side : {0u, 9000u, 65535u})
    {
        Bytes file = EncodeGif(4, 4, Bytes(16, 1));
        // Bytes 6 and 7 hold the screen width, low byte first: 9000 is 0x2328, stored as 0x28,
        // 0x23.
        file[6] = static_cast<u8>(side);
        file[7] = static_cast<u8>(side >> 8);
        const Loaded l(file);
        EXPECT_FALSE(l.ok) << side;
    }
}

TEST(PGifReaderLoad, TruncatedFilesFailCleanly)
{
    const Bytes file = EncodeGif(64, 48, Picture(64, 48, 2));
    for (size_t n = 0; n < file.size(); ++n)
    {
        // An exact-size copy, so that any read past the given length is a sanitizer error.
        const Bytes cut(file.begin(), file.begin() + n);
        // Non-null start values prove that Load itself clears both pointers on failure; Loaded
        // starts them at null and could not show that.
        u8* pixels = reinterpret_cast<u8*>(1);
        u8* palette = reinterpret_cast<u8*>(1);
        u32 pw = 0, ph = 0;
        const bool ok =
            PGifReader::Load(cut.empty() ? nullptr : cut.data(), static_cast<u32>(n), &pixels,
                             &palette, &pw, &ph, false, PGifReader::GIF_ALLOC_SEPARATE);
        if (ok)
        {
            // Missing data reads as zero codes, which may still fill the picture.
            PMemoryTracker::Global().Free(pixels);
            PMemoryTracker::Global().Free(palette);
        }
        else
        {
            ASSERT_EQ(pixels, nullptr);
            ASSERT_EQ(palette, nullptr);
        }
    }
}

TEST(PGifReaderLoad, CorruptCodesFailCleanly)
{
    const Bytes good = EncodeGif(64, 48, Picture(64, 48, 4));
    std::mt19937 rng(99);
    for (int round = 0; round < 300; ++round)
    {
        Bytes file = good;
        // Offset 792 skips the 13 header bytes, the 768 table bytes and 11 more for image
        // descriptor and code size, so the damage falls on the compressed data and what follows
        // it. A damaged file may still decode, so success is allowed.
        for (int k = 0; k < 4; ++k)
            file[13 + 768 + 11 + rng() % (file.size() - 13 - 768 - 11)] = static_cast<u8>(rng());
        const Loaded l(file);
        if (!l.ok)
        {
            EXPECT_EQ(l.pixels, nullptr);
        }
    }
}

TEST(PGifReaderLoad, DeinterlaceOrdersThePasses)
{
    // Interlaced order of 10 rows: 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    const u32 order[10] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    Bytes rows(10 * 3);
    for (u32 i = 0; i < 10; ++i)
        for (u32 x = 0; x < 3; ++x)
            rows[i * 3 + x] = static_cast<u8>(order[i] * 10 + x);
    u8* out = PGifReader::Deinterlace(rows.data(), 3, 10);
    ASSERT_NE(out, nullptr);
    // Row 8 is stored second with bytes 80 to 82 and must come out at y = 8, where column 1 reads
    // 81.
    for (u32 y = 0; y < 10; ++y)
        EXPECT_EQ(out[y * 3 + 1], y * 10 + 1) << y;
    PMemoryTracker::Global().Free(out);
}
} // namespace
