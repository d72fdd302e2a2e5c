// Generated meshes: the skinned .rtm files they become, read back through the engine's reader.
#include "meshbuilder.h"
#include "prtmodel.h"
#include "support/base_tempdir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{
struct V
{
    f32 x, y, z, nx, ny, nz, u, v;
};

const V* Vertices(const PRTModel& model)
{
    return reinterpret_cast<const V*>(model.m_verticesA);
}

u32 Group(const PRTModel& model, u32 g, u32 word)
{
    u32 value;
    std::memcpy(&value, model.m_groups + 12 * g + 4 * word, 4);
    return value;
}

TEST(GeneratedMesh, SavedAsADrawnSkinnedModel)
{
    MeshBuilder mesh;
    mesh.SetMaterial("wood");
    mesh.Box({0, 0, 0}, {2, 3, 4});
    mesh.SetMaterial("metal");
    mesh.Cylinder({10, 0, 0}, 1, 2, 8, false);
    mesh.SetMaterial("wood");
    mesh.Quad({0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5});
    qxtest::TempDir dir;
    const std::string path = dir / "models/thing.rtm";
    ASSERT_TRUE(mesh.Save(path, "/qx/shaders/scene.ash"));

    PRTModel model;
    ASSERT_TRUE(model.Load(path.c_str()));
    EXPECT_EQ(model.m_flags, 0x11u);
    EXPECT_EQ(model.m_primitiveType, 4u) << "stored as 38, a triangle list";
    EXPECT_EQ(model.m_vertexFormatA, 0u);
    EXPECT_EQ(model.m_vertexCountA, 24u + 32u + 4u);
    EXPECT_EQ(model.m_indexCountA, 3u * (12 + 16 + 2));
    EXPECT_EQ(model.m_thirdCount, 0u);
    EXPECT_EQ(model.m_vertexCountB, 0u);
    EXPECT_EQ(model.m_skinVertexCount, 0u);
    EXPECT_STREQ(model.m_shaderSetName.CStr(), "/qx/shaders/scene.ash");
    ASSERT_EQ(model.m_shaderNames.Count(), 2u);
    EXPECT_STREQ(model.m_shaderNames[0].CStr(), "wood");
    EXPECT_STREQ(model.m_shaderNames[1].CStr(), "metal");
    // One group per material, its indices together: the box and the quad, then the side of
    // the cylinder.
    ASSERT_EQ(model.m_groupCount, 2u);
    EXPECT_EQ(Group(model, 0, 0), 0u);
    EXPECT_EQ(Group(model, 0, 1), 0u);
    EXPECT_EQ(Group(model, 0, 2), 14u);
    EXPECT_EQ(Group(model, 1, 0), 1u);
    EXPECT_EQ(Group(model, 1, 1), 42u);
    EXPECT_EQ(Group(model, 1, 2), 16u);
    f32 lo[3], hi[3];
    model.GetMin(lo);
    model.GetMax(hi);
    EXPECT_FLOAT_EQ(lo[0], 0.0f);
    EXPECT_FLOAT_EQ(hi[0], 11.0f);
    EXPECT_FLOAT_EQ(hi[2], 5.0f);
}

// Every triangle's corners go round its stored normal the same way, so that one culling
// mode shows all outer faces; both windings double the triangles.
TEST(GeneratedMesh, WindingFollowsTheNormals)
{
    MeshBuilder mesh;
    mesh.Box({-1, -1, -1}, {1, 2, 3});
    mesh.Cylinder({0, 0, 0}, 2, 1, 6, true);
    PRTModel model;
    ASSERT_TRUE(mesh.Build(model, "s"));
    const V* v = Vertices(model);
    for (u32 t = 0; t < model.m_indexCountA / 3; ++t)
    {
        const V& a = v[model.m_indicesA[3 * t]];
        const V& b = v[model.m_indicesA[3 * t + 1]];
        const V& c = v[model.m_indicesA[3 * t + 2]];
        const f32 e1[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
        const f32 e2[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
        const f32 n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                          e1[0] * e2[1] - e1[1] * e2[0]};
        EXPECT_GT(n[0] * a.nx + n[1] * a.ny + n[2] * a.nz, 0.0f) << "triangle " << t;
    }

    MeshBuilder both;
    both.SetBothWindings(true);
    both.Box({-1, -1, -1}, {1, 1, 1});
    EXPECT_EQ(both.TriangleCount(), 24u);
}

TEST(GeneratedMesh, RoomPointsAreStoredInTheModelsFrame)
{
    // Placed at (100, 0, 0), turned a quarter about z and scaled by 2: the room point
    // (100, 10, 4) is (10, 0, 4) turned back and halved, (5, 0, 2).
    MeshBuilder mesh;
    mesh.SetFrame({100, 0, 0}, 1.5707963f, 2.0f);
    mesh.Quad({100, 10, 4}, {102, 10, 4}, {102, 10, 6}, {100, 10, 6});
    PRTModel model;
    ASSERT_TRUE(mesh.Build(model, "s"));
    const V& corner = Vertices(model)[0];
    EXPECT_NEAR(corner.x, 5.0f, 1e-4f);
    EXPECT_NEAR(corner.y, 0.0f, 1e-4f);
    EXPECT_NEAR(corner.z, 2.0f, 1e-4f);
    // The face looks down -y in the room; in the model, (0, -1, 0) turned back a quarter is
    // (-1, 0, 0).
    EXPECT_NEAR(corner.nx, -1.0f, 1e-4f);
    EXPECT_NEAR(corner.ny, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(corner.u, 0.0f);
    EXPECT_FLOAT_EQ(Vertices(model)[2].v, 1.0f);
}

TEST(GeneratedMesh, EmptyOrOversizedMeshesAreRefused)
{
    PRTModel model;
    EXPECT_FALSE(MeshBuilder().Build(model, "s"));
    MeshBuilder big;
    for (int i = 0; i < 2731; ++i) // 24 vertices a box: 65,544 in all
        big.Box({0, 0, 0}, {1, 1, 1});
    EXPECT_GT(big.VertexCount(), 65535u);
    EXPECT_FALSE(big.Build(model, "s"));
}
} // namespace
