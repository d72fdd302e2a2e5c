// The .rtm reader against hand-made files, round trips through the writer, and damaged files.
#include "pfile.h"
#include "prtclcompile.h"
#include "prtmodel.h"
#include "prtvertex.h"
#include "support/base_tempdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Little-endian byte builder for the fixtures.
struct Bytes
{
    // Holds everything appended so far. The builder methods return the object itself, so calls can
    // be chained in file order.
    std::string s;
    // Shifting out the lowest byte first gives the same bytes on any host: 80 becomes 50 00 00 00
    // in hex.
    Bytes& U32(u32 v)
    {
        for (int i = 0; i < 4; ++i)
            s += static_cast<char>(v >> (8 * i));
        return *this;
    }
    // Copies the bit pattern instead of converting the value, so 0.5 is written as its float
    // encoding and not as 0.
    Bytes& F32(f32 v)
    {
        u32 bits;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    Bytes& Str(const std::string& text) // u32 length + 1, text, NUL
    {
        U32(static_cast<u32>(text.size() + 1));
        s += text;
        s += '\0';
        return *this;
    }
    // Writes counting bytes from a start value. Each block in the skinned fixture has its own
    // start, so a wrong byte shows which block it came from and how far in it was.
    Bytes& Raw(u32 count, u8 start)
    {
        for (u32 i = 0; i < count; ++i)
            s += static_cast<char>(start + i);
        return *this;
    }
};

// An identity matrix with 7, 8 and 9 in elements 12 to 14, so a shifted or transposed read shows
// up at once.
const f32 kMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1};

// The first word is the block's size, 16 + 64 = 80, and does not count itself. The record follows:
// its op, 0, 16 and the matrix kind 8. The 16 is the byte offset of the matrix, which starts right
// after those four words. The bytes are added to the caller's builder, not to a copy.
Bytes& LoadMatBlock(Bytes& b)
{
    b.U32(80).U32(RTCL_OP_LOADMAT).U32(0).U32(16).U32(8);
    for (f32 v : kMatrix)
        b.F32(v);
    return b;
}

// Lists are stored as capacity, count and then items. The string list has capacity 2 but one item,
// so that a reader or writer mixing up the two numbers is caught.
std::string StaticFixture()
{
    Bytes b;
    b.U32(0).Str("box").Str("");
    b.U32(2).U32(1).Str("tex");    // string list
    b.U32(1).U32(1).U32(7);        // u32 list
    b.U32(1).U32(1);               // element list
    b.U32(1).U32(2).U32(1).U32(4); // element words, one entry
    for (int i = 0; i < 16; ++i)
        b.F32(0.5f * i);
    // An entry is nine words. Word 7 holds the shader, here 7, the value ReplaceShader is later
    // asked to find; the others hold 100 plus their index, so a change in the wrong place is
    // visible.
    for (u32 w = 0; w < 9; ++w)
        b.U32(w == 7 ? 7 : 100 + w);
    return LoadMatBlock(b).s;
}

std::string SkinnedFixture(u32 primitive = 38)
{
    Bytes b;
    // The file carries no sizes for its arrays; they follow from the counts and formats in this
    // header. Changing a count or a format therefore means changing the matching Raw calls below
    // as well.
    b.U32(RTMODEL_SKINNED | RTMODEL_SKINNED_DRAW_1);
    b.U32(primitive).U32(RTVERTEX_STATIC).U32(3).U32(3);
    b.U32(1).U32(1).U32(1);
    b.U32(3).U32(3).U32(RTVERTEX_SHADOW).U32(1).U32(1);
    b.F32(-1).F32(-2).F32(-3).F32(1).F32(2).F32(3);
    b.Str("set");
    b.U32(1).U32(1).Str("shader0");
    b.Raw(12, 0x10).Raw(12, 0x20).Raw(8, 0x30); // groups, second, third records
    // Three vertices of 32 bytes and three 16-bit indices make 96 and 6 bytes. The B vertices use
    // the smaller shadow format, 3 x 24 = 72.
    b.Raw(96, 0x40).Raw(6, 0xA0);               // vertices and indices A
    b.Raw(72, 0x50).Raw(6, 0xB0);               // vertices and indices B
    b.Raw(44, 0x60).Raw(12, 0xC0);              // skin vertex, skin polygon
    return b.s;
}

// GoogleTest builds a new fixture object for each test, so every test has its own temporary
// directory and file names such as s.rtm can be reused between tests.
class ModelTest : public ::testing::Test
{
protected:
    std::string Write(const char* name, const std::string& bytes)
    {
        // This cannot be an ASSERT, because ASSERT macros return without a value and so do not
        // compile in a function that returns a string.
        EXPECT_TRUE(m_dir.Write(name, bytes));
        return m_dir / name;
    }
    std::string Read(const char* name) const { return m_dir.Read(name); }
    std::string Path(const char* name) const { return m_dir / name; }

    qxtest::TempDir m_dir;
};

TEST_F(ModelTest, ConstructedModel)
{
    PRTModel model;
    EXPECT_STREQ(model.m_name.CStr(), "default");
    EXPECT_STREQ(model.m_auxName.CStr(), "default aux");
    EXPECT_EQ(model.m_commandList.GetMemoryKind(), 1u);
    EXPECT_EQ(model.m_elements.Count(), 0u);
    EXPECT_EQ(model.m_verticesA, nullptr);
    model.ReplaceShader(1, 2); // no elements: nothing happens
    EXPECT_FALSE(model.LoadFile(Path("missing.rtm").c_str()));
}

TEST_F(ModelTest, ReadsHandMadeStaticFile)
{
    PRTModel model;
    ASSERT_TRUE(model.LoadFile(Write("box.rtm", StaticFixture()).c_str()));
    EXPECT_EQ(model.m_flags, 0u);
    EXPECT_STREQ(model.m_name.CStr(), "box");
    EXPECT_TRUE(model.m_auxName.IsEmpty());
    ASSERT_EQ(model.m_strings.Count(), 1u);
    // The stored capacity is kept, not trimmed to the count; the byte-exact round trip below
    // depends on it.
    EXPECT_EQ(model.m_strings.Capacity(), 2u);
    EXPECT_STREQ(model.m_strings[0].CStr(), "tex");
    ASSERT_EQ(model.m_u32s.Count(), 1u);
    EXPECT_EQ(model.m_u32s[0], 7u);
    ASSERT_EQ(model.m_elements.Count(), 1u);
    const PRTModelElement& e = *model.m_elements[0];
    EXPECT_EQ(e.first, 1u);
    EXPECT_EQ(e.second, 2u);
    EXPECT_EQ(e.fourth, 4u);
    EXPECT_EQ(e.vectors[3][3], 7.5f);
    ASSERT_EQ(e.entryCount, 1u);
    EXPECT_EQ(e.entries[0], 100u);
    EXPECT_EQ(e.entries[7], 7u);

    const PRTCList& list = model.m_commandList;
    // Loading leaves the list already compiled, so its records can be walked without a Compile
    // step. The 80 bytes leave out the size word in front of them.
    EXPECT_TRUE(list.IsCompiled());
    EXPECT_EQ(list.GetByteSize(), 80u);
    const RTCLWord* record = list.GetFirstOp();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(RTCLArg(record, 0), RTCL_OP_LOADMAT);
    EXPECT_EQ(RTCLArg(record, 3), 8u);
    EXPECT_EQ(RTCLPtr<const f32>(record, 2)[13], 8.0f);

    // The element holds 7 in word 7, so that word becomes 99, while its neighbour keeps 100 + 6 =
    // 106. The reference taken earlier sees the change because the element is edited in place.
    model.ReplaceShader(7, 99);
    EXPECT_EQ(e.entries[7], 99u);
    EXPECT_EQ(e.entries[6], 106u);
}

TEST_F(ModelTest, StaticRoundTripIsByteExact)
{
    const std::string fixture = StaticFixture();
    PRTModel model;
    ASSERT_TRUE(model.LoadFile(Write("box.rtm", fixture).c_str()));
    ASSERT_TRUE(model.Save(Path("again.rtm").c_str()));
    // Comparing whole files also covers what the getters do not show, such as the matrix offset,
    // which has to be written as 16 again and not as a memory address.
    EXPECT_EQ(Read("again.rtm"), fixture);
    PRTModel reloaded;
    ASSERT_TRUE(reloaded.LoadFile(Path("again.rtm").c_str()));
    EXPECT_STREQ(reloaded.m_name.CStr(), "box");
    EXPECT_EQ(reloaded.m_elements[0]->entries[7], 7u);
}

TEST_F(ModelTest, NoCollectionsFlag)
{
    Bytes b;
    b.U32(RTMODEL_NO_COLLECTIONS).Str("n").Str("a");
    PRTModel model;
    // LoadMatBlock appends to b itself, so b.s holds the complete file and can be compared with
    // the saved copy below. With this flag the three lists are missing altogether, not stored as
    // empty.
    ASSERT_TRUE(model.LoadFile(Write("n.rtm", LoadMatBlock(b).s).c_str()));
    EXPECT_EQ(model.m_strings.Count(), 0u);
    EXPECT_EQ(model.m_elements.Count(), 0u);
    EXPECT_EQ(model.m_commandList.GetByteSize(), 80u);
    ASSERT_TRUE(model.Save(Path("n2.rtm").c_str()));
    EXPECT_EQ(Read("n2.rtm"), b.s);
}

TEST_F(ModelTest, UncompiledOrEmptyListStillSavesALoadableFile)
{
    PRTModel model;
    model.m_name = "";
    model.m_commandList.Shader(1); // recorded, never compiled
    ASSERT_TRUE(model.Save(Path("u.rtm").c_str()));
    const std::string bytes = Read("u.rtm");
    Bytes expected;
    // Seven zeros follow the names: a capacity and a count for each of the three lists, then a
    // command list size of 0. The recorded shader op was never compiled, so it does not reach the
    // file.
    expected.U32(0).Str("").Str("default aux").U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
    EXPECT_EQ(bytes, expected.s);
    // An empty string takes five bytes, a length of 1 and the NUL. A length of 0 would break the
    // length-plus-one rule of the format.
    EXPECT_EQ(bytes.substr(4, 5), std::string("\x01\x00\x00\x00\x00", 5));

    PRTModel reloaded;
    ASSERT_TRUE(reloaded.LoadFile(Path("u.rtm").c_str()));
    EXPECT_TRUE(reloaded.m_name.IsEmpty());
    EXPECT_EQ(reloaded.m_commandList.GetFirstOp(), nullptr);

    PRTModel compiledEmpty;
    auto& list = compiledEmpty.m_commandList;
    list.Clear();
    // Compiling with nothing recorded gives a list that is compiled but empty, a different state
    // from the uncompiled list above; both have to save to a loadable file.
    PRTCListCompiled empty;
    ASSERT_TRUE(empty.Compile(RTCL_FIXUP_COPY, 16));
    ASSERT_TRUE(empty.CopyTo(list));
    ASSERT_TRUE(compiledEmpty.Save(Path("e.rtm").c_str()));
    PRTModel again;
    EXPECT_TRUE(again.LoadFile(Path("e.rtm").c_str()));
}

TEST_F(ModelTest, ReadsHandMadeSkinnedFile)
{
    PRTModel model;
    ASSERT_TRUE(model.LoadFile(Write("s.rtm", SkinnedFixture()).c_str()));
    EXPECT_TRUE(model.IsSkinned());
    // The stored 38 is translated while loading, so the member does not hold the number from the
    // file.
    EXPECT_EQ(model.m_primitiveType, 4u);
    EXPECT_EQ(model.m_vertexFormatA, RTVERTEX_STATIC);
    EXPECT_EQ(model.m_vertexCountA, 3u);
    EXPECT_EQ(model.m_vertexFormatB, RTVERTEX_SHADOW);
    EXPECT_EQ(model.m_skinPolyCount, 1u);
    f32 min[3], max[3];
    model.GetMin(min);
    model.GetMax(max);
    EXPECT_EQ(min[2], -3.0f);
    EXPECT_EQ(max[1], 2.0f);
    EXPECT_STREQ(model.m_shaderSetName.CStr(), "set");
    ASSERT_EQ(model.m_shaderNames.Count(), 1u);
    EXPECT_STREQ(model.m_shaderNames[0].CStr(), "shader0");
    EXPECT_EQ(model.m_groups[0], 0x10);
    // Each byte is the block's start plus its index, here 0x20 + 11 = 0x2B. Checking the last byte
    // of a block shows that it was read in full and from the right place.
    EXPECT_EQ(model.m_seconds[11], 0x2B);
    EXPECT_EQ(model.m_thirds[7], 0x37);
    EXPECT_EQ(model.m_verticesA[95], 0x40 + 95);
    // The vertex array has to start on a 16-byte boundary, which AllocVertices is also checked for
    // further down.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(model.m_verticesA) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<const u8*>(model.m_indicesA)[5], 0xA5);
    EXPECT_EQ(model.m_verticesB[71], 0x50 + 71);
    EXPECT_EQ(reinterpret_cast<const u8*>(model.m_indicesB)[0], 0xB0);
    EXPECT_EQ(model.m_skinVertices[43], 0x60 + 43);
    EXPECT_EQ(reinterpret_cast<const u8*>(model.m_skinPolys)[11], 0xCB);
}

TEST_F(ModelTest, SkinnedTriangleListTypeSurvivesSaveAndReload)
{
    // Loading maps 38 to 4 and 7 to 5, and saving has to map them back. Writing the member as it
    // stands would make the file comparison fail.
    for (u32 stored : {38u, 7u})
    {
        const std::string fixture = SkinnedFixture(stored);
        PRTModel model;
        ASSERT_TRUE(model.LoadFile(Write("s.rtm", fixture).c_str()));
        EXPECT_EQ(model.m_primitiveType, stored == 38 ? 4u : 5u);
        ASSERT_TRUE(model.Save(Path("s2.rtm").c_str()));
        EXPECT_EQ(Read("s2.rtm"), fixture);
        PRTModel reloaded;
        ASSERT_TRUE(reloaded.LoadFile(Path("s2.rtm").c_str()));
        EXPECT_EQ(reloaded.m_primitiveType, stored == 38 ? 4u : 5u);
    }
}

TEST_F(ModelTest, SkinnedBodyWithoutArrays)
{
    Bytes b;
    // The same thirteen header words as in the skinned fixture, with every count 0. Empty arrays
    // must stay null instead of becoming zero-sized allocations.
    b.U32(RTMODEL_SKINNED).U32(0).U32(0);
    for (int i = 0; i < 10; ++i)
        b.U32(0);
    for (int i = 0; i < 6; ++i)
        b.F32(0);
    b.Str("").U32(0).U32(0);
    PRTModel model;
    ASSERT_TRUE(model.LoadFile(Write("z.rtm", b.s).c_str()));
    EXPECT_EQ(model.m_groups, nullptr);
    EXPECT_EQ(model.m_verticesA, nullptr);
    EXPECT_EQ(model.m_skinVertices, nullptr);
    EXPECT_EQ(model.m_primitiveType, 5u);
}

TEST_F(ModelTest, DamagedFilesAreRefused)
{
    const std::string good = StaticFixture();
    const std::string skinned = SkinnedFixture();
    // The string is taken by value, so each case damages its own copy and the good bytes stay
    // intact for the next one.
    auto patched = [](std::string s, size_t at, u32 v)
    {
        for (int i = 0; i < 4; ++i)
            s[at + i] = static_cast<char>(v >> (8 * i));
        return s;
    };
    // Offsets in the static fixture: name length 4, aux 12, string list 17, entry count 61.
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // The command list's size word sits 4 + 80 = 84 bytes before the end. A count of 3 exceeds the
    // stored capacity of 2. The very large numbers have to be refused before they are used to size
    // an allocation or a read.
    const Case cases[] = {
        {"empty file", ""},
        {"flags only", good.substr(0, 4)},
        {"cut inside the name", good.substr(0, 9)},
        {"cut inside the element", good.substr(0, 60)},
        {"cut inside the command list", good.substr(0, good.size() - 10)},
        {"string longer than its buffer", patched(good, 4, 5000)},
        {"string longer than the file", patched(good, 4, 400)},
        {"collection capacity absurd", patched(good, 17, 0x7FFFFFFF)},
        {"count above capacity", patched(good, 21, 3)},
        {"element entry count absurd", patched(good, 61, 0x10000000)},
        {"command list size beyond file", patched(good, good.size() - 84, 5000)},
        {"skinned: unknown vertex format", patched(skinned, 8, 25)},
        {"skinned: vertex count beyond file", patched(skinned, 16, 1000000)},
        {"skinned: huge skin vertex count", patched(skinned, 44, 0x7FFFFFFF)},
        {"skinned: arrays cut short", skinned.substr(0, skinned.size() - 1)},
    };
    for (const Case& c : cases)
    {
        PRTModel model;
        EXPECT_FALSE(model.LoadFile(Write("bad.rtm", c.bytes).c_str())) << c.what;
        // In several cases the name is read correctly before the damage is reached, yet a refused
        // file must leave the model as it was constructed, with nothing half loaded.
        EXPECT_STREQ(model.m_name.CStr(), "default") << c.what;
        EXPECT_EQ(model.m_elements.Count(), 0u) << c.what;
        EXPECT_EQ(model.m_verticesA, nullptr) << c.what;
        EXPECT_EQ(model.m_commandList.GetFirstOp(), nullptr) << c.what;
    }
}

// The reader's steps as a derived loader runs them, over a bounded memory stream.
bool LoadFromMemory(PRTModel& model, std::string bytes)
{
    PFile stream;
    // The stream reads straight from the by-value string, which has to outlive every load step; it
    // lasts until this function returns.
    if (!stream.OpenMemory(PFile::KIND_MEMORY, PFile::DIRECTION_READ, bytes.data(),
                           static_cast<u32>(bytes.size())))
        return false;
    // The flags come first because IsSkinned depends on them and decides which body follows. The
    // later steps follow the order of the file, and the first failure ends the load.
    if (!model.ReadFlags(&stream))
        return false;
    if (model.IsSkinned())
        return model.LoadSkinned(&stream);
    return model.ReadStaticHeader(&stream) && model.LoadCommandList(&stream);
}

TEST_F(ModelTest, TruncatedFilesInMemoryAreRefused)
{
    for (const std::string& whole : {StaticFixture(), SkinnedFixture()})
    {
        PRTModel complete;
        // The whole file has to load first, or the refusals below would prove nothing about the
        // cuts.
        ASSERT_TRUE(LoadFromMemory(complete, whole));
        // Covers every proper prefix, from no bytes at all to one byte short of the full file.
        for (size_t cut = 0; cut < whole.size(); ++cut)
        {
            PRTModel model;
            EXPECT_FALSE(LoadFromMemory(model, whole.substr(0, cut)))
                << "cut at " << cut << " of " << whole.size();
        }
    }
}

TEST_F(ModelTest, ArraysAndElementCopies)
{
    PRTModel model;
    ASSERT_NE(model.AllocVertices(10, RTVERTEX_WEIGHTED), nullptr);
    EXPECT_EQ(model.m_vertexCountA, 10u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(model.m_verticesA) % 16, 0u);
    ASSERT_NE(model.AllocIndices(30), nullptr);
    EXPECT_EQ(model.m_indexCountA, 30u);
    ASSERT_NE(model.AllocSkinPolys(2), nullptr);
    EXPECT_EQ(model.m_skinPolyCount, 2u);

    // The model still holds the arrays allocated above, so this also loads a file into an object
    // already in use.
    ASSERT_TRUE(model.LoadFile(Write("box.rtm", StaticFixture()).c_str()));
    PArray<PRTModelElement*> copies;
    model.CopyElementsTo(copies);
    ASSERT_EQ(copies.Count(), 1u);
    // Each copy has its own entry array. The caller owns the copies, and DeleteAll frees them
    // without touching the model's elements.
    EXPECT_NE(copies[0]->entries, model.m_elements[0]->entries);
    EXPECT_EQ(copies[0]->entries[7], 7u);
    copies.DeleteAll();
}

TEST_F(ModelTest, DeformationReport)
{
    PRTModel model;
    ASSERT_TRUE(model.LoadFile(Write("s.rtm", SkinnedFixture()).c_str()));
    const f32 position[3] = {1.5f, -2.0f, 0.25f};
    const f32 weights[4] = {0.5f, 0.5f, 0, 0};
    const u8 bones[4] = {1, 2, 3, 4};
    // In the 44-byte skin vertex the position is at 0, the weights at 24 and the four bone bytes
    // at 40. Bytes 12 to 23 keep the fixture's filler, which does not appear in the report.
    std::memcpy(model.m_skinVertices, position, 12);
    std::memcpy(model.m_skinVertices + 24, weights, 16);
    std::memcpy(model.m_skinVertices + 40, bones, 4);
    const u16 poly[6] = {0, 1, 2, 3, 4, 5};
    std::memcpy(model.m_skinPolys, poly, 12);
    ASSERT_TRUE(model.DumpDeformation(Path("d.txt").c_str()));
    const std::string dashes(78, '-');
    const std::string expected =
        dashes + "\n1 Deforming vertices: \n" + dashes + "\n" +
        "v:    0: (   1.500,   -2.000,    0.250) (  1,   2,   3,   4) (0.500000, 0.500000, "
        "0.000000, 0.000000)\n\n\n" +
        dashes + "\n1 Deforming polys \n" + dashes + "\n" +
        "p:    0: (  0,   1,   2) (   3,    4,    5)\n";
    // The text must match to the character: positions have three decimals and weights six, and the
    // first three polygon indices are padded to width 3 but the second three to width 4.
    EXPECT_EQ(Read("d.txt"), expected);
}

} // namespace
