// The Direct3D model against hand-made .rtm files: buffers in the pool, the records that draw
// it, the shadow helpers and damaged files refused.
#include <support/render_recording_device.h>

#include "platform/model/skinned_file.h"
#include "pmatrix.h"
#include "prtclcompile.h"
#include "prtclist.h"
#include "prtvertex.h"
#include "support/base_tempdir.h"
#include "system/pdxbufferpool.h"
#include "system/pdxmodel.h"
#include "system/pdxtexture.h"
#include "system/pdxwresourcemanager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using qxtest::RecordingDevice;
using qxtest::Skinned;
using qxtest::Square;

// Gives each test a recording device and a buffer pool published through g_bufferPool, which
// models use to take and return their slots. Models are locals of the tests, so they are destroyed
// before TearDown removes the pool. Tests that need g_textureManager set and clear it themselves.
class Models : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dev = new RecordingDevice();
        PDXSetDevice(dev);
        pool = std::make_unique<PDXBufferPool>(dev);
        g_bufferPool = pool.get();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the pool is destroyed while its device still exists, and the
        // test's own reference to the device is dropped last.
        g_bufferPool = nullptr;
        pool.reset();
        PDXSetDevice(nullptr);
        dev->Release();
    }

    // Each call writes under a new name, m0.rtm, m1.rtm and so on, so a test can hold several
    // files without one replacing another.
    std::string File(const std::string& bytes)
    {
        const std::string name = "m" + std::to_string(files++) + ".rtm";
        EXPECT_TRUE(dir.Write(name, bytes));
        return dir / name;
    }
    // Counts the vertex slots in use, to detect buffers left behind. Counting starts at 1 because
    // slot 0 means no buffer, as in a model without buffer B.
    u32 TakenVertexSlots() const
    {
        u32 n = 0;
        for (u32 s = 1; s < PDXBufferPool::SLOT_COUNT; ++s)
            n += pool->GetVertexBuffer(s) != nullptr ? 1 : 0;
        return n;
    }
    u32 TakenIndexSlots() const
    {
        u32 n = 0;
        for (u32 s = 1; s < PDXBufferPool::SLOT_COUNT; ++s)
            n += pool->GetIndexBuffer(s) != nullptr ? 1 : 0;
        return n;
    }

    qxtest::TempDir dir;
    int files = 0;
    RecordingDevice* dev = nullptr;
    std::unique_ptr<PDXBufferPool> pool;
    PRTCList list{RTCL_MEMORY_PAGED_8K};
};

TEST_F(Models, SkinnedModelGoesIntoPoolBuffersAndDrawsItsGroups)
{
    PDXModel model;
    ASSERT_TRUE(model.LoadFile(File(Square().Write()).c_str()));
    EXPECT_EQ(model.m_primitiveType, 4u);
    ASSERT_NE(model.m_vertexSlotA, 0u);
    ASSERT_NE(model.m_indexSlotA, 0u);
    EXPECT_EQ(model.m_vertexSlotB, 0u);
    EXPECT_STREQ(model.m_shaderSetName.CStr(), "/qx/shaders/scene.ash");
    const auto* v = static_cast<const f32*>(pool->LockVertexBuffer(model.m_vertexSlotA, 0, 0));
    ASSERT_NE(v, nullptr);
    // A vertex is eight floats, so vertex 3 starts at float 24 with its position.
    EXPECT_EQ(v[8 * 3 + 0], 1.0f); // vertex 3 at (1, 1)
    EXPECT_EQ(v[8 * 3 + 1], 1.0f);
    pool->UnlockVertexBuffer(model.m_vertexSlotA);

    model.Draw(&list);
    RTCLWord* r = list.GetFirstOp();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(RTCLArg(r, 0), RTCL_OP_INDEXLIST);
    EXPECT_EQ(RTCLArg(r, 2), model.m_indexSlotA);
    r = RTCLNext(r);
    EXPECT_EQ(RTCLArg(r, 0), RTCL_OP_VERTEXLIST);
    EXPECT_EQ(RTCLArg(r, 2), model.m_vertexSlotA);
    EXPECT_EQ(RTCLArg(r, 3), 0u);
    EXPECT_EQ(RTCLArg(r, 4), 4u);
    r = RTCLNext(r);
    EXPECT_EQ(RTCLArg(r, 0), RTCL_OP_PRIMITIVE_SHADER_GROUP);
    EXPECT_EQ(RTCLArg(r, 2), 4u);
    // The record points at the model's own group table instead of a copy, so the model has to
    // outlive the use of the list.
    EXPECT_EQ(RTCLPtr<const u8>(r, 3), model.m_groups);
    EXPECT_EQ(RTCLArg(r, 4), 1u);
    EXPECT_EQ(RTCLNext(r), nullptr);
}

// DrawGeometry ends in a single PRIMITIVE_OBJECT over the whole index buffer, without shader
// groups. The file's primitive 6 becomes Direct3D's strip type 5, and the triangle count follows
// the type: indices less two for a strip, a third of them for a list, so 300 indices give 100.
TEST_F(Models, PrimitiveTypeAndGeometryCounts)
{
    Skinned strip = Square();
    strip.primitive = 6;
    strip.indicesA = {0, 1, 2, 3};
    strip.groups = {0, 0, 2};
    PDXModel stripModel;
    ASSERT_TRUE(stripModel.LoadFile(File(strip.Write()).c_str()));
    EXPECT_EQ(stripModel.m_primitiveType, 5u);
    stripModel.DrawGeometry(&list);
    RTCLWord* object = list.GetLastOp();
    EXPECT_EQ(RTCLArg(object, 0), RTCL_OP_PRIMITIVE_OBJECT);
    EXPECT_EQ(RTCLArg(object, 2), 5u);
    EXPECT_EQ(RTCLArg(object, 4), 2u); // a strip of 4 indices: 2 triangles

    Skinned many = Square();
    many.indicesA.clear();
    for (int i = 0; i < 300; ++i)
        many.indicesA.push_back(static_cast<u16>(i % 4));
    many.groups = {0, 0, 100};
    PDXModel manyModel;
    ASSERT_TRUE(manyModel.LoadFile(File(many.Write()).c_str()));
    list.Clear();
    manyModel.DrawGeometry(&list);
    object = list.GetLastOp();
    EXPECT_EQ(RTCLArg(object, 2), 4u);
    EXPECT_EQ(RTCLArg(object, 3), 0u);
    EXPECT_EQ(RTCLArg(object, 4), 100u);
    // The low byte of this word is the flag for an indexed draw; the rest of the word is left out
    // of the comparison.
    EXPECT_EQ(RTCLArg(object, 5) & 0xFF, 1u);
}

// Each case spoils one thing in an otherwise valid square, so a refusal can be put down to that
// change. The counts hook rewrites header words without changing the body, which makes the two
// disagree.
TEST_F(Models, DamagedFilesAreRefusedAndLeaveNoBuffers)
{
    struct Case
    {
        const char* name;
        std::function<void(Skinned&)> damage;
        size_t cut = 0; // bytes dropped from the end
    };
    const std::vector<Case> cases = {
        {"short body", [](Skinned&) {}, 5},
        {"vertex count beyond the file",
         [](Skinned& m) { m.counts = [](u32(&w)[12]) { w[3] = 1000; }; }},
        {"group past the indices",
         [](Skinned& m) {
             // Two triangles from index 3 would need indices 3 to 8, more than the square has.
             m.groups = {0, 3, 2};
         }},
        {"index beyond the vertices", [](Skinned& m) { m.indicesA[4] = 4; }},
        {"shadow index beyond buffer B",
         [](Skinned& m)
         {
             m.vertexCountB = 3;
             m.indicesB = {0, 1, 3};
         }},
        {"polygon corner beyond the skin vertices",
         [](Skinned& m)
         {
             // Three skin vertices allow corners 0 to 2, so corner 3 is one too far.
             m.skinVertices = 3;
             m.skinPolys = {0, 1, 3, 0, 0, 0};
         }},
        {"vertex format without a stride", [](Skinned& m) { m.formatA = 7; }},
    };
    for (const Case& c : cases)
    {
        Skinned m = Square();
        c.damage(m);
        std::string bytes = m.Write();
        bytes.resize(bytes.size() - c.cut);
        PDXModel model;
        EXPECT_FALSE(model.LoadFile(File(bytes).c_str())) << c.name;
        // The model is still alive here, so a zero count and free slots show that the failed load
        // cleaned up by itself and did not leave it to the destructor.
        EXPECT_EQ(model.m_vertexCountA, 0u) << c.name;
        EXPECT_EQ(TakenVertexSlots(), 0u) << c.name;
        EXPECT_EQ(TakenIndexSlots(), 0u) << c.name;
    }
    PDXModel missing;
    EXPECT_FALSE(missing.LoadFile((dir / "missing.rtm").c_str()));
}

TEST_F(Models, ShadowVerticesMarkOnlyCornersInsideBufferB)
{
    Skinned m = Square();
    m.vertexCountB = 3;
    m.indicesB = {0, 1, 2};
    // Six words describe a polygon, the first three being its corners, so these are (0, 2, 1) and
    // (1, 2, 7).
    m.skinPolys = {0, 2, 1, 0, 0, 0, 1, 2, 7, 0, 0, 0}; // corner 7 lies outside buffer B
    PDXModel model;
    ASSERT_TRUE(model.LoadFile(File(m.Write()).c_str()));
    ASSERT_NE(model.m_shadowVertices, nullptr);
    // The table holds a pair of polygon number and corner for each polygon corner, in file order.
    // Corner 7 is still listed, although there is no vertex in buffer B to mark for it.
    const u16 want[12] = {0, 0, 0, 2, 0, 1, 1, 1, 1, 2, 1, 7};
    EXPECT_EQ(std::memcmp(model.m_shadowVertices, want, sizeof want), 0);
    const auto* b = static_cast<const u8*>(pool->LockVertexBuffer(model.m_vertexSlotB, 0, 0));
    ASSERT_NE(b, nullptr);
    for (int v = 0; v < 3; ++v)
    {
        f32 flag;
        // Vertices of buffer B are 60 bytes long, and the mark is the float in their last four
        // bytes.
        std::memcpy(&flag, b + 60 * v + 56, 4);
        EXPECT_EQ(flag, 1.0f) << v;
    }
    pool->UnlockVertexBuffer(model.m_vertexSlotB);

    model.DrawShadow(&list, nullptr);
    RTCLWord* vertexList = RTCLNext(list.GetFirstOp());
    EXPECT_EQ(RTCLArg(vertexList, 3), 17u);
    // The shadow draw is an index list, a vertex list in format 17 and then the primitive, whose
    // count is one triangle.
    EXPECT_EQ(RTCLArg(RTCLNext(vertexList), 4), 1u); // three shadow indices
}

TEST_F(Models, SkinningWeighsTheBonesAndGivesPolygonNormals)
{
    Skinned m = Square();
    m.skinVertices = 3;
    m.skinPolys = {0, 1, 2, 0, 0, 0};
    PDXModel model;
    ASSERT_TRUE(model.LoadFile(File(m.Write()).c_str()));
    // Rest positions (0,0,0), (1,0,0), (0,1,0); vertex 0 halfway between bones 0 and 1.
    const f32 rest[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const f32 weights[3][4] = {{0.5f, 0.5f, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
    for (int v = 0; v < 3; ++v)
    {
        // A skin vertex takes 44 bytes: rest position at 0, skinned position at 12, four weights
        // at 24 and four bone numbers at 40. Bytes 42 and 43 may stay as loaded because their
        // weights are zero.
        u8* p = model.m_skinVertices + 44 * v;
        std::memcpy(p, rest[v], 12);
        std::memcpy(p + 24, weights[v], 16);
        p[40] = 0;
        p[41] = 1;
    }
    PMatrix bones[2];
    bones[0].SetTranslation(0, 0, 1);
    bones[1].SetTranslation(2, 0, 1);
    f32 normal[3] = {};
    // Bones are passed as a pointer to the first matrix, with the others following in memory.
    // Vertex 0 becomes 0.5 * (0,0,1) + 0.5 * (2,0,1) = (1,0,1). Its normal must come out as zero,
    // not as the NaN that dividing by a zero length would give.
    model.SkinVertices(bones[0].m, normal);
    f32 skinned[3];
    std::memcpy(skinned, model.m_skinVertices + 12, 12);
    EXPECT_FLOAT_EQ(skinned[0], 1.0f);
    EXPECT_FLOAT_EQ(skinned[2], 1.0f);
    // Corners (1,0,1), (1,0,1), (0,1,1): the first edge is zero, so the normal is too.
    EXPECT_FLOAT_EQ(normal[0], 0.0f);
    EXPECT_FLOAT_EQ(normal[2], 0.0f);

    // With both bones equal, vertex 0 lands on (0,0,1). Skinning starts again from the rest
    // position, so nothing of the first call carries over.
    bones[1].SetTranslation(0, 0, 1);
    model.SkinVertices(bones[0].m, normal);
    // Corners (0,0,1), (1,0,1), (0,1,1): (1,0,0) x (0,1,0) = (0,0,1).
    EXPECT_FLOAT_EQ(normal[2], 1.0f);
}

// A static model: its stored list holds a LOADMAT, a TEXTURE and a VERTEXLIST of 100 static
// vertices, and its element entries name texture reference 7.
std::string StaticModel(const std::string& texture)
{
    std::vector<f32> vertices(100 * 8, 0.25f);
    PRTCListCompiled recorded;
    const PMatrix identity;
    recorded.LoadMat(identity.m, 1);
    recorded.Texture(1, 5, 0);
    recorded.VertexList(vertices.data(), RTVERTEX_STATIC, 100);
    EXPECT_TRUE(recorded.Compile(RTCL_FIXUP_COPY, 16));
    PRTModel model;
    model.m_flags = 0;
    if (!texture.empty())
    {
        model.m_strings.Append(PString(texture.c_str()));
        model.m_u32s.Append(7);
        auto* element = new PRTModelElement;
        // Each entry is nine words with the texture reference in word 7. The first names reference
        // 7, which the string and number tables tie to the given file; the second names 8, which
        // has no string.
        element->entryCount = 2;
        element->entries = new u32[18]();
        element->entries[7] = 7;
        element->entries[9 + 7] = 8;
        model.m_elements.Append(element);
    }
    EXPECT_TRUE(recorded.CopyTo(model.m_commandList));
    qxtest::TempDir dir;
    const std::string path = dir / "static.rtm";
    EXPECT_TRUE(model.Save(path.c_str()));
    // The bytes are read back before the temporary directory goes out of scope, so the caller gets
    // the file's contents and not a path.
    return dir.Read("static.rtm");
}

TEST_F(Models, StaticModelListConvertedIntoPoolBuffers)
{
    PDXWTextureManager textures;
    g_textureManager = &textures;
    {
        // The inner scope destroys the model while the texture manager and the pool are still
        // there, so the slot count after it shows what the destructor returned.
        PDXModel model;
        ASSERT_TRUE(model.LoadFile(File(StaticModel("")).c_str()));
        RTCLWord* r = model.m_commandList.GetFirstOp();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(RTCLArg(r, 0), RTCL_OP_VERTEXLIST);
        EXPECT_EQ(RTCLNext(r), nullptr) << "TEXTURE and LOADMAT are dropped";
        const u32 slot = RTCLArg(r, 2);
        ASSERT_NE(slot, 0u);
        EXPECT_EQ(RTCLArg(r, 3), RTVERTEX_STATIC);
        EXPECT_EQ(RTCLArg(r, 4), 100u);
        D3DVERTEXBUFFER_DESC desc{};
        ASSERT_EQ(pool->GetVertexBuffer(slot)->GetDesc(&desc), D3D_OK);
        // 100 vertices of eight 4-byte floats make 3200 bytes.
        EXPECT_EQ(desc.Size, 3200u);

        // Recorded behind an ADDLIST, which draws nothing.
        model.Draw(&list);
        EXPECT_EQ(RTCLArg(list.GetFirstOp(), 0), RTCL_OP_ADDLIST);
    }
    EXPECT_EQ(TakenVertexSlots(), 0u) << "the converted buffer goes back with the model";
    g_textureManager = nullptr;
}

TEST_F(Models, StaticModelTexturesReplaceTheirReferences)
{
    PDXWTextureManager textures;
    g_textureManager = &textures;
    // The texture exists but can't be decoded. That must not fail the model, which loads with
    // handle 0 in place of the reference.
    ASSERT_TRUE(dir.Write("wood.rtt", "not a texture"));
    PDXModel model;
    ASSERT_TRUE(model.LoadFile(File(StaticModel(dir / "wood.rtt")).c_str()));
    ASSERT_EQ(model.m_elements.Count(), 1u);
    // The file does not load: handle 0 replaces reference 7; reference 8 stays.
    EXPECT_EQ(model.m_elements[0]->entries[7], 0u);
    EXPECT_EQ(model.m_elements[0]->entries[9 + 7], 8u);
    g_textureManager = nullptr;
}

// Index 9 is out of range for four vertices, so the first file yields handle 0 and holds no slots.
// The good file takes one vertex slot, which its single Release gives back along with the index
// slot. The cast checks that the manager built the model through the factory it was given.
TEST_F(Models, ModelManagerMakesDirect3DModels)
{
    PDXWModelManager manager(PDXCreateModel);
    const std::string good = File(Square().Write());
    Skinned broken = Square();
    broken.indicesA[0] = 9;
    const std::string bad = File(broken.Write());
    EXPECT_EQ(manager.LoadByName(bad.c_str()), 0u);
    EXPECT_EQ(TakenVertexSlots(), 0u);
    const u32 handle = manager.LoadByName(good.c_str());
    ASSERT_EQ(handle, 2u);
    EXPECT_NE(dynamic_cast<PDXModel*>(manager.Get(handle)), nullptr);
    EXPECT_EQ(TakenVertexSlots(), 1u);
    manager.Release(handle);
    EXPECT_EQ(TakenVertexSlots(), 0u);
    EXPECT_EQ(TakenIndexSlots(), 0u);
}
} // namespace
