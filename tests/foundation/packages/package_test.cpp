/*
 * Checks PPackage by building package files in memory, sometimes damaging chosen words, and
 * comparing what the class loads with the source bytes. BuildPackage supplies the reference files,
 * and StreamPackage is used where a test needs hand-made compressed streams or false sizes. The
 * fixture carries the data between the steps: Write puts a file on disk, Image copies it into a
 * tracker block, and Entry loads one name and copies its bytes out. The offsets patched below
 * follow one layout: a 64-byte header, 84-byte directory records, then the data. Words are patched
 * after building, so that the other fields still agree with each other.
 */
#include <gtest/gtest.h>

#include "pcodec.h"
#include "pmemorytracker.h"
#include "ppackage.h"
#include "support/base_tempdir.h"
#include "support/frest_package_builder.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using frest::BuildPackage;
using frest::PackEntry;
using Bytes = std::vector<u8>;

// Mixes a repeating "abcdefg" pattern with random bytes, so the codecs find some matches but also
// need literals. The same n and seed give the same bytes on each call, which lets tests rebuild
// their expected data.
Bytes Data(size_t n, u32 seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    // A draw divisible by 3 takes a second draw for the byte itself; the other draws give the
    // letter for position i.
    for (size_t i = 0; i < n; ++i)
        b[i] = (rng() % 3) ? static_cast<u8>('a' + i % 7) : static_cast<u8>(rng());
    return b;
}

// The sizes cover a part of a slot (10), an exact multiple of 64, more than one slot (100), no
// bytes at all, and more than 16 bits can count (70000). Order matters: tests use index 2 for
// hundred.bin, patch ten.bin as the first record and expect the big entry to be last.
std::vector<PackEntry> SampleEntries()
{
    return {{"ten.bin", Data(10, 1)},
            {"sixtyfour.bin", Data(64, 2)},
            {"hundred.bin", Data(100, 3)},
            {"empty.txt", {}},
            {"big/texture.raw", Data(70000, 4)}};
}

// Gives each test its own temporary directory and the helpers that move package bytes between
// memory, disk and PPackage.
class PPackageTest : public testing::Test
{
protected:
    // Replaces a file that already has this name, which lets loops reuse one name. Parent folders
    // are created because some names hold one, such as "in/ten.bin". The stream closes on return,
    // so the caller can open the path at once.
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const fs::path p = m_dir / name;
        fs::create_directories(p.parent_path());
        std::ofstream f(p, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }

    // A file that cannot be opened gives an empty vector, not an error.
    static Bytes Read(const std::string& path)
    {
        std::ifstream f(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(f), {});
    }

    // A copy in a tracker block, handed over with owns set.
    static u8* Image(const Bytes& file)
    {
        // Asks for at least one byte, so an empty file still gets a block of its own.
        u8* p = static_cast<u8*>(PMemoryTracker::Global().Alloc(
            static_cast<u32>(file.size() ? file.size() : 1), 64, __LINE__, "package_test"));
        std::memcpy(p, file.data(), file.size());
        return p;
    }

    // Returns a copy, so the result outlives the package. An entry of zero bytes and an absent one
    // both give an empty vector; found tells them apart, because Load sets a non-null pointer for
    // the empty entry.
    static Bytes Entry(PPackage& pkg, const std::string& name, bool* found = nullptr)
    {
        u8* data = nullptr;
        const u32 n = pkg.Load(name.c_str(), &data);
        if (found)
            *found = data != nullptr;
        Bytes out;
        if (data)
            out.assign(data, data + n);
        // In directory mode the loaded block belongs to the caller and is freed here once copied.
        // In the other modes the package keeps the bytes, so freeing them here would pull them
        // from under it.
        if (data && pkg.Mode() == PPackage::MODE_DIRECTORY)
            PMemoryTracker::Global().Free(data);
        return out;
    }

    // Must stay declared before m_dir, which is initialised from its path; members are initialised
    // in declaration order.
    qxtest::TempDir m_tmp;
    fs::path m_dir{m_tmp.path()};
};

TEST_F(PPackageTest, ImageSlotsAreSixtyFourByteAligned)
{
    const std::vector<PackEntry> entries = {
        {"a", Data(10, 1)}, {"b", Data(64, 2)}, {"c", Data(100, 3)}};
    for (u32 method = 0; method <= 3; ++method)
    {
        const Bytes file = BuildPackage(entries, method);
        const std::string path = Write("slots.pkg", file);
        PPackage fromFile;
        ASSERT_TRUE(fromFile.Open(path.c_str(), PPackage::MODE_IMAGE)) << method;
        PPackage fromImage;
        ASSERT_TRUE(fromImage.OpenImage(Image(file), static_cast<u32>(file.size()), true));
        for (PPackage* pkg : {&fromFile, &fromImage})
        {
            // A size that is an exact multiple of 64 still gets padding: 10 bytes take a slot of
            // 64, but 64 bytes take 128, so c starts at 64 + 128 = 192.
            const struct
            {
                const char* name;
                size_t offset;
            } expected[] = {{"a", 0}, {"b", 64}, {"c", 192}};
            for (const auto& e : expected)
            {
                u8* data = nullptr;
                pkg->Load(e.name, &data);
                ASSERT_NE(data, nullptr);
                // Offsets are measured from DataArea, so the same table serves the package read
                // from disk and the one given as a block.
                EXPECT_EQ(static_cast<size_t>(data - pkg->DataArea()), e.offset)
                    << e.name << " method " << method;
                // An uncompressed image is used in place, so only its own alignment counts.
                if (pkg == &fromFile || method != 0)
                {
                    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % 64, 0u);
                }
            }
        }
    }
}

TEST_F(PPackageTest, EveryMethodAndModeGivesTheSameBytes)
{
    const std::vector<PackEntry> entries = SampleEntries();
    for (u32 method = 0; method <= 3; ++method)
    {
        const Bytes file = BuildPackage(entries, method);
        const std::string path = Write("m" + std::to_string(method) + ".pkg", file);
        // The packages of all three file modes stay open on the same path together with the memory
        // image, and are read only after the last one has opened.
        std::vector<PPackage*> packages;
        for (u32 mode : {0u, 1u, 2u})
        {
            auto* pkg = new PPackage;
            ASSERT_TRUE(pkg->Open(path.c_str(), mode)) << method << "/" << mode;
            packages.push_back(pkg);
        }
        auto* image = new PPackage;
        ASSERT_TRUE(image->OpenImage(Image(file), static_cast<u32>(file.size()), true));
        packages.push_back(image);
        for (PPackage* pkg : packages)
        {
            EXPECT_EQ(pkg->EntryCount(), entries.size());
            for (const PackEntry& e : entries)
            {
                bool found = false;
                EXPECT_EQ(Entry(*pkg, e.name, &found), e.bytes)
                    << e.name << " method " << method << " mode " << pkg->Mode();
                // Needed besides the byte comparison: empty.txt would compare equal even if it
                // were missing.
                EXPECT_TRUE(found);
                EXPECT_TRUE(pkg->Exists(e.name.c_str()));
            }
            delete pkg;
        }
    }
}

TEST_F(PPackageTest, AbsentNameLeavesTheErrorAlone)
{
    const Bytes file = BuildPackage(SampleEntries(), 0);
    PPackage pkg;
    ASSERT_TRUE(pkg.Open(Write("p.pkg", file).c_str(), PPackage::MODE_IMAGE));
    // Starts as a non-null value, so the null check after Load shows that Load itself cleared the
    // pointer.
    u8* data = reinterpret_cast<u8*>(1);
    EXPECT_FALSE(pkg.Open((m_dir / "missing.pkg").c_str(), 2));
    EXPECT_EQ(pkg.LastError(), PPackage::ERROR_OPEN);
    PPackage again;
    ASSERT_TRUE(again.OpenImage(Image(file), static_cast<u32>(file.size()), true));
    // An absent name is an ordinary answer, not an error: Load returns 0 and a null pointer, and
    // LastError keeps the value it had here.
    const u32 before = again.LastError();
    EXPECT_EQ(again.Load("nothing", &data), 0u);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(again.LastError(), before);
    EXPECT_FALSE(again.Exists("nothing"));
}

TEST_F(PPackageTest, HeaderThatDisagreesWithTheFileIsRefused)
{
    Bytes file = BuildPackage(SampleEntries(), 3);
    // Word 0 of the header holds the whole file's size. Claiming one byte more must be refused
    // both from disk and from memory, where the true size is passed beside the image.
    frest::SetPackWord(file, 0, static_cast<u32>(file.size()) + 1);
    PPackage pkg;
    EXPECT_FALSE(pkg.Open(Write("bad.pkg", file).c_str(), PPackage::MODE_IMAGE));
    EXPECT_EQ(pkg.LastError(), PPackage::ERROR_HEADER);
    EXPECT_FALSE(pkg.IsOpen());
    PPackage image;
    EXPECT_FALSE(image.OpenImage(Image(file), static_cast<u32>(file.size()), true));
    EXPECT_EQ(image.LastError(), PPackage::ERROR_HEADER);
    EXPECT_EQ(image.EntryCount(), 0u);
}

TEST_F(PPackageTest, DamagedHeadersAndDirectoriesFailCleanly)
{
    const Bytes good = BuildPackage(SampleEntries(), 2);
    const u32 size = static_cast<u32>(good.size());
    // Here at is the byte offset of the word to overwrite. Those below 64 lie in the header; 64 +
    // 84 * 4 = 400 is the stored size of the fifth record, big/texture.raw.
    const struct
    {
        const char* name;
        size_t at;
        u32 value;
        bool refusedInFileModes;
    } cases[] = {
        {"entry count past the end", 4, 0x10000000u, true},
        {"stored sum above the size", 8, size + 1, true},
        {"stored sum not the entries'", 8, frest::PackWord(good, 8) - 1, true},
        {"unpacked sum not the entries'", 12, frest::PackWord(good, 12) + 1, true},
        {"unknown package method", 20, 9, true},
        {"slots other than 64", 28, 32, false},
        {"data area size not the entries'", 32, 64, true},
        {"entry stored size too large", 64 + 84 * 4, 0x7FFFFFFFu, true},
    };
    for (const auto& c : cases)
    {
        // Each case starts again from the good file, so exactly one word is wrong and a refusal
        // can be put down to it.
        Bytes file = good;
        frest::SetPackWord(file, c.at, c.value);
        PPackage image;
        EXPECT_FALSE(image.OpenImage(Image(file), size, true)) << c.name;
        EXPECT_EQ(image.LastError(), PPackage::ERROR_HEADER) << c.name;
        PPackage fromFile;
        // The flag says refused while Open returns success, hence the negation. Only the slot size
        // case opens here: directory mode accepts a value other than 64, while the image above is
        // refused.
        EXPECT_EQ(fromFile.Open(Write("d.pkg", file).c_str(), PPackage::MODE_DIRECTORY),
                  !c.refusedInFileModes)
            << c.name;
    }
    // Too short to hold a header.
    PPackage tiny;
    EXPECT_FALSE(tiny.Open(Write("tiny.pkg", Bytes(10, 0)).c_str(), 2));
    EXPECT_EQ(tiny.LastError(), PPackage::ERROR_HEADER);
    // This array lives on the stack, so it is passed with owns false; the package must not free
    // it.
    u8 few[4] = {};
    EXPECT_FALSE(tiny.OpenImage(few, 4, false));
}

TEST_F(PPackageTest, DamagedEntriesAreLeftOut)
{
    std::vector<PackEntry> entries = SampleEntries();
    // The name field runs from +20 to the end of the 84-byte record, which is 64 bytes. A name of
    // 64 characters fills it and leaves no room for the zero.
    entries.push_back({std::string(64, 'n'), Data(5, 9)}); // no terminator
    entries.push_back({"", Data(6, 9)});                   // no name
    for (u32 method = 0; method <= 3; ++method)
    {
        Bytes file = BuildPackage(entries, method);
        // Move the first entry's offset past the end of the file.
        frest::SetPackWord(file, 64 + 4, static_cast<u32>(file.size()));
        for (u32 mode : {0u, 2u})
        {
            PPackage pkg;
            ASSERT_TRUE(pkg.Open(Write("e.pkg", file).c_str(), mode)) << method;
            EXPECT_FALSE(pkg.Exists("ten.bin"));
            // Seven entries were written; ten.bin, the unterminated name and the empty name are
            // dropped, which leaves 4. The package itself still opens, as its header sums were not
            // touched.
            EXPECT_EQ(pkg.EntryCount(), 4u) << method << "/" << mode;
            EXPECT_EQ(Entry(pkg, "hundred.bin"), entries[2].bytes);
        }
    }
}

// A package of one method whose entries hold hand-made stored streams and claim the given
// unpacked sizes (laid out as the format says: slots for method 0, back to back otherwise).
struct StreamEntry
{
    // Must be shorter than 64 characters, as StreamPackage copies it into the record without a
    // length check.
    const char* name;
    Bytes stream;
    // Written as the unpacked size whatever the stream really gives; the stored size is always
    // taken from the stream itself.
    u32 claimed;
};

// Starts with a zeroed header and directory, then appends the streams while filling in their
// records and adding up the totals. The header goes last because it needs those totals and the
// final file size. The sums agree with the records even when a claimed size is false, so a test
// reaches the check of the entry and not that of the header.
Bytes StreamPackage(u32 method, const std::vector<StreamEntry>& entries)
{
    const u32 n = static_cast<u32>(entries.size());
    // Data starts right after the directory; with two entries that is 64 + 168 = 232.
    const u32 base = 64 + 84 * n;
    Bytes file(base, 0);
    u32 storedSum = 0, unpackedSum = 0, slotSum = 0;
    for (u32 i = 0; i < n; ++i)
    {
        const StreamEntry& e = entries[i];
        const u32 stored = static_cast<u32>(e.stream.size());
        const size_t at = 64 + 84 * i;
        frest::SetPackWord(file, at + 0, stored);
        // Must be read before the insert below: the file's current end is where this stream will
        // start.
        frest::SetPackWord(file, at + 4, static_cast<u32>(file.size()));
        frest::SetPackWord(file, at + 8, e.claimed);
        frest::SetPackWord(file, at + 16, method);
        // Copies no terminator; the zeros the file was filled with provide it.
        std::memcpy(file.data() + at + 20, e.name, std::strlen(e.name));
        file.insert(file.end(), e.stream.begin(), e.stream.end());
        // Pads a stored entry up to its full slot, so 3 bytes are followed by 61 zeros. Compressed
        // streams stay back to back.
        if (method == PCODEC_NONE)
            file.resize(file.size() + PPackage::SlotSize(stored) - stored, 0);
        storedSum += stored;
        unpackedSum += e.claimed;
        // Counts padded slots of the stored sizes for every method, although only method 0 has
        // them in the file.
        slotSum += PPackage::SlotSize(stored);
    }
    frest::SetPackWord(file, 0, static_cast<u32>(file.size()));
    frest::SetPackWord(file, 4, n);
    frest::SetPackWord(file, 8, storedSum);
    frest::SetPackWord(file, 12, unpackedSum);
    frest::SetPackWord(file, 20, method);
    frest::SetPackWord(file, 28, 64);
    frest::SetPackWord(file, 32, slotSum);
    return file;
}

// Appends count copies of byte to the prefix, which is taken by value, so the caller's vector is
// untouched.
Bytes Repeat(u8 byte, size_t count, Bytes prefix = {})
{
    prefix.insert(prefix.end(), count, byte);
    return prefix;
}

// LZO1X: one literal 'A', then a match of distance 1 whose length runs on through `zeros`
// extension bytes (255 more each), then the end marker.
Bytes LzoLongMatch(size_t zeros)
{
    // 0x12 announces one literal (17 + 1). 0x20 starts a match with empty length bits, so the
    // length goes on in the next bytes: 255 for each zero, then 31 + 255 for the closing 0xFF,
    // plus the base of 2. The two zeros after it mean distance 1, and 0x11 0x00 0x00 ends the
    // stream.
    Bytes b = Repeat(0, zeros, {0x12, 'A', 0x20});
    b.insert(b.end(), {0xFF, 0x00, 0x00, 0x11, 0x00, 0x00});
    return b;
}

// Probes each codec at the edge of what its stored bytes can unpack to: a claim within reach
// loads, and one beyond it drops only that entry.
TEST_F(PPackageTest, UnpackedSizeBeyondWhatTheStoredBytesCanGiveIsLeftOut)
{
    // LZSS: a flag byte of eight matches, each 18 bytes of the ring's preset spaces.
    Bytes lzssSpaces = {0x00};
    // The low four bits of 0x0F give a length of 15 + 3 = 18, so eight matches make 144 bytes out
    // of a 17-byte stream.
    for (int i = 0; i < 8; ++i)
        lzssSpaces.insert(lzssSpaces.end(), {0x00, 0x0F});
    // With 997 zeros the stream is 3 + 997 + 6 = 1006 bytes long and unpacks to 254524, about 253
    // bytes for each stored one. That is close under the limit of 255 without reaching it.
    const size_t lzoZeros = 997;
    // One literal, then the match: 255 for each zero, 31 + 255 for the last length byte, and 2.
    const u32 lzoSize = static_cast<u32>(1 + 255 * lzoZeros + 31 + 255 + 2);
    const struct
    {
        const char* name;
        u32 method;
        Bytes stream;
        u32 claimed;
        Bytes expected; // empty: the entry is left out
    } cases[] = {
        {"stored, its own size", PCODEC_NONE, {'a', 'b', 'c'}, 3, {'a', 'b', 'c'}},
        {"stored, one more", PCODEC_NONE, {'a', 'b', 'c'}, 4, {}},
        {"RLE, the longest run", PCODEC_RLE, {127, 'x'}, 127, Repeat('x', 127)},
        {"RLE, one more than a run gives", PCODEC_RLE, {127, 'x'}, 128, {}},
        {"LZSS, eight longest matches", PCODEC_LZSS, lzssSpaces, 144, Repeat(' ', 144)},
        {"LZSS, one more than they give", PCODEC_LZSS, lzssSpaces, 145, {}},
        {"LZO1X, a match of 253 to 1", PCODEC_LZO1X, LzoLongMatch(lzoZeros), lzoSize,
         Repeat('A', lzoSize)},
        {"LZO1X, beyond 255 to 1",
         PCODEC_LZO1X,
         LzoLongMatch(lzoZeros),
         255 * static_cast<u32>(LzoLongMatch(lzoZeros).size()) + 1,
         {}},
    };
    // A sound entry of each method after the probe, which must keep its bytes.
    const std::map<u32, Bytes> okStreams = {{PCODEC_NONE, {'z'}},
                                            {PCODEC_RLE, {static_cast<u8>(-1), 'z'}},
                                            {PCODEC_LZO1X, {0x12, 'z', 0x11, 0x00, 0x00}},
                                            {PCODEC_LZSS, {0x01, 'z'}}};
    for (const auto& c : cases)
    {
        // Both entries use the case's method, which is also the one in the header. The sound entry
        // stands second, so it also shows that dropping the first does not shift the data of those
        // after it.
        const Bytes file = StreamPackage(
            c.method, {{"probe", c.stream, c.claimed}, {"ok", okStreams.at(c.method), 1}});
        const std::string path = Write("s.pkg", file);
        // Local to the loop body, so these packages are gone before the next case writes s.pkg
        // again.
        std::vector<std::unique_ptr<PPackage>> packages;
        for (u32 mode : {0u, 1u, 2u})
        {
            packages.push_back(std::make_unique<PPackage>());
            // The stored probe opens in mode 2 as well: 3 real and 4 claimed bytes both fit one
            // 64-byte slot, so the layout still lies within the file.
            ASSERT_TRUE(packages.back()->Open(path.c_str(), mode)) << c.name << " mode " << mode;
        }
        packages.push_back(std::make_unique<PPackage>());
        ASSERT_TRUE(packages.back()->OpenImage(Image(file), static_cast<u32>(file.size()), true))
            << c.name;
        for (const auto& pkg : packages)
        {
            SCOPED_TRACE(testing::Message() << c.name << " mode " << pkg->Mode());
            EXPECT_EQ(pkg->Exists("probe"), !c.expected.empty());
            // A dropped entry gives empty bytes, which is what the table holds for it, so one
            // comparison serves both outcomes.
            EXPECT_EQ(Entry(*pkg, "probe"), c.expected);
            EXPECT_EQ(Entry(*pkg, "ok"), Bytes{'z'});
        }
    }
}

TEST_F(PPackageTest, HugeClaimedSizeIsRefusedBeforeRoomIsMade)
{
    // A 150-byte file whose one entry claims 1 GB: nothing near that is allocated.
    const std::map<u32, Bytes> streams = {{PCODEC_NONE, {'a', 'b'}},
                                          {PCODEC_RLE, {127, 'x'}},
                                          {PCODEC_LZO1X, {0x11, 0x00}},
                                          {PCODEC_LZSS, {0x00, 0x0F}}};
    const u32 claimed = 1u << 30;
    for (const auto& [method, stream] : streams)
    {
        SCOPED_TRACE(testing::Message() << "method " << method);
        const Bytes file = StreamPackage(method, {{"huge", stream, claimed}});
        if (method != PCODEC_NONE)
        {
            // 64 for the header, 84 for the record and 2 for the stream. The stored case is left
            // out because its slot is padded.
            ASSERT_EQ(file.size(), 150u);
        }
        const std::string path = Write("g.pkg", file);
        // Taken after the file is written and before any package opens, so growth beyond this
        // point comes from the opens and loads below.
        const i32 peakBefore = PMemoryTracker::Global().Peak();
        for (u32 mode : {0u, 1u, 2u})
        {
            PPackage pkg;
            // A stored package's slots must lie in the file, so mode 2 refuses it outright.
            const bool opens = method != PCODEC_NONE || mode != PPackage::MODE_IMAGE;
            EXPECT_EQ(pkg.Open(path.c_str(), mode), opens) << "mode " << mode;
            EXPECT_FALSE(pkg.Exists("huge"));
            u8* data = nullptr;
            EXPECT_EQ(pkg.Load("huge", &data), 0u);
        }
        PPackage image;
        EXPECT_EQ(image.OpenImage(Image(file), static_cast<u32>(file.size()), true),
                  method != PCODEC_NONE);
        EXPECT_FALSE(image.Exists("huge"));
        // The margin is 16 MB: ample for the small blocks opened here, yet far below the 1 GB that
        // the entry claims.
        EXPECT_LT(PMemoryTracker::Global().Peak(), peakBefore + (16 << 20));
    }
}

TEST_F(PPackageTest, UnpackedSizeNearFourGigabytesIsLeftOut)
{
    // Its padded slot would wrap to 0 bytes; the sums still agree with the header.
    const std::vector<PackEntry> entries = {{"a.bin", Data(10, 5)}, {"b.bin", Data(20, 6)}};
    for (u32 method = 0; method <= 3; ++method)
    {
        Bytes file = BuildPackage(entries, method);
        // This is 64 below 2 to the 32nd. A multiple of 64 gets a further 64 bytes of padding, so
        // the slot size computed in 32 bits would be 0 and the entry would seem to need no room.
        const u32 huge = 0xFFFFFFC0u;
        // Swaps the 10 bytes of a.bin for the huge size in the header's sum: 30 - 10 + 0xFFFFFFC0
        // = 0xFFFFFFD4. Without this the header check would refuse the package before the entry
        // was looked at.
        frest::SetPackWord(file, 12, frest::PackWord(file, 12) - 10 + huge);
        frest::SetPackWord(file, 64 + 8, huge);
        for (u32 mode : {0u, 1u})
        {
            PPackage pkg;
            ASSERT_TRUE(pkg.Open(Write("h.pkg", file).c_str(), mode)) << method << "/" << mode;
            EXPECT_FALSE(pkg.Exists("a.bin")) << method << "/" << mode;
            EXPECT_EQ(Entry(pkg, "b.bin"), entries[1].bytes) << method << "/" << mode;
        }
        // A stored image's slots are the file's, which cannot hold this one; a packed image
        // leaves the entry out of its data area.
        const bool opens = method != PCODEC_NONE;
        PPackage image;
        EXPECT_EQ(image.Open(Write("h.pkg", file).c_str(), PPackage::MODE_IMAGE), opens) << method;
        PPackage memory;
        EXPECT_EQ(memory.OpenImage(Image(file), static_cast<u32>(file.size()), true), opens)
            << method;
        for (PPackage* pkg : {&image, &memory})
        {
            EXPECT_FALSE(pkg->Exists("a.bin")) << method;
            // Where the open was refused, even the sound entry must be absent, so empty bytes are
            // expected.
            EXPECT_EQ(Entry(*pkg, "b.bin"), opens ? entries[1].bytes : Bytes{}) << method;
        }
    }
}

TEST_F(PPackageTest, CorruptPackedBytesLoseOnlyTheirEntry)
{
    const std::vector<PackEntry> entries = SampleEntries();
    // Starts at 1 because stored entries have no compressed stream to break.
    for (u32 method = 1; method <= 3; ++method)
    {
        Bytes file = BuildPackage(entries, method);
        // Damage the big entry's stream (the last one) and keep the sums intact.
        const u32 n = static_cast<u32>(entries.size());
        // Reads the data offset from the last record, at 64 + 84 * 4 + 4 = 404, since compressed
        // streams have no fixed position.
        const u32 offset = frest::PackWord(file, 64 + 84 * (n - 1) + 4);
        // Changes 40 bytes, at 3, 10 and so on up to 276 from the stream's start. XOR with a
        // non-zero value alters each of them for certain.
        for (u32 i = 0; i < 40; ++i)
            file[offset + 3 + i * 7] ^= 0x5A;
        for (u32 mode : {0u, 2u})
        {
            PPackage pkg;
            ASSERT_TRUE(pkg.Open(Write("c.pkg", file).c_str(), mode));
            EXPECT_EQ(Entry(pkg, "hundred.bin"), entries[2].bytes) << method;
            // A damaged stream may fail or may still decode to wrong bytes, and both are accepted.
            // If the entry does load, it must have exactly the size its record states.
            bool found = true;
            const Bytes big = Entry(pkg, "big/texture.raw", &found);
            if (found)
            {
                EXPECT_EQ(big.size(), entries[4].bytes.size()) << "never more than its size";
            }
        }
    }
}

TEST_F(PPackageTest, RandomDamageNeverCrashes)
{
    const Bytes good = BuildPackage(SampleEntries(), 3);
    // The fixed seed repeats the same 400 damaged files on each run, so a failure can be
    // reproduced.
    std::mt19937 rng(4242);
    for (int round = 0; round < 400; ++round)
    {
        Bytes file = good;
        const int flips = 1 + static_cast<int>(rng() % 6);
        // Damage falls within the first 64 + 420 + 200 = 684 bytes: header, directory and the
        // start of the streams. The minimum keeps the index inside a shorter file.
        for (int k = 0; k < flips; ++k)
            file[rng() % std::min<size_t>(file.size(), 64 + 84 * 5 + 200)] = static_cast<u8>(rng());
        PPackage pkg;
        // Refusing the file is a valid outcome; only packages that do open are read further.
        if (!pkg.OpenImage(Image(file), static_cast<u32>(file.size()), true))
            continue;
        PPackageRecord r;
        for (bool more = pkg.First(r); more; more = pkg.Next(r))
        {
            u8* data = nullptr;
            const u32 n = pkg.Load(r.name, &data);
            ASSERT_NE(data, nullptr);
            volatile u8 sink = 0;
            // Touches all n bytes, so a count larger than the block would be read out of bounds
            // here. The volatile sink stops the compiler from dropping the reads.
            for (u32 i = 0; i < n; ++i)
                sink = sink ^ data[i];
        }
    }
}

TEST_F(PPackageTest, RebuildWritesTheFormatByteForByte)
{
    const std::vector<PackEntry> entries = SampleEntries();
    std::map<std::string, Bytes> byName;
    PPackage source;
    for (const PackEntry& e : entries)
    {
        // Keeps only the part after the last slash, so big/texture.raw becomes in/texture.raw. For
        // a name without a slash, npos + 1 wraps to 0 and the whole name stays.
        const std::string p = Write("in/" + e.name.substr(e.name.rfind('/') + 1), e.bytes);
        PPackageRecord rec;
        ASSERT_TRUE(source.AddFile(p.c_str(), &rec)) << e.name;
        EXPECT_EQ(rec.unpackedSize, e.bytes.size());
        // Keyed by the name AddFile put in the record, which is also the name that iteration
        // returns below.
        byName[rec.name] = e.bytes;
    }
    // Iteration order is what Rebuild writes; the reference builder gets the same order.
    std::vector<PackEntry> ordered;
    PPackageRecord r;
    for (bool more = source.First(r); more; more = source.Next(r))
        ordered.push_back({r.name, byName[r.name]});
    ASSERT_EQ(ordered.size(), entries.size());

    for (u32 method = 0; method <= 3; ++method)
    {
        source.SetWriteMethod(method);
        const std::string out = (m_dir / ("out" + std::to_string(method) + ".pkg")).string();
        ASSERT_TRUE(source.Rebuild(out.c_str())) << method;
        // Compares whole files, so record order, padding and header words must match the reference
        // builder as well as the data.
        EXPECT_EQ(Read(out), BuildPackage(ordered, method)) << method;

        PPackage reread;
        ASSERT_TRUE(reread.Open(out.c_str(), PPackage::MODE_IMAGE));
        for (const PackEntry& e : ordered)
            EXPECT_EQ(Entry(reread, e.name), e.bytes) << e.name << " " << method;
        // The returned length must equal the stored size that Rebuild wrote in the second record,
        // at 64 + 84 = 148.
        EXPECT_EQ(source.LoadCompressed(ordered[1].name.c_str(), method),
                  frest::PackWord(Read(out), 64 + 84 * 1));
    }
}

TEST_F(PPackageTest, RebuildIntoItsOwnPathKeepsTheOldFileAside)
{
    const std::vector<PackEntry> entries = SampleEntries();
    const std::string path = Write("own.pkg", BuildPackage(entries, 1));
    // The file is written once, before the loop. The first round turns a method 1 package into
    // method 3, and the second starts from that result.
    for (u32 mode : {0u, 2u})
    {
        // The third argument is the method Rebuild writes with; word 20 of the new file is checked
        // for it below.
        PPackage pkg(path.c_str(), mode, 3);
        ASSERT_TRUE(pkg.IsOpen());
        ASSERT_TRUE(pkg.Rebuild(path.c_str()));
        EXPECT_TRUE(fs::exists(m_dir / "~temp000.pkg"));
        PPackage reread;
        ASSERT_TRUE(reread.Open(path.c_str(), PPackage::MODE_IMAGE));
        EXPECT_EQ(frest::PackWord(Read(path), 20), 3u);
        for (const PackEntry& e : entries)
            EXPECT_EQ(Entry(reread, e.name), e.bytes) << e.name;
        // The package goes on reading from the moved file.
        EXPECT_EQ(Entry(pkg, "hundred.bin"), entries[2].bytes);
    }
}

TEST_F(PPackageTest, AddFileErrors)
{
    PPackage pkg;
    PPackageRecord rec;
    EXPECT_FALSE(pkg.AddFile((m_dir / "absent.bin").c_str(), &rec));
    EXPECT_EQ(pkg.LastError(), PPackage::ERROR_OPEN);
    // Nothing follows the final slash, so there is no file name to store.
    const std::string dirPath = (m_dir.string() + "/");
    EXPECT_FALSE(pkg.AddFile(dirPath.c_str(), &rec));
    EXPECT_EQ(pkg.LastError(), PPackage::ERROR_NO_FILE_NAME);
    // The name field has 64 bytes including the terminator: 64 characters are refused and 63 are
    // the longest that fit.
    const std::string longName = Write(std::string(64, 'L'), Data(3, 1));
    EXPECT_FALSE(pkg.AddFile(longName.c_str(), &rec));
    EXPECT_EQ(pkg.LastError(), PPackage::ERROR_NAME_TOO_LONG);
    const std::string okName = Write(std::string(63, 'k'), Data(3, 1));
    EXPECT_TRUE(pkg.AddFile(okName.c_str(), &rec));

    // An added file that disappears cannot be loaded.
    const std::string gone = Write("gone.bin", Data(30, 2));
    ASSERT_TRUE(pkg.AddFile(gone.c_str(), &rec));
    // AddFile does not keep the contents; they are read from the source file when needed. Its
    // removal therefore shows up in Load and Rebuild, and the failed Rebuild must leave no output
    // file.
    fs::remove(gone);
    u8* data = nullptr;
    EXPECT_EQ(pkg.Load("gone.bin", &data), 0u);
    EXPECT_EQ(pkg.LastError(), PPackage::ERROR_OUTSIDE_FILE);
    EXPECT_FALSE(pkg.Rebuild((m_dir / "never.pkg").c_str()));
    EXPECT_FALSE(fs::exists(m_dir / "never.pkg"));
}

TEST_F(PPackageTest, ExtractToPathStaysInsideTheDirectory)
{
    std::vector<PackEntry> entries = SampleEntries();
    entries.push_back({"../escape.txt", Data(8, 5)});
    entries.push_back({"/rooted.txt", Data(8, 6)});
    const std::string path = Write("x.pkg", BuildPackage(entries, 2));
    PPackage pkg;
    ASSERT_TRUE(pkg.Open(path.c_str(), PPackage::MODE_DIRECTORY));
    fs::create_directories(m_dir / "out");
    // The doubled slash at the end checks that a directory given with extra separators still leads
    // to the right file.
    const std::string outDir = (m_dir / "out").string() + "//";
    ASSERT_TRUE(pkg.ExtractToPath("hundred.bin", outDir.c_str()));
    EXPECT_EQ(Read((m_dir / "out" / "hundred.bin").string()), entries[2].bytes);
    EXPECT_FALSE(pkg.ExtractToPath("nothing", outDir.c_str()));
    EXPECT_EQ(pkg.LastError(), PPackage::ERROR_OPEN);
    // Folders inside an entry's name are not created, so this fails until out/big exists.
    EXPECT_FALSE(pkg.ExtractToPath("big/texture.raw", outDir.c_str()));
    EXPECT_EQ(pkg.LastError(), PPackage::ERROR_CREATE) << "its folder does not exist";
    for (const char* unsafe : {"../escape.txt", "/rooted.txt"})
    {
        EXPECT_FALSE(pkg.ExtractToPath(unsafe, outDir.c_str())) << unsafe;
        EXPECT_EQ(pkg.LastError(), PPackage::ERROR_CREATE);
    }
    // From out, the name ../escape.txt would land here, one level up.
    EXPECT_FALSE(fs::exists(m_dir / "escape.txt"));
}

TEST_F(PPackageTest, UnloadAndRemove)
{
    const std::vector<PackEntry> entries = SampleEntries();
    const std::string path = Write("u.pkg", BuildPackage(entries, 3));
    PPackage pkg;
    ASSERT_TRUE(pkg.Open(path.c_str(), PPackage::MODE_READ_ALL));
    u8* first = nullptr;
    pkg.Load("hundred.bin", &first);
    u8* second = nullptr;
    pkg.Load("hundred.bin", &second);
    // Compares pointers, not bytes: the second Load must hand out the block already held.
    EXPECT_EQ(first, second) << "mode 1 keeps the bytes";
    pkg.Unload("hundred.bin");
    EXPECT_EQ(Entry(pkg, "hundred.bin"), entries[2].bytes) << "read again after Unload";
    // An empty name counts as success but removes nothing; the count checked below is lower by
    // one, for hundred.bin alone.
    EXPECT_TRUE(pkg.Remove(""));
    EXPECT_TRUE(pkg.Remove("hundred.bin"));
    EXPECT_FALSE(pkg.Exists("hundred.bin"));
    EXPECT_FALSE(pkg.Remove("hundred.bin"));
    EXPECT_EQ(pkg.EntryCount(), entries.size() - 1);

    PPackage image;
    const Bytes file = BuildPackage(entries, 0);
    ASSERT_TRUE(image.OpenImage(Image(file), static_cast<u32>(file.size()), true));
    // In image mode the entries share one data area, so Unload must leave the bytes in place, and
    // the next Load finds them there.
    image.Unload("ten.bin");
    EXPECT_EQ(Entry(image, "ten.bin"), entries[0].bytes) << "mode 2 keeps its data area";
}
} // namespace
