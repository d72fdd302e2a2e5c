// Compiling recorded lists into the stored block, saving it, and loading it back at any
// address; blocks from files are checked before use.
#include "pfile.h"
#include "prtclcompile.h"
#include "prtvertex.h"
#include "support/base_tempdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Appends the value low byte first, the order of the stored block, without relying on the host's
// byte order.
void Put32(std::vector<u8>& out, u32 v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<u8>(v >> (8 * i)));
}

// Reads four bytes at any alignment, the reverse of Put32. Each byte is widened to u32 before
// shifting, because a u8 promotes to int and a shift by 24 could reach the sign bit.
u32 Get32(const u8* p)
{
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
           static_cast<u32>(p[3]) << 24;
}

// Takes a copy, so the bytes can still be compared after the list changes.
std::vector<u8> Stored(const PRTCList& list)
{
    return std::vector<u8>(list.GetStoredBlock(), list.GetStoredBlock() + list.GetStoredSize());
}

// Each test gets its own fixture object and so its own directory; file names may repeat between
// tests.
class CompileTest : public ::testing::Test
{
protected:
    std::string Path(const char* name) const { return m_dir / name; }

    // Opening creates the file even if Save then fails, which leaves an empty one behind. The file
    // is closed before returning, so that FileBytes sees everything written.
    bool SaveTo(const PRTCList& list, const std::string& path)
    {
        PFile file;
        if (!file.Open(path.c_str(), PFile::MODE_WB))
            return false;
        const bool saved = list.Save(&file);
        file.Close();
        return saved;
    }
    // The default alignment matches the 16 that Example is laid out for.
    bool LoadFrom(PRTCList& list, const std::string& path, u32 alignment = 16)
    {
        PFile file;
        if (!file.Open(path.c_str(), PFile::MODE_RB))
            return false;
        const bool ok = list.Load(&file, alignment);
        file.Close();
        return ok;
    }
    std::vector<u8> FileBytes(const char* name) const
    {
        const std::string s = m_dir.Read(name);
        return std::vector<u8>(s.begin(), s.end());
    }
    // Returns void because ASSERT_TRUE needs that; a failure ends only this helper, not the test
    // that called it.
    void WriteFile(const char* name, const std::vector<u8>& bytes) const
    {
        ASSERT_TRUE(m_dir.Write(name, std::string(bytes.begin(), bytes.end())));
    }

    qxtest::TempDir m_dir;
};

// The worked example: VERTEXLIST of three static vertices, then TRILIST_IND of one triangle,
// with 16-byte alignment.
struct Example
{
    u8 vertices[96];
    u16 indices[3] = {0, 1, 2};

    Example()
    {
        // Runs from 0xA0 to exactly 0xFF, so all 96 bytes differ and a misplaced copy is noticed.
        for (u32 i = 0; i < 96; ++i)
            vertices[i] = static_cast<u8>(0xA0 + i);
    }
    // The list holds addresses into this object until it is compiled, so the Example must live at
    // least that long.
    void Record(PRTCList& list) const
    {
        list.VertexList(vertices, RTVERTEX_STATIC, 3);
        list.TriListInd(indices, 1);
    }
    // Builds the expected bytes by hand. The first record takes 20 bytes and is padded to 32, its
    // 96 vertex bytes end at 128, and the second record fills 128 to 144. Its indices start at 160
    // and end at 166, with no padding after them.
    std::vector<u8> Golden() const
    {
        std::vector<u8> g;
        Put32(g, RTCL_OP_VERTEXLIST);
        Put32(g, 128); // link: record, 12 bytes of padding, 96 bytes of data
        Put32(g, 32);  // data offset
        Put32(g, RTVERTEX_STATIC);
        Put32(g, 3);
        g.resize(32, 0);
        g.insert(g.end(), vertices, vertices + 96);
        Put32(g, RTCL_OP_TRILIST_IND);
        Put32(g, 0); // last record
        // Counted from the start of its own record: 128 + 32 = 160.
        Put32(g, 32);
        Put32(g, 1);
        g.resize(160, 0); // a record ending on a boundary still gets a whole unit of padding
        const u8* ix = reinterpret_cast<const u8*>(indices);
        g.insert(g.end(), ix, ix + 6);
        return g;
    }
};

TEST_F(CompileTest, SingleLoadMat)
{
    const f32 m[16] = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 4, 5, 6, 1};
    PRTCListCompiled list;
    list.LoadMat(m, 8);
    ASSERT_TRUE(list.Compile(RTCL_FIXUP_COPY, 16));
    EXPECT_TRUE(list.IsCompiled());
    // 16 bytes of record and 64 of matrix. The matrix follows directly at 16, without the extra
    // unit of padding that the index record in Example gets.
    EXPECT_EQ(list.GetByteSize(), 80u);
    const std::vector<u8> block = Stored(list);
    ASSERT_EQ(block.size(), 80u);
    EXPECT_EQ(Get32(&block[0]), RTCL_OP_LOADMAT);
    EXPECT_EQ(Get32(&block[4]), 0u);
    EXPECT_EQ(Get32(&block[8]), 16u);
    EXPECT_EQ(Get32(&block[12]), 8u);
    EXPECT_EQ(std::memcmp(&block[16], m, 64), 0);
    ASSERT_TRUE(SaveTo(list, Path("m.bin")));
    // The file adds a 4-byte size word in front of the block.
    EXPECT_EQ(FileBytes("m.bin").size(), 84u);
    // The compiled list is walkable at once.
    const RTCLWord* record = list.GetFirstOp();
    ASSERT_NE(record, nullptr);
    // In memory the word holds a usable address again, though the stored block holds the offset
    // 16. Element 13 is the 5 of the last row.
    EXPECT_EQ(RTCLPtr<const f32>(record, 2)[13], 5.0f);
}

TEST_F(CompileTest, WorkedExampleGoldenBlock)
{
    const Example example;
    PRTCListCompiled list;
    example.Record(list);
    ASSERT_TRUE(list.Compile(RTCL_FIXUP_COPY, 16));
    EXPECT_EQ(list.GetByteSize(), 166u);
    // Compares the padding as well, so it must be written as zeros.
    EXPECT_EQ(Stored(list), example.Golden());
    ASSERT_TRUE(SaveTo(list, Path("ex.bin")));
    std::vector<u8> expectedFile;
    // The size word counts the block only, not itself.
    Put32(expectedFile, 166);
    const std::vector<u8> golden = example.Golden();
    expectedFile.insert(expectedFile.end(), golden.begin(), golden.end());
    EXPECT_EQ(FileBytes("ex.bin"), expectedFile);
}

TEST_F(CompileTest, LoadRelocatesAtEveryAddress)
{
    const Example example;
    std::vector<u8> file;
    Put32(file, 166);
    const std::vector<u8> golden = example.Golden();
    file.insert(file.end(), golden.begin(), golden.end());
    WriteFile("ex.bin", file);

    // Both lists stay alive, so their blocks must lie at different addresses, and each set of
    // pointers has to follow its own base.
    PRTCListCompiled a, b;
    ASSERT_TRUE(LoadFrom(a, Path("ex.bin")));
    ASSERT_TRUE(LoadFrom(b, Path("ex.bin")));
    for (PRTCListCompiled* list : {&a, &b})
    {
        const u8* base = list->GetStoredBlock();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % 16, 0u);
        EXPECT_EQ(list->GetByteSize(), 166u);
        EXPECT_TRUE(list->IsCompiled());
        const RTCLWord* first = list->GetFirstOp();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(RTCLArg(first, 0), RTCL_OP_VERTEXLIST);
        EXPECT_EQ(RTCLPtr<const u8>(first, 2), base + 32);
        EXPECT_EQ(RTCLArg(first, 4), 3u);
        const RTCLWord* second = RTCLNext(first);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(RTCLArg(second, 0), RTCL_OP_TRILIST_IND);
        // The second record starts at 128 and its stored offset is 32.
        EXPECT_EQ(RTCLPtr<const u8>(second, 2), base + 160);
        EXPECT_EQ(RTCLNext(second), nullptr);
        EXPECT_EQ(list->GetLastOp(), second);
        const void* data = nullptr;
        u32 count = 0;
        // Nothing was recorded into this list, so loading itself has to find the vertex data; the
        // index record after it does not replace the answer.
        EXPECT_TRUE(list->GetVertexData(data, count));
        EXPECT_EQ(data, base + 32);
        EXPECT_EQ(count, 3u);
        EXPECT_EQ(std::memcmp(data, example.vertices, 96), 0);
        EXPECT_EQ(std::memcmp(RTCLPtr<const u8>(second, 2), example.indices, 6), 0);
    }
    EXPECT_NE(a.GetStoredBlock(), b.GetStoredBlock());

    // Saving a loaded list writes the stored form, never the relocated addresses.
    ASSERT_TRUE(SaveTo(a, Path("again.bin")));
    EXPECT_EQ(FileBytes("again.bin"), file);
}

// Whatever a record's count word holds (a fan's vertex count less one, an indexed strip's
// index count less two), the stored block carries every vertex and index that was recorded,
// and loads back with all of them.
TEST_F(CompileTest, EveryRecordedVertexAndIndexIsStored)
{
    // Room for six static vertices, the most any case below uses.
    u8 vertices[6 * 32];
    // Bytes run from 1 to 192 and are never 0, so padding cannot pass for vertex data.
    for (u32 i = 0; i < sizeof(vertices); ++i)
        vertices[i] = static_cast<u8>(i + 1);
    const u16 indices[6] = {0, 1, 2, 3, 4, 5};
    using L = PRTCList&;
    const struct
    {
        const char* what;
        void (*record)(L, const u8*, const u16*);
        u32 bytes; // data bytes the record refers to
    } cases[] = {
        {"fan", [](L l, const u8* v, const u16*) { l.TriFan(v, RTVERTEX_STATIC, 5, 0); }, 160},
        {"strip", [](L l, const u8* v, const u16*) { l.TriStrip(v, RTVERTEX_STATIC, 4, 0); }, 128},
        {"list", [](L l, const u8* v, const u16*) { l.TriList(v, RTVERTEX_STATIC, 6, 0); }, 192},
        {"vertex list", [](L l, const u8* v, const u16*) { l.VertexList(v, RTVERTEX_STATIC, 3); },
         96},
        {"indexed strip", [](L l, const u8*, const u16* i) { l.TriStripInd(i, 5); }, 10},
        {"indexed list", [](L l, const u8*, const u16* i) { l.TriListInd(i, 2); }, 12},
    };
    for (const auto& c : cases)
    {
        PRTCListCompiled list;
        c.record(list, vertices, indices);
        // Must be read before Compile. It relies on the vertex operations in this table having
        // opcodes below RTCL_OP_TRILIST_IND.
        const bool indexed = RTCLArg(list.GetFirstOp(), 0) >= RTCL_OP_TRILIST_IND;
        const u8* recorded = indexed ? reinterpret_cast<const u8*>(indices) : vertices;
        ASSERT_TRUE(list.Compile(RTCL_FIXUP_COPY, 4)) << c.what;
        const std::vector<u8> block = Stored(list);
        // The offset is taken from the block because the padding before the data depends on the
        // record.
        const u32 dataAt = Get32(&block[8]);
        // The data must end the block exactly. The fan's count word is 4, but all 5 * 32 = 160
        // bytes have to be there; the strip of 5 indices stores 3 and needs 10 bytes. A shorter
        // block would also make the comparison below overrun.
        ASSERT_EQ(block.size(), dataAt + c.bytes) << c.what;
        EXPECT_EQ(std::memcmp(&block[dataAt], recorded, c.bytes), 0) << c.what;

        ASSERT_TRUE(SaveTo(list, Path("data.bin"))) << c.what;
        PRTCListCompiled loaded;
        ASSERT_TRUE(LoadFrom(loaded, Path("data.bin"))) << c.what;
        const RTCLWord* record = loaded.GetFirstOp();
        ASSERT_NE(record, nullptr) << c.what;
        // The count is one word later for vertex records, which also store a format.
        EXPECT_EQ(RTCLArg(record, indexed ? 3 : 4), RTCLArg(list.GetFirstOp(), indexed ? 3 : 4))
            << c.what << ": the count word is kept";
        EXPECT_EQ(std::memcmp(RTCLPtr<const u8>(record, 2), recorded, c.bytes), 0) << c.what;
    }
}

TEST_F(CompileTest, InlineTextureWithPixelsAndCopy)
{
    u8 pixels[16];
    for (u8 i = 0; i < 16; ++i)
        pixels[i] = static_cast<u8>(i * 3);
    RTCLInlineTexture texture;
    texture.words[5] = 16u << 8 | RTTEXT_A8;
    // Only a marker, looked for again in the copied descriptor.
    texture.words[7] = 2;
    texture.pixels = pixels;
    PRTCListCompiled list;
    list.TextureInl(&texture);
    list.Shader(5);
    ASSERT_TRUE(list.Compile(RTCL_FIXUP_COPY | RTCL_FIXUP_INLINE_PIXELS, 4));
    // Record, descriptor, pixels, then the Shader record: 88 bytes, with no padding needed at
    // alignment 4.
    EXPECT_EQ(list.GetByteSize(), 12u + 48 + 16 + 12);
    const std::vector<u8> block = Stored(list);
    // The next record follows the pixels: 12 + 48 + 16.
    EXPECT_EQ(Get32(&block[4]), 76u);
    EXPECT_EQ(Get32(&block[8]), 12u);
    // The descriptor starts at 12, and its word 5 lies 20 bytes in.
    EXPECT_EQ(Get32(&block[12 + 20]), texture.words[5]);

    PRTCListCompiled copy;
    ASSERT_TRUE(list.CopyTo(copy));
    EXPECT_EQ(Stored(copy), block);
    const auto* loaded = RTCLPtr<const RTCLInlineTexture>(copy.GetFirstOp(), 2);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->words[7], 2u);
    ASSERT_NE(loaded->pixels, nullptr);
    EXPECT_EQ(std::memcmp(loaded->pixels, pixels, 16), 0);
    EXPECT_EQ(RTCLArg(RTCLNext(copy.GetFirstOp()), 2), 5u);

    // Without the pixel flag only the descriptor is stored.
    PRTCListCompiled bare;
    bare.TextureInl(&texture);
    ASSERT_TRUE(bare.Compile(RTCL_FIXUP_COPY, 4));
    EXPECT_EQ(bare.GetByteSize(), 60u);
    // The pointer is cleared, so the compiled list does not refer to the caller's pixels.
    EXPECT_EQ(RTCLPtr<const RTCLInlineTexture>(bare.GetFirstOp(), 2)->pixels, nullptr);
}

TEST_F(CompileTest, FindOp)
{
    PRTCListCompiled list;
    list.Texture(1, 10, 0);
    list.Shader(1);
    list.Texture(1, 20, 0);
    list.Texture(1, 30, 0);
    ASSERT_TRUE(list.Compile(RTCL_FIXUP_COPY, 16));
    ASSERT_NE(list.FindOp(RTCL_OP_TEXTURE, 1), nullptr);
    // The index counts matching records from 0 and passes over others, so 1 is the second Texture
    // despite the Shader between them.
    EXPECT_EQ(RTCLArg(list.FindOp(RTCL_OP_TEXTURE, 1), 2), 20u);
    EXPECT_EQ(RTCLArg(list.FindOp(RTCL_OP_TEXTURE, 0), 2), 10u);
    EXPECT_EQ(list.FindOp(RTCL_OP_TEXTURE, 3), nullptr);
    EXPECT_EQ(list.FindOp(RTCL_OP_LOADMAT, 0), nullptr);
}

TEST_F(CompileTest, CompileRefusesWhatCannotBeStored)
{
    PRTCListCompiled list;
    list.Shader(1);
    list.AlphaBlend(5, 6, 0, 0, 0, 0); // no compile fixup
    EXPECT_FALSE(list.Compile(RTCL_FIXUP_COPY, 16));
    EXPECT_FALSE(list.IsCompiled());
    // A refused Compile leaves the recorded list as it was.
    EXPECT_EQ(list.GetOpCount(), 2u);

    PRTCListCompiled ok;
    ok.Shader(1);
    EXPECT_FALSE(ok.Compile(0, 16));                // copy flag missing
    EXPECT_FALSE(ok.Compile(RTCL_FIXUP_COPY, 24));  // not a power of two
    EXPECT_FALSE(ok.Compile(RTCL_FIXUP_COPY, 512)); // too large
    // Succeeds after three refusals, so a failed attempt does not spoil the list.
    EXPECT_TRUE(ok.Compile(RTCL_FIXUP_COPY, 2));

    PRTCListCompiled empty;
    // Success does not promise a record: an empty list compiles to an empty block with a null
    // first record.
    EXPECT_TRUE(empty.Compile(RTCL_FIXUP_COPY, 16));
    EXPECT_EQ(empty.GetByteSize(), 0u);
    EXPECT_EQ(empty.GetFirstOp(), nullptr);
}

TEST_F(CompileTest, UncompiledListSavesNothingAndEmptyBlockLoads)
{
    PRTCList list;
    list.Shader(1);
    EXPECT_FALSE(SaveTo(list, Path("none.bin")));
    // The file exists because SaveTo opened it, but not even a size word was written.
    EXPECT_TRUE(FileBytes("none.bin").empty());

    WriteFile("zero.bin", {0, 0, 0, 0});
    PRTCList loaded;
    ASSERT_TRUE(LoadFrom(loaded, Path("zero.bin")));
    EXPECT_TRUE(loaded.IsCompiled());
    EXPECT_EQ(loaded.GetFirstOp(), nullptr);
    EXPECT_EQ(loaded.GetByteSize(), 0u);
}

TEST_F(CompileTest, DamagedBlocksAreRefused)
{
    const std::vector<u8> golden = Example().Golden();
    // One way to spoil the golden block. Rows that damage only the size or the length overwrite
    // the first opcode with the value it already has.
    struct Damage
    {
        const char* what;
        size_t at; // byte of the block to overwrite with a u32
        u32 value;
        size_t cut;    // block bytes kept (0: all)
        u32 sizeField; // stored size word (0: the block's size)
    };
    // The values sit close to the rules they break. A link of 162 leaves 4 of the 166 bytes, too
    // few for an 8-byte header. Vertex data at 40 would end at 136, beyond the next record at 128.
    // A count of 0x40000000 times 32 wraps to 0 in 32 bits, so the size check must not multiply
    // that way, and a size of 0xFFFFFFF0 wraps once 16 is added.
    const Damage cases[] = {
        {"opcode out of range", 0, 76, 0, 0},
        {"operation without fixup", 0, RTCL_OP_ALPHA_BLEND, 0, 0},
        {"link past the block", 4, 4000, 0, 0},
        {"link inside the record", 4, 8, 0, 0},
        {"link leaves no room for a header", 4, 162, 0, 0},
        {"vertex data past its record", 8, 40, 0, 0},
        {"vertex data inside the record", 8, 4, 0, 0},
        {"unknown vertex format", 12, 20, 0, 0},
        {"vertex count too large", 16, 0x40000000, 0, 0},
        {"index count too large", 128 + 12, 1000, 0, 0},
        {"index offset past the block", 128 + 8, 1000, 0, 0},
        {"size field larger than the file", 0, RTCL_OP_VERTEXLIST, 0, 4000},
        {"size field absurd", 0, RTCL_OP_VERTEXLIST, 0, 0xFFFFFFF0u},
        {"block cut short", 0, RTCL_OP_VERTEXLIST, 100, 0},
    };
    for (const Damage& d : cases)
    {
        std::vector<u8> block = golden;
        for (int i = 0; i < 4; ++i)
            block[d.at + i] = static_cast<u8>(d.value >> (8 * i));
        // Taken before the cut, so the shortened file still claims 166 bytes but carries 100.
        const u32 sizeField = d.sizeField != 0 ? d.sizeField : static_cast<u32>(block.size());
        if (d.cut != 0)
            block.resize(d.cut);
        std::vector<u8> file;
        Put32(file, sizeField);
        file.insert(file.end(), block.begin(), block.end());
        WriteFile("bad.bin", file);
        PRTCListCompiled list;
        EXPECT_FALSE(LoadFrom(list, Path("bad.bin"))) << d.what;
        // A refused load must leave no half-built list behind.
        EXPECT_EQ(list.GetFirstOp(), nullptr) << d.what;
        EXPECT_FALSE(list.IsCompiled()) << d.what;
    }
    // Two bytes cannot supply the 4-byte size word.
    WriteFile("short.bin", {1, 0});
    PRTCListCompiled list;
    EXPECT_FALSE(LoadFrom(list, Path("short.bin")));
}

} // namespace
