/*
 * Exercises the cache that keeps one cartridge's package open together with the textures made from
 * its pictures. A test writes packages with Write, calls Select and reads the result back through
 * Rom, ReadVis and the texture getters. The fake texture manager's live count shows whether
 * pictures were given back when the row changed or failed to load. Select and the file hooks work
 * on relative paths, so the fixture makes its temporary folder the current one.
 */
#include "romps2.h"

#include "cartridgetable.h"
#include "pcipher.h"
#include "pfile.h"
#include "ppackage.h"
#include "progressrecord.h"
#include "system/pdxwfilehooks.h"

#include "../fixtures/frontend_data.h"
#include "gifwriter.h"
#include "support/frest_gif_palette.h"
#include "support/runtime_fakes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using frest::PackEntry;

// A valid 16 by 16 picture whose 256 pixels all use palette entry 3.
std::vector<u8> Gif()
{
    return datagen::EncodeGif(16, 16, std::vector<u8>(256, 3), frest::TestPalette());
}

std::vector<u8> Bytes(const std::string& text)
{
    return std::vector<u8>(text.begin(), text.end());
}

// A cartridge package with every member the cache looks at.
std::vector<PackEntry> FullPackage(const std::string& rom)
{
    // The order matters: the tests for damaged and oversized pictures reach cover.gif as entry 2
    // and box2.gif as entry 4.
    return {{"rom.bin", Bytes(rom)},     {"rom.vis", Bytes("[GAME CROP]\n0 0 160 210\n")},
            {"cover.gif", Gif()},        {"box1.gif", Gif()},
            {"box2.gif", Gif()},         {"manual.htm", Bytes("<H1>Play</H1>")},
            {"info.txt", Bytes("about")}};
}

class PackageCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PFile::SetOpenCloseHooks(FileOpenHook, nullptr);
        PFile::SetExistsHook(FileExistsHook);
        ASSERT_TRUE(m_dir.MakeDir("qx/rpf1"));
    }
    void TearDown() override
    {
        // Closed while the hooks are still installed and the fake texture manager still exists.
        m_cache.Close();
        PFile::SetOpenCloseHooks(nullptr, nullptr);
        PFile::SetExistsHook(FileExistsDefault);
    }

    // The package of cartridge `index` in its folder, as ".rpf" or ".spn" (enciphered).
    void Write(i32 index, const std::vector<PackEntry>& entries, const char* extension = ".rpf")
    {
        std::vector<u8> bytes = frest::BuildPackage(entries, 0);
        // The finished package is enciphered as a whole, in place, not member by member.
        if (std::string(extension) == ".spn")
            TeaEncipherBuffer(bytes.data(), static_cast<i32>(bytes.size()), nullptr);
        ASSERT_TRUE(fetest::WriteBytes(Path(index, extension), bytes));
    }

    std::string Path(i32 index, const char* extension) const
    {
        char name[32];
        // The index is padded to two digits: cartridge 4 gives "qx/rpf1/c04.rpf".
        std::snprintf(name, sizeof name, "qx/rpf1/c%02d%s", index, extension);
        return m_dir / name;
    }

    // The ROM member as text. A failed read becomes an empty string, and the data and size getters
    // are asked only after ReadRom succeeds.
    std::string Rom()
    {
        if (!m_cache.ReadRom(0, 0))
            return "";
        return std::string(reinterpret_cast<const char*>(m_cache.GetRomData()),
                           m_cache.GetRomSize());
    }

    qxtest::TempDir m_dir;
    qxtest::ScopedCurrentDir m_cwd{m_dir.path()};
    rttest::FakeTextureManager m_textures;
    // Declared after m_textures, so the cache is destroyed while the manager of its textures still
    // exists.
    RomPackageCache m_cache;
};

TEST_F(PackageCache, SelectOpensThePackageAndMakesItsPictures)
{
    Write(4, FullPackage("ROM-4"));
    EXPECT_TRUE(m_cache.Select(4));
    EXPECT_EQ(m_cache.GetCartridge(), 4);
    EXPECT_EQ(Rom(), "ROM-4");
    EXPECT_TRUE(m_cache.HasVis());
    EXPECT_TRUE(m_cache.HasManual());
    EXPECT_TRUE(m_cache.HasBoxArt());
    EXPECT_TRUE(m_cache.HasMember(MEMBER_INFO));
    EXPECT_FALSE(m_cache.HasMember(MEMBER_ROM_GIF));
    i32 size = 0;
    const char* vis = m_cache.ReadVis(&size);
    ASSERT_NE(vis, nullptr);
    // Built from the returned size, so the check does not depend on the text ending in a null.
    EXPECT_EQ(std::string(vis, static_cast<size_t>(size)), "[GAME CROP]\n0 0 160 210\n");
    u32 cover = 0, box1 = 0, box2 = 0;
    m_cache.GetCoverTexture(&cover);
    m_cache.GetBoxTextures(&box1, &box2);
    EXPECT_NE(cover, RomPackageCache::NO_TEXTURE);
    EXPECT_NE(box1, RomPackageCache::NO_TEXTURE);
    EXPECT_NE(box2, box1);
    // One texture each for the cover and the two box pictures.
    EXPECT_EQ(m_textures.Live(), 3u);
    ASSERT_NE(m_cache.GetPackage(), nullptr);
    EXPECT_TRUE(m_cache.GetPackage()->Exists("manual.htm"));

    // Selecting it again reads no file; another cartridge gives the first one's pictures back.
    std::filesystem::remove(Path(4, ".rpf"));
    EXPECT_TRUE(m_cache.Select(4));
    EXPECT_EQ(Rom(), "ROM-4");
    Write(9, {{"rom.bin", Bytes("ROM-9")}});
    m_cache.Select(9);
    // Package 9 has no pictures, so a count of zero means that all three of cartridge 4's were
    // released.
    EXPECT_EQ(m_textures.Live(), 0u);
    EXPECT_EQ(Rom(), "ROM-9");
    EXPECT_FALSE(m_cache.HasVis());
    // A marker value: when there is no settings text, ReadVis returns null and leaves the caller's
    // size as it was.
    size = 77;
    EXPECT_EQ(m_cache.ReadVis(&size), nullptr);
    EXPECT_EQ(size, 77);
}

TEST_F(PackageCache, PlainPackageWinsOverTheEncipheredOne)
{
    Write(6, {{"rom.bin", Bytes("enciphered")}}, ".spn");
    m_cache.Select(6);
    EXPECT_EQ(Rom(), "enciphered");
    Write(7, {{"rom.bin", Bytes("plain")}});
    Write(7, {{"rom.bin", Bytes("enciphered")}}, ".spn");
    m_cache.Select(7);
    EXPECT_EQ(Rom(), "plain");
}

TEST_F(PackageCache, WithoutAFileThePreviousPackageStays)
{
    Write(4, FullPackage("ROM-4"));
    m_cache.Select(4);
    // Select reports true even though nothing was loaded, so its result does not tell whether the
    // row changed; GetCartridge does.
    EXPECT_TRUE(m_cache.Select(5)); // no file for 5
    EXPECT_EQ(m_cache.GetCartridge(), 4);
    EXPECT_EQ(m_cache.GetRowCartridge(), 4);
    EXPECT_EQ(Rom(), "ROM-4");

    // An empty file fills the row with a package that holds nothing.
    ASSERT_TRUE(fetest::WriteBytes(Path(8, ".rpf"), {}));
    m_cache.Select(8);
    EXPECT_EQ(m_cache.GetCartridge(), 8);
    EXPECT_EQ(Rom(), "");
    EXPECT_FALSE(m_cache.HasManual());
    // Unlike a missing file, the empty one replaced the row, and cartridge 4's three pictures went
    // with it.
    EXPECT_EQ(m_textures.Live(), 0u);
}

TEST_F(PackageCache, ResetEmptiesTheRowAndClearsTheProgressRecord)
{
    Write(4, FullPackage("ROM-4"));
    m_cache.Select(4);
    ASSERT_EQ(m_cache.GetRowCartridge(), 4);
    ResetProgressRecord(g_progressRecord);
    // Values that differ from the cleared record, so the comparison below fails if Reset leaves
    // the record alone.
    g_progressRecord.saved = 0;
    g_progressRecord.modeUnlocked[3] = 1;
    g_progressRecord.cartridges[4].bestScore = 900;

    m_cache.Reset();
    EXPECT_EQ(m_cache.GetRowCartridge(), -1);
    EXPECT_EQ(m_textures.Live(), 0u);
    // All zero, volumes too, until the room sets the default record.
    ProgressRecord expected;
    // Clears the padding bytes as well, because memcmp below compares the whole structure.
    std::memset(&expected, 0, sizeof expected);
    expected.saved = 1;
    expected.radioOn = 1;
    EXPECT_EQ(std::memcmp(&g_progressRecord, &expected, sizeof expected), 0);
    EXPECT_EQ(g_progressRecord.gameVolume + g_progressRecord.musicVolume +
                  g_progressRecord.effectsVolume,
              0u);
    // The record is global; the default one is put back so that later tests do not start with zero
    // volumes.
    ResetProgressRecord(g_progressRecord);
}

TEST_F(PackageCache, DamagedPicturesLeaveTheirItemsOut)
{
    std::vector<PackEntry> entries = FullPackage("ROM");
    entries[2].bytes = Bytes("not a picture"); // cover.gif
    entries.erase(entries.begin() + 4);        // box2.gif
    Write(3, entries);
    m_cache.Select(3);
    u32 cover = 0, box1 = 0, box2 = 0;
    m_cache.GetCoverTexture(&cover);
    m_cache.GetBoxTextures(&box1, &box2);
    EXPECT_EQ(cover, RomPackageCache::NO_TEXTURE);
    // box1.gif itself is intact, but box art needs both pictures. The live count below shows that
    // no single box texture is left behind.
    EXPECT_EQ(box1, RomPackageCache::NO_TEXTURE);
    EXPECT_FALSE(m_cache.HasMember(MEMBER_COVER));
    EXPECT_FALSE(m_cache.HasManual()); // no cover, no manual
    EXPECT_FALSE(m_cache.HasBoxArt());
    EXPECT_EQ(m_textures.Live(), 0u);
}

TEST_F(PackageCache, ACoverWiderThanATextureIsLeftOut)
{
    std::vector<PackEntry> entries = FullPackage("ROM");
    // A well-formed picture one pixel wider than 4096, so it is the width that gets it refused,
    // not damaged data.
    entries[2].bytes = datagen::EncodeGif(4097, 1, std::vector<u8>(4097, 3), frest::TestPalette());
    Write(3, entries);
    m_cache.Select(3);
    u32 cover = 0;
    m_cache.GetCoverTexture(&cover);
    EXPECT_EQ(cover, RomPackageCache::NO_TEXTURE);
    // The manual depends on the cover, while the box art loads on its own.
    EXPECT_FALSE(m_cache.HasManual());
    EXPECT_TRUE(m_cache.HasBoxArt());
}

TEST_F(PackageCache, CommercialClipsOnlyUpToCartridge55)
{
    // The table is global, so both pointers are kept and restored at the end. Both rows get a
    // clip, which leaves the cartridge number as the reason for the different answers.
    const char* saved[2] = {CartridgeTable[56].commercialClip1, CartridgeTable[7].commercialClip1};
    CartridgeTable[56].commercialClip1 = ".\\qx\\vis\\c56a.cm";
    CartridgeTable[7].commercialClip1 = ".\\qx\\vis\\c07a.cm";
    Write(56, {{"rom.bin", Bytes("56")}});
    Write(7, {{"rom.bin", Bytes("7")}});
    m_cache.Select(56);
    EXPECT_EQ(m_cache.GetCommercialClip1(), nullptr);
    m_cache.Select(7);
    EXPECT_STREQ(m_cache.GetCommercialClip1(), ".\\qx\\vis\\c07a.cm");
    EXPECT_EQ(m_cache.GetCommercialClip2(), nullptr);
    CartridgeTable[56].commercialClip1 = saved[0];
    CartridgeTable[7].commercialClip1 = saved[1];
}

} // namespace
