// The general-vertex writer's layouts and the procedural mesh builders.
#include "prtmesh.h"
#include "prtvertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

// Checks what the vertex writer puts in memory and what the mesh builders record. The writer tests
// fill one vertex of a two-vertex buffer, read it back through Words and compare it with a table
// row per format. Sample gives each attribute its own run of ten, so a misplaced word shows by its
// value which attribute landed there. The builder tests walk a command list with RTCLNext and read
// operation codes, counts and data pointers from the record arguments.
PRTGeneralVertex Sample()
{
    PRTGeneralVertex v{};
    for (int i = 0; i < 3; ++i)
    {
        v.position[i] = 1.0f + i; // 1 2 3
        v.normal[i] = 11.0f + i;  // 11 12 13
        v.basisA[i] = 21.0f + i;  // 21 22 23
        v.basisB[i] = 31.0f + i;  // 31 32 33
    }
    for (int i = 0; i < 4; ++i)
    {
        v.weights[i] = 41.0f + i; // 41..44
        v.bones[i] = 51 + i;      // 51..54
    }
    v.texcoord[0] = 61.0f;
    v.texcoord[1] = 62.0f;
    return v;
}

// Raw vertex bytes read back as 32-bit words, addressed by vertex, stride in bytes and word index.
// Copying with memcpy avoids aliasing and alignment trouble. Neither reader checks its range, so
// the buffer must hold (vertex + 1) * stride bytes.
struct Words
{
    std::vector<u8> bytes;
    u32 U(u32 vertex, u32 stride, u32 word) const
    {
        u32 v;
        std::memcpy(&v, bytes.data() + vertex * stride + 4 * word, 4);
        return v;
    }
    f32 F(u32 vertex, u32 stride, u32 word) const
    {
        f32 v;
        std::memcpy(&v, bytes.data() + vertex * stride + 4 * word, 4);
        return v;
    }
};

TEST(VertexWriter, LayoutsByFormat)
{
    const u32 kColour = 0xC0104080u;
    // Both markers are negative because the sample values are all positive, so a marker cannot be
    // mistaken for expected contents.
    constexpr f32 C = -1.0f; // marks the colour-argument word
    constexpr f32 W = -2.0f; // marks a 155 colour word
    struct Case
    {
        u32 format;
        std::vector<f32> words; // expected contents, word by word
    };
    // Formats 2 and 4 put basisB (31..33) before basisA (21..23). Format 4 also stores the integer
    // bone indices as floats, 51.0 to 54.0.
    const Case cases[] = {
        {0, {1, 2, 3, 11, 12, 13, 61, 62}},
        {1, {1, 2, 3, 41, 42, 43, 44, 11, 12, 13, 61, 62}},
        {2, {1, 2, 3, 11, 12, 13, 31, 32, 33, 21, 22, 23, 61, 62}},
        {4, {1, 2, 3, 41, 42, 43, 44, 51, 52, 53, 54, 11, 12, 13, 31, 32, 33, 21, 22, 23, 61, 62}},
        {5, {1, 2, 3, 1, 61, 62, 1, C, W, W, W, W}},
        {6, {1, 2, 3, 1, 61, 62, 1, 0, W, W, W, W, 11, 12, 13, C}},
        {7, {1, 2, 3, 1, 41, 42, 43, 44, 11, 12, 13, C, 61, 62, 1, 1}},
        {10, {1, 2, 3, 1, 11, 12, 13, C}},
        {11, {61, 62, 1, 1, W, W, W, W}},
        {12, {1, 2, 3, 1, 61, 62, 1, 1, 11, 12, 13, C}},
        {13, {1, 2, 3, 1, W, W, W, W, 11, 12, 13, C}},
        {15, {1, 2, 3, 1, 11, 12, 13, 1}},
    };
    for (const Case& c : cases)
    {
        const u32 stride = RTVertexStride(c.format);
        // Room for two vertices with just the second written: vertex 0 staying zero shows that the
        // index is scaled by the stride of the format.
        Words buffer{std::vector<u8>(2 * stride, 0)};
        PRTVertex::Write(buffer.bytes.data(), c.format, 1, Sample(), kColour);
        for (u32 i = 0; i < stride; ++i)
            ASSERT_EQ(buffer.bytes[i], 0) << "vertex 0 touched, format " << c.format;
        for (size_t w = 0; w < c.words.size(); ++w)
        {
            SCOPED_TRACE(testing::Message() << "format " << c.format << " word " << w);
            // Colour words hold integers, so they are compared as bits; 155 stored as the float
            // 155.0 would fail here.
            if (c.words[w] == C)
                EXPECT_EQ(buffer.U(1, stride, w), kColour);
            else if (c.words[w] == W)
                EXPECT_EQ(buffer.U(1, stride, w), 155u);
            else
                EXPECT_EQ(buffer.F(1, stride, w), c.words[w]);
        }
    }
}

TEST(VertexWriter, UnwrittenFormatsAndColourSetters)
{
    for (u32 format : {3u, 14u, 16u, 19u})
    {
        // With a filler other than zero, even a write of zeros would show.
        std::vector<u8> buffer(64, 0xEE);
        PRTVertex::Write(buffer.data(), format, 0, Sample(), 1);
        EXPECT_EQ(buffer, std::vector<u8>(64, 0xEE)) << format;
    }
    struct Case
    {
        u32 format;
        u32 firstColourWord; // 0: not written
        u32 argumentWord;    // 0: not written
    };
    // Word 0 can stand for "not written" because no row has a target there. Format 5 takes its
    // colours in words 8 to 11 but no argument, although Write puts the colour in its word 7.
    // Format 11 is the reverse: the argument goes to word 7 and SetColor leaves the vertex alone.
    const Case cases[] = {{5, 8, 0},  {6, 8, 15}, {8, 4, 0},  {13, 4, 11}, {0, 0, 0},
                          {7, 0, 11}, {9, 0, 7},  {11, 0, 7}, {12, 0, 11}};
    for (const Case& c : cases)
    {
        const u32 stride = RTVertexStride(c.format);
        Words buffer{std::vector<u8>(2 * stride, 0)};
        PRTVertex::SetColor(buffer.bytes.data(), c.format, 1, 10, 20, 30, 40);
        PRTVertex::SetColorArgument(buffer.bytes.data(), c.format, 1, 0xABCD);
        // Starting from zeros turns each word outside the targets into a check that the setters
        // left it alone.
        std::vector<u32> expected(stride / 4, 0);
        if (c.firstColourWord != 0)
            for (u32 i = 0; i < 4; ++i)
                expected[c.firstColourWord + i] = 10 * (i + 1);
        if (c.argumentWord != 0)
            expected[c.argumentWord] = 0xABCD;
        for (u32 w = 0; w < stride / 4; ++w)
            EXPECT_EQ(buffer.U(1, stride, w), expected[w]) << c.format << " word " << w;
        for (u32 w = 0; w < stride / 4; ++w)
            EXPECT_EQ(buffer.U(0, stride, w), 0u);
    }
}

// Reads three floats from the start of the vertex, so it suits layouts that begin with the
// position.
f32 PositionLength(const u8* vertex)
{
    f32 p[3];
    std::memcpy(p, vertex, 12);
    return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
}

TEST(MeshBuilders, SphereIsIndexedAndOnItsRadius)
{
    std::unique_ptr<PRTMeshList> sphere(PRTMesh::Sphere(RTVERTEX_STATIC, 8, 4, 2.0f));
    ASSERT_NE(sphere, nullptr);
    const RTCLWord* vertices = sphere->GetFirstOp();
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(RTCLArg(vertices, 0), RTCL_OP_VERTEXLIST);
    // 8 by 4 segments give (8 + 1) * (4 + 1) = 45 vertices, and 8 * 4 * 2 = 64 triangles in the
    // next record.
    EXPECT_EQ(RTCLArg(vertices, 4), 45u);
    const RTCLWord* triangles = RTCLNext(vertices);
    ASSERT_NE(triangles, nullptr);
    EXPECT_EQ(RTCLArg(triangles, 0), RTCL_OP_TRILIST_IND);
    EXPECT_EQ(RTCLArg(triangles, 3), 64u);
    const u8* data = RTCLPtr<const u8>(vertices, 2);
    // The step of 32 bytes is written out here and must match the stride of RTVERTEX_STATIC.
    for (u32 i = 0; i < 45; ++i)
        EXPECT_NEAR(PositionLength(data + 32 * i), 2.0f, 1e-5f);
    const u16* indices = RTCLPtr<const u16>(triangles, 2);
    for (u32 i = 0; i < 3 * 64; ++i)
        EXPECT_LT(indices[i], 45);
}

TEST(MeshBuilders, ShapesAndLimits)
{
    std::unique_ptr<PRTMeshList> box(PRTMesh::Box(RTVERTEX_STATIC, 2, 4, 6));
    ASSERT_NE(box, nullptr);
    // Six faces with four vertices of their own make 24, and two triangles a face make 12.
    EXPECT_EQ(RTCLArg(box->GetFirstOp(), 4), 24u);
    EXPECT_EQ(RTCLArg(RTCLNext(box->GetFirstOp()), 3), 12u);

    std::unique_ptr<PRTMeshList> ring(PRTMesh::Ring(RTVERTEX_STATIC, 16, 1, 2));
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(RTCLArg(ring->GetFirstOp(), 0), RTCL_OP_TRISTRIP);
    // A pair of vertices per segment and one more pair to close the strip: 2 * (16 + 1) = 34.
    EXPECT_EQ(RTCLArg(ring->GetFirstOp(), 4), 34u);

    std::unique_ptr<PRTMeshList> plane(PRTMesh::Plane(RTVERTEX_STATIC, 4, 4));
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(RTCLArg(plane->GetFirstOp(), 0), RTCL_OP_TRIFAN);
    EXPECT_EQ(RTCLArg(plane->GetFirstOp(), 4), 3u);

    // The count of 5 decides here: 10 / 5 = 2, where 10 / 4 would give 2.5.
    EXPECT_FLOAT_EQ(PRTMesh::GridCellSize(10.0f, 4, 5), 2.0f);
    std::unique_ptr<PRTMeshList> grid(PRTMesh::Grid(RTVERTEX_STATIC, 2, 3, 1.0f));
    ASSERT_NE(grid, nullptr);
    // A 2 by 3 grid has 3 * 4 = 12 vertices and 2 * 3 * 2 = 12 triangles; the counts agree by
    // chance.
    EXPECT_EQ(RTCLArg(grid->GetFirstOp(), 4), 12u);
    EXPECT_EQ(RTCLArg(RTCLNext(grid->GetFirstOp()), 3), 12u);

    // 1001 * 5 = 5005 vertices would still fit 16-bit indices, so it is the segment count that is
    // refused here.
    EXPECT_EQ(PRTMesh::Sphere(RTVERTEX_STATIC, 1000, 4, 1), nullptr);
    EXPECT_EQ(PRTMesh::Sphere(RTVERTEX_STATIC, 999, 999, 1), nullptr); // beyond 16-bit indices
    EXPECT_EQ(PRTMesh::Grid(RTVERTEX_SPRITE_RU, 2, 2, 1), nullptr);
    EXPECT_EQ(PRTMesh::Box(RTVERTEX_BB_PARTICLE, 1, 1, 1), nullptr);
}

TEST(MeshBuilders, EmitByKind)
{
    const u8 vertices[4 * 32] = {};
    // The indices are passed for each kind, but just the indexed one records an operation for
    // them, after its vertex list.
    const u16 indices[6] = {0, 1, 2, 0, 2, 3};
    const struct
    {
        u32 kind;
        std::vector<u32> ops;
    } cases[] = {{RTMESH_TRILIST, {RTCL_OP_TRILIST}},
                 {RTMESH_TRISTRIP, {RTCL_OP_TRISTRIP}},
                 {RTMESH_TRIFAN, {RTCL_OP_TRIFAN}},
                 {RTMESH_INDEXED, {RTCL_OP_VERTEXLIST, RTCL_OP_TRILIST_IND}},
                 {9, {}}};
    for (const auto& c : cases)
    {
        PRTCList list;
        PRTMesh::Emit(&list, c.kind, vertices, RTVERTEX_STATIC, 4, indices, 6);
        std::vector<u32> ops;
        for (const RTCLWord* r = list.GetFirstOp(); r != nullptr; r = RTCLNext(r))
            ops.push_back(RTCLArg(r, 0));
        EXPECT_EQ(ops, c.ops) << c.kind;
    }
    PRTMesh::SetColor(0x11223344u);
    EXPECT_EQ(PRTMesh::GetColor(), 0x11223344u);
}

} // namespace
