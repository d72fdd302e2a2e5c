/*
 * Loads files and turns them into textures, from bytes on disk through deciphering or unpacking to
 * handles in the window layer's texture manager. Write stores a file and gives the engine path
 * that the loaders take. Package textures are registered by name in the table, while cartridge art
 * goes to the rows of the global CartridgeTable, and each has its own release call. Blocks handed
 * out by LoadFile and ExtractPropertiesFile belong to the caller, who frees them through the
 * global memory tracker.
 */
#include "textureload.h"

#include "cartridgetable.h"
#include "pcipher.h"
#include "pfile.h"
#include "pmemorytracker.h"
#include "system/pdxtexture.h"
#include "system/pdxwfilehooks.h"
#include "system/pdxwresourcemanager.h"

#include "../fixtures/frontend_data.h"
#include "support/render_recording_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using fetest::ListFile;
using fetest::TextureFile;
using fetest::WriteBytes;
using frest::BuildPackage;

// Textures on a recording device through the window layer's texture manager.
class Assets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PDXSetDevice(m_device);
        g_textureManager = &m_manager;
        PFile::SetOpenCloseHooks(FileOpenHook, nullptr);
    }
    void TearDown() override
    {
        // The textures are released first, while the manager and the device they were made on are
        // still set.
        m_table.ReleaseAll();
        g_textureManager = nullptr;
        PDXSetDevice(nullptr);
        // The device came from new but is given up through its reference count, after PDXSetDevice
        // has stopped pointing at it.
        m_device->Release();
        PFile::SetOpenCloseHooks(nullptr, nullptr);
    }

    // The file in the current folder; its engine path ("/" + name).
    std::string Write(const std::string& name, const std::vector<u8>& bytes)
    {
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(WriteBytes(m_dir / name, bytes));
        return "/" + name;
    }

    // LoadFile's bytes as a vector (empty for null), freeing its block.
    static std::vector<u8> Loaded(const std::string& path, u32 mode, u32* size)
    {
        // The mode picks the treatment: these tests use 0 for plain bytes, 1 for a packed list and
        // 3 for an enciphered file.
        u8* data = NamedTextureTable::LoadFile(path.c_str(), size, mode);
        // Null and a block of zero bytes both end up as an empty vector, so the test of an empty
        // list calls LoadFile directly.
        if (!data)
            return {};
        std::vector<u8> out(data, data + *size);
        PMemoryTracker::Global().Free(data);
        return out;
    }

    qxtest::TempDir m_dir;
    qxtest::ScopedCurrentDir m_cwd{m_dir.path()};
    qxtest::RecordingDevice* m_device = new qxtest::RecordingDevice();
    PDXWTextureManager m_manager;
    NamedTextureTable m_table;
};

TEST_F(Assets, LoadFileReadsPlainDeciphersOrUnpacks)
{
    const std::vector<u8> text = {'c', 'o', 'b', 'a', 'l', 't', ' ', 'p', 'r', 'o', '!', '\n'};
    u32 size = 0;
    EXPECT_EQ(Loaded(Write("plain.bin", text), 0, &size), text);
    EXPECT_EQ(size, text.size());

    std::vector<u8> enciphered = text;
    TeaEncipherBuffer(enciphered.data(), static_cast<i32>(enciphered.size()), nullptr);
    // Makes sure the cipher changed the bytes; otherwise a loader that deciphers nothing would
    // pass the next check.
    ASSERT_NE(enciphered, text);
    EXPECT_EQ(Loaded(Write("c.spn", enciphered), 3, &size), text);

    std::vector<u8> longer(5000);
    // Slowly rising data with short repeats: i = 0, 1, 2, 3, 4 gives 0, 0, 1, 1, 2, and the byte
    // wraps to 0 at i = 476.
    for (size_t i = 0; i < longer.size(); ++i)
        longer[i] = static_cast<u8>(i * 7 / 13);
    EXPECT_EQ(Loaded(Write("l.ls1", ListFile(longer)), 1, &size), longer);
    EXPECT_EQ(size, longer.size());

    // A list stating 0 bytes gives an empty buffer.
    u8* empty = NamedTextureTable::LoadFile(Write("e.ls1", ListFile({})).c_str(), &size, 1);
    EXPECT_NE(empty, nullptr);
    EXPECT_EQ(size, 0u);
    PMemoryTracker::Global().Free(empty);
}

TEST_F(Assets, ListsWhoseStatedSizeTheDataCannotGiveAreRefused)
{
    std::vector<u8> longer(5000, 0x41);
    const std::vector<u8> good = ListFile(longer);
    // The first word, the stated unpacked size, still says 5000, but half of the packed bytes are
    // gone.
    std::vector<u8> cut(good.begin(), good.begin() + good.size() / 2); // decodes short
    std::vector<u8> huge = good;
    frest::SetPackWord(huge, 0, 0xFFFFFFF0u); // more than any packed bytes can give
    std::vector<u8> beyond = good;
    frest::SetPackWord(beyond, 0, 5001); // one byte past what the data holds
    // "short" has two bytes, too few for the four-byte size word, and "empty" has none.
    const std::vector<std::pair<const char*, std::vector<u8>>> cases = {
        {"cut", cut}, {"huge", huge}, {"beyond", beyond}, {"short", {1, 0}}, {"empty", {}}};
    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE(name);
        // A marker value: a refused file must leave the caller's size untouched, as must a missing
        // one.
        u32 size = 1234;
        EXPECT_TRUE(Loaded(Write(std::string(name) + ".ls1", bytes), 1, &size).empty());
        EXPECT_EQ(size, 1234u);
    }
    u32 size = 1234;
    EXPECT_TRUE(Loaded("/missing.ls1", 1, &size).empty());
    EXPECT_EQ(size, 1234u);
}

TEST_F(Assets, PackageTexturesAreTheLowerCaseRttEntriesNotYetKnown)
{
    const std::string path =
        Write("textures.ls1", ListFile(BuildPackage({{"wallpa01.rtt", TextureFile(0xFF112233)},
                                                     {"CORK.RTT", TextureFile(0xFF445566)},
                                                     {"notes.txt", {'h', 'i'}},
                                                     {"broken.rtt", {1, 2, 3, 4, 5}},
                                                     {"digits.rtt", TextureFile(0xFFFFFFFF)}},
                                                    0)));
    // Two of the five entries count, wallpa01.rtt and digits.rtt. CORK.RTT fails on its upper
    // case, notes.txt on its extension and broken.rtt on its five bytes of contents.
    EXPECT_EQ(m_table.LoadPackageTextures(path.c_str()), 2u);
    ASSERT_EQ(m_table.Count(), 2u);
    EXPECT_EQ(m_table.LoadPackageTextures(path.c_str()), 0u); // already registered by name
    EXPECT_EQ(m_table.Count(), 2u);
    EXPECT_EQ(m_table.LoadPackageTextures("/missing.ls1"), 0u);

    PRTResource* wall = m_manager.FindByName("wallpa01.rtt");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(m_manager.FindByName("CORK.RTT"), nullptr);
    EXPECT_EQ(m_manager.FindByName("broken.rtt"), nullptr);
    // Every Find takes a reference of its own.
    EXPECT_EQ(m_table.Find("wallpa01.rtt"), wall->handle);
    EXPECT_EQ(m_table.Find("wallpa01.rtt"), wall->handle);
    // One reference is the table's own and two come from the Find calls above.
    EXPECT_EQ(wall->refCount, 3u);
    // Names are matched with their case, and an unknown name gives handle 0.
    EXPECT_EQ(m_table.Find("Wallpa01.rtt"), 0u);
    EXPECT_EQ(m_table.Find("notes.txt"), 0u);
    // Gives back the two references from Find; ReleaseAll then drops the table's, the last one,
    // and the texture disappears from the manager.
    m_manager.Release(wall->handle);
    m_manager.Release(wall->handle);
    m_table.ReleaseAll();
    EXPECT_EQ(m_table.Count(), 0u);
    EXPECT_EQ(m_manager.FindByName("wallpa01.rtt"), nullptr);
}

TEST_F(Assets, CartridgeArtGoesToTheRowsAndASharedLabelOnlyToTheFirst)
{
    // The table is global, so the labels of these three rows are kept and put back at the end.
    const char* savedLabels[3] = {CartridgeTable[3].labelName, CartridgeTable[5].labelName,
                                  CartridgeTable[7].labelName};
    CartridgeTable[3].labelName = "unknown.rtt";
    CartridgeTable[5].labelName = "unknown.rtt";
    CartridgeTable[7].labelName = "unknown.rtt";
    // Builds an inner package with one texture per label. The colour takes the number of entries
    // so far, so the first is 0xFF000000 and the second 0xFF000001.
    const auto inner = [](std::initializer_list<const char*> labels)
    {
        std::vector<frest::PackEntry> entries;
        for (const char* l : labels)
            entries.push_back({l, TextureFile(0xFF000000u | static_cast<u32>(entries.size()))});
        return BuildPackage(entries, 0);
    };
    // An outer package holding three inner ones: rtp.pkg feeds fullArt, rtpr.pkg feeds shotArt and
    // sctp.pkg feeds redArt. The last is three stray bytes, which must not keep the other two from
    // loading.
    const std::string path =
        Write("artp.ls1",
              ListFile(BuildPackage({{"rtp.pkg", inner({"c00.rtt", "unknown.rtt", "c88.rtt"})},
                                     {"rtpr.pkg", inner({"c00.rtt"})},
                                     {"sctp.pkg", {9, 9, 9}}},
                                    0)));
    m_table.LoadCartridgeArt(path.c_str());
    EXPECT_NE(CartridgeTable[0].fullArt, 0u);
    EXPECT_NE(CartridgeTable[0].shotArt, 0u);
    EXPECT_EQ(CartridgeTable[0].redArt, 0u); // its inner package is damaged
    EXPECT_NE(CartridgeTable[88].fullArt, 0u);
    EXPECT_EQ(CartridgeTable[1].fullArt, 0u);
    // Rows 3, 5 and 7 carry the same label, and the lowest row takes the texture.
    EXPECT_NE(CartridgeTable[3].fullArt, 0u);
    EXPECT_EQ(CartridgeTable[5].fullArt, 0u);
    EXPECT_EQ(CartridgeTable[7].fullArt, 0u);
    // The manager knows the art under a prefixed name, so c00.rtt from two inner packages can be
    // registered twice without a clash.
    EXPECT_NE(m_manager.FindByName("full_unknown.rtt"), nullptr);
    EXPECT_NE(m_manager.FindByName("ss_c00.rtt"), nullptr);
    EXPECT_EQ(m_table.Count(), 0u); // the art is not in the named table

    // Needed besides the ReleaseAll in TearDown, which covers the named table and not the art in
    // the rows.
    m_table.ReleaseCartridgeArt();
    EXPECT_EQ(CartridgeTable[0].fullArt, 0u);
    EXPECT_EQ(m_manager.FindByName("full_c00.rtt"), nullptr);
    CartridgeTable[3].labelName = savedLabels[0];
    CartridgeTable[5].labelName = savedLabels[1];
    CartridgeTable[7].labelName = savedLabels[2];
}

TEST_F(Assets, PropertiesTextIsACopyOfTheCobaltEntry)
{
    const std::vector<u8> pro = {'"', 'C', '"', ' ', '"', 'x', '"', '\n'};
    const std::string path = Write("misc.ls1", ListFile(BuildPackage({{"cobalt.pro", pro}}, 0)));
    char* text = nullptr;
    u32 size = 0;
    NamedTextureTable::ExtractPropertiesFile(path.c_str(), &text, &size);
    ASSERT_NE(text, nullptr);
    // The size counts the entry's own bytes, eight here, without any terminator.
    EXPECT_EQ(std::vector<u8>(text, text + size), pro);
    PMemoryTracker::Global().Free(text);

    const std::string other = Write("other.ls1", ListFile(BuildPackage({{"readme.txt", pro}}, 0)));
    // Both variables still hold the first call's results, so the null and the zero below must be
    // written by this call. LoadFile differs: on failure it leaves the size alone.
    NamedTextureTable::ExtractPropertiesFile(other.c_str(), &text, &size);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(size, 0u);
}

} // namespace
