// Texture creation, the .rtt reader and writer, palette conversion and GIF textures.
#include "gifwriter.h"
#include "pfile.h"
#include "pmemorytracker.h"
#include "prttexture.h"
#include "support/base_tempdir.h"
#include "support/runtime_fakes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// Builds the bytes by shifting, so the result is little-endian whatever the host's byte order:
// 0x0102 becomes 02 01 00 00.
std::string Le32(u32 v)
{
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}

// Five words make the 20-byte header that starts a .rtt file. Palette bytes, if there are any,
// come next, and then the pixels.
std::string RttHeader(u32 handle, u32 formatWord, u32 paletteWord, u32 widthWord, u32 heightWord)
{
    return Le32(handle) + Le32(formatWord) + Le32(paletteWord) + Le32(widthWord) + Le32(heightWord);
}

TEST(Texture, ConstructionWords)
{
    PRTTexture t;
    EXPECT_EQ(t.handle, 0u);
    EXPECT_EQ(t.m_formatWord, 0u);
    // A palette word of 1 stands for no palette; Create writes the same value for formats without
    // one.
    EXPECT_EQ(t.m_paletteWord, 1u);
    EXPECT_EQ(t.m_pixels, nullptr);
    EXPECT_EQ(t.m_record, nullptr);
    EXPECT_FALSE(t.NeedsExpansion(64, 64));
}

TEST(Texture, CreateWordsAndByteCounts)
{
    struct Case
    {
        u32 format, paletteFormat, width, height;
        u32 formatWord, paletteWord, widthWord, heightWord;
    };
    // The format word is the pixel byte count shifted left by 8, with the format code in the low
    // bits: 256 x 256 at 2 bytes is 131072, and 131072 * 256 + 4 = 33554436. The palette word
    // carries its byte count from bit 20 up, so 16 entries of 4 bytes give 64 and 256 entries give
    // 1024. Size words hold log2 values, and the width word also carries the palette bit. A width
    // of 0 counts as 1, hence the 2-byte texture in the last case.
    const Case cases[] = {
        {RTTEXT_A1R5G5B5, 0, 256, 256, 33554436u, 1, 8, 8},
        {RTTEXT_CLUT4, RTTEXT_A8R8G8B8, 64, 64, 2048u << 8 | 11, 64u << 20 | 1 << 8 | 1,
         6 | PRTTexture::PALETTE_BIT, 6},
        {RTTEXT_CLUT4, RTTEXT_A8R8G8B8, 64, 32, 1024u << 8 | 11, 64u << 20 | 1 << 8 | 1,
         6 | PRTTexture::PALETTE_BIT, 5},
        {RTTEXT_R8G8B8, 0, 64, 32, 6144u << 8, 1, 6, 5},
        {RTTEXT_CLUT8, RTTEXT_A8R8G8B8, 256, 256, 65536u << 8 | 10, 1024u << 20 | 1 << 8 | 1,
         8 | PRTTexture::PALETTE_BIT, 8},
        // Sizes that are not powers of two round up, so the picture fits and words and byte
        // counts describe the same 128 x 64 texture.
        {RTTEXT_A8, 0, 100, 60, 8192u << 8 | 7, 1, 7, 6},
        {RTTEXT_R5G6B5, 0, 0, 1, 2u << 8 | 2, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        PRTTexture t;
        t.Create(c.format, c.paletteFormat, c.width, c.height, true);
        EXPECT_EQ(t.m_formatWord, c.formatWord) << c.format;
        EXPECT_EQ(t.m_paletteWord, c.paletteWord) << c.format;
        EXPECT_EQ(t.m_widthWord, c.widthWord) << c.format;
        EXPECT_EQ(t.m_heightWord, c.heightWord) << c.format;
        ASSERT_NE(t.m_pixels, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(t.m_palette) % 16, 0u);
        // Palette and pixels share one block, with the pixels directly behind the palette. Without
        // a palette both pointers are equal, which is why the offset is multiplied by 0.
        EXPECT_EQ(t.m_pixels, t.m_palette + t.GetPaletteBytes() * (t.HasPalette() ? 1 : 0));
        EXPECT_NE(t.m_record, nullptr);
    }
    PRTTexture unallocated;
    unallocated.Create(RTTEXT_A8R8G8B8, 0, 32, 32, false);
    EXPECT_EQ(unallocated.m_pixels, nullptr);
    // The words are filled in even when no memory is requested: 32 * 32 * 4 = 4096. A size can
    // therefore be non-zero while the pixel pointer is null.
    EXPECT_EQ(unallocated.GetPixelBytes(), 4096u);
    // Wider than a texture file can describe: nothing is made.
    PRTTexture wide;
    wide.Create(RTTEXT_A8, 0, 8192, 1, true);
    EXPECT_EQ(wide.m_pixels, nullptr);
    EXPECT_EQ(wide.GetPixelBytes(), 0u);
}

TEST(Texture, SavedTexturesLoadAgain)
{
    struct Case
    {
        u32 format, paletteFormat, width, height;
        size_t fileBytes;
    };
    // File sizes are header, palette and pixels: 20 + 1024 + 16 * 8 for the first case. The second
    // is stored at its rounded size of 128 x 64, so its file has 20 + 8192 bytes rather than 20 +
    // 6000.
    const Case cases[] = {
        {RTTEXT_CLUT8, RTTEXT_A8R8G8B8, 16, 8, 20 + 1024 + 128},
        {RTTEXT_A8, 0, 100, 60, 20 + 128 * 64},
    };
    qxtest::TempDir dir;
    const std::string path = dir / "saved.rtt";
    for (const Case& c : cases)
    {
        PRTTexture source;
        source.handle = 77;
        source.Create(c.format, c.paletteFormat, c.width, c.height, true);
        ASSERT_NE(source.m_pixels, nullptr) << c.width;
        // Palette and pixels get different patterns, so swapping or shifting the two parts would
        // fail the comparisons below.
        for (u32 i = 0; i < source.GetPaletteBytes(); ++i)
            source.m_palette[i] = static_cast<u8>(i * 7);
        for (u32 i = 0; i < source.GetPixelBytes(); ++i)
            source.m_pixels[i] = static_cast<u8>(255 - i);
        ASSERT_TRUE(source.SaveFile(path.c_str())) << c.width;
        EXPECT_EQ(dir.Read("saved.rtt").size(), c.fileBytes) << c.width;

        PRTTexture loaded;
        ASSERT_TRUE(loaded.LoadFile(path.c_str())) << c.width;
        EXPECT_EQ(loaded.handle, 77u);
        EXPECT_EQ(loaded.m_formatWord, source.m_formatWord);
        EXPECT_EQ(loaded.m_paletteWord, source.m_paletteWord);
        EXPECT_EQ(loaded.m_widthWord, source.m_widthWord);
        EXPECT_EQ(loaded.m_heightWord, source.m_heightWord);
        EXPECT_EQ(0, std::memcmp(loaded.m_palette, source.m_palette, source.GetPaletteBytes()));
        EXPECT_EQ(0, std::memcmp(loaded.m_pixels, source.m_pixels, source.GetPixelBytes()));
        // The loaded texture must have the same single-block layout that Create produces.
        EXPECT_EQ(loaded.m_pixels, loaded.m_palette + source.GetPaletteBytes());
    }
}

TEST(Texture, ReadsHandMadeFile)
{
    qxtest::TempDir dir;
    // 2 x 2 A8R8G8B8, no palette: 16 pixel bytes.
    std::string file = RttHeader(5, 16u << 8 | 1, 1, 1, 1);
    // The bytes run from 0x10 to 0x1F, so checking the first and last pixel byte shows that
    // reading starts right behind the header and covers all 16.
    for (int i = 0; i < 16; ++i)
        file += static_cast<char>(0x10 + i);
    ASSERT_TRUE(dir.Write("a.rtt", file));
    PRTTexture t;
    ASSERT_TRUE(t.LoadFile((dir / "a.rtt").c_str()));
    EXPECT_EQ(t.GetFormat(), RTTEXT_A8R8G8B8);
    EXPECT_EQ(t.GetLog2Width(), 1u);
    EXPECT_FALSE(t.HasPalette());
    EXPECT_EQ(t.m_pixels[0], 0x10);
    EXPECT_EQ(t.m_pixels[15], 0x1F);
}

TEST(Texture, DamagedFilesAreRefused)
{
    const std::string pixels16(16, 'p');
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // Each entry spoils one thing about a small 2 x 2 file. A 2 x 2 A8R8G8B8 picture needs 16
    // bytes, so a count of 32 is refused although 32 bytes follow. A size word of 13 would mean
    // 8192 pixels. An 8-bit palette needs 1024 bytes, so 64 is wrong, and 1024 is wrong too when
    // the width word lacks the palette bit.
    const Case cases[] = {
        {"empty", ""},
        {"short header", RttHeader(0, 16u << 8 | 1, 1, 1, 1).substr(0, 12)},
        {"truncated pixels", RttHeader(0, 16u << 8 | 1, 1, 1, 1) + pixels16.substr(0, 15)},
        {"count disagrees with sizes", RttHeader(0, 32u << 8 | 1, 1, 1, 1) + pixels16 + pixels16},
        {"sizes above 4096", RttHeader(0, 16u << 8 | 1, 1, 13, 0) + pixels16},
        {"unknown format", RttHeader(0, 16u << 8 | 14, 1, 1, 1) + pixels16},
        {"palette on a true-colour format",
         RttHeader(0, 16u << 8 | 1, 64u << 20 | 1 << 8, 1 | PRTTexture::PALETTE_BIT, 1) +
             std::string(64, 'c') + pixels16},
        {"palette count wrong",
         RttHeader(0, 4u << 8 | 10, 64u << 20 | 1 << 8, 1 | PRTTexture::PALETTE_BIT, 1) +
             std::string(64, 'c') + std::string(4, 'p')},
        {"palette count without palette bit",
         RttHeader(0, 4u << 8 | 10, 1024u << 20 | 1 << 8, 1, 1) + std::string(1028, 'c')},
        {"truncated palette",
         RttHeader(0, 4u << 8 | 10, 1024u << 20 | 1 << 8, 1 | PRTTexture::PALETTE_BIT, 1) +
             std::string(500, 'c')},
    };
    qxtest::TempDir dir;
    for (const Case& c : cases)
    {
        ASSERT_TRUE(dir.Write("bad.rtt", c.bytes));
        PRTTexture t;
        EXPECT_FALSE(t.LoadFile((dir / "bad.rtt").c_str())) << c.what;
        // A refused load must leave no pixel block behind, so callers can test the pointer as well
        // as the result.
        EXPECT_EQ(t.m_pixels, nullptr) << c.what;
    }
    PRTTexture t;
    EXPECT_FALSE(t.LoadFile((dir / "missing.rtt").c_str()));
}

TEST(Texture, TruncatedFileInMemoryIsRefused)
{
    const std::string whole = RttHeader(7, 16u << 8 | 1, 1, 1, 1) + std::string(16, 'p');
    // Takes the bytes by value, so the buffer the stream reads from is writable and stays alive
    // until Load has returned.
    auto load = [](PRTTexture& t, std::string bytes)
    {
        PFile stream;
        return stream.OpenMemory(PFile::KIND_MEMORY, PFile::DIRECTION_READ, bytes.data(),
                                 static_cast<u32>(bytes.size())) &&
               t.Load(&stream);
    };
    PRTTexture complete;
    // The whole file has to load first; otherwise the failures below would prove nothing about the
    // cuts.
    ASSERT_TRUE(load(complete, whole));
    EXPECT_EQ(complete.handle, 7u);
    // Tries each length from 0 to 35 of the 36 bytes, so the cut falls inside each header word,
    // between words and inside the pixels.
    for (size_t cut = 0; cut < whole.size(); ++cut)
    {
        PRTTexture t;
        EXPECT_FALSE(load(t, whole.substr(0, cut))) << "cut at " << cut;
        EXPECT_EQ(t.m_pixels, nullptr) << "cut at " << cut;
    }
}

TEST(Texture, SaveFileReportsFailure)
{
    qxtest::TempDir dir;
    PRTTexture t;
    t.Create(RTTEXT_A8, 0, 8, 8, true);
    EXPECT_FALSE(t.SaveFile((dir / "no/such/folder/x.rtt").c_str()));
    PRTTexture empty;
    empty.Create(RTTEXT_A8, 0, 8, 8, false); // 64 pixel bytes but no data to write
    EXPECT_FALSE(empty.SaveFile((dir / "x.rtt").c_str()));
    // The same path that was refused for the empty texture works once there is data, so the
    // earlier failure was not caused by the path.
    EXPECT_TRUE(t.SaveFile((dir / "x.rtt").c_str()));
}

TEST(Texture, SetPaletteExpandsAndSwizzles)
{
    for (bool swizzle : {false, true})
    {
        // Room for 256 expanded entries of 4 bytes and 64 pixel bytes. The 3-byte colours are
        // written to the start of the same block, so SetPalette has to expand them in place.
        u8* block = static_cast<u8*>(
            PMemoryTracker::Global().Alloc(1024 + 64, 16, __LINE__, "texture_test"));
        for (u32 i = 0; i < 256; ++i)
        {
            block[3 * i] = static_cast<u8>(i);
            block[3 * i + 1] = static_cast<u8>(255 - i);
            block[3 * i + 2] = 9;
        }
        PRTTexture t;
        // Entry i moves from byte 3 * i to 4 * i. A plain front-to-back pass would destroy colours
        // not read yet: writing entry 1 to bytes 4 to 7 overlaps the source of entry 2 at bytes 6
        // to 8.
        t.SetPalette(block + 1024, block, swizzle);
        EXPECT_EQ(t.m_palette, block);
        EXPECT_EQ(t.m_pixels, block + 1024);
        auto entryAt = [&](u32 position) { return t.m_palette + 4 * position; };
        if (!swizzle)
        {
            // The checks include the first and last entry, where an in-place expansion going the
            // wrong way would show. Alpha is filled in as 255.
            for (u32 i : {0u, 8u, 16u, 255u})
            {
                EXPECT_EQ(entryAt(i)[0], i);
                EXPECT_EQ(entryAt(i)[1], 255 - i);
                EXPECT_EQ(entryAt(i)[2], 9);
                EXPECT_EQ(entryAt(i)[3], 255);
            }
            continue;
        }
        // Swizzling exchanges entries 8 and 16, while the outer entries of the first 32 (0, 7, 24
        // and 31) keep their places. Opaque alpha is 128 in this mode instead of 255.
        EXPECT_EQ(entryAt(16)[0], 8);
        EXPECT_EQ(entryAt(8)[0], 16);
        for (u32 i : {0u, 7u, 24u, 31u})
            EXPECT_EQ(entryAt(i)[0], i);
        EXPECT_EQ(entryAt(0)[3], 128);
    }
}

TEST(Texture, FromGifSizesAndFailure)
{
    rttest::FakeTextureManager manager;
    struct Case
    {
        u32 width, height, log2w, log2h;
    };
    // Sizes round up to powers of two, so 100 x 60 becomes 128 x 64, or log2 values 7 and 6. A
    // height of 1 also comes out as 64, and 4096 is the largest side accepted.
    for (const Case& c : {Case{100, 60, 7, 6}, Case{64, 64, 6, 6}, Case{4096, 1, 12, 6}})
    {
        const std::vector<u8> pixels(c.width * c.height, 3);
        const std::vector<u8> gif =
            datagen::EncodeGif(c.width, c.height, pixels, std::vector<u8>(768, 0x40));
        PRTTexture* t = PRTTexture::FromGif(gif.data(), static_cast<u32>(gif.size()));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetFormat(), RTTEXT_CLUT8);
        EXPECT_EQ(t->GetPaletteFormat(), RTTEXT_A8R8G8B8);
        EXPECT_EQ(t->GetLog2Width(), c.log2w);
        EXPECT_EQ(t->GetLog2Height(), c.log2h);
        EXPECT_TRUE(t->HasPalette());
        // The pixel keeps its palette index of 3; it is not turned into a colour.
        EXPECT_EQ(t->m_pixels[0], 3);
        // The texture is given back through the manager by its handle, which the live count at the
        // end depends on.
        manager.Release(t->handle);
    }
    // A texture describes at most 4096 pixels a side: a wider or taller picture is refused
    // rather than becoming a texture whose words do not cover its pixels.
    for (const Case& c : {Case{4097, 1, 0, 0}, Case{1, 4097, 0, 0}})
    {
        const std::vector<u8> gif = datagen::EncodeGif(
            c.width, c.height, std::vector<u8>(c.width * c.height, 3), std::vector<u8>(768, 0));
        EXPECT_EQ(PRTTexture::FromGif(gif.data(), static_cast<u32>(gif.size())), nullptr)
            << c.width << " x " << c.height;
    }
    // The data stops right after the width, before the height and the rest of the screen
    // descriptor.
    const std::vector<u8> broken = {'G', 'I', 'F', '8', '9', 'a', 1, 0};
    EXPECT_EQ(PRTTexture::FromGif(broken.data(), static_cast<u32>(broken.size())), nullptr);
    EXPECT_EQ(PRTTexture::FromGif(nullptr, 0), nullptr);
    // Covers both paths: the released textures are gone, and the refused pictures left none
    // registered.
    EXPECT_EQ(manager.Live(), 0u);
}

} // namespace
