// Culling volumes: outcodes of points against a clip matrix, and an occluder quad's hidden
// region for spheres, boxes and points, with expectations worked out by hand.
#include "prtclipvolume.h"
#include "prtentity.h"
#include "prtimmediatequeue.h"
#include "prtquadvolume.h"

#include <gtest/gtest.h>

namespace
{
TEST(ClipVolume, OutcodesAgainstTheIdentityBox)
{
    const struct
    {
        PVec3 p;
        u32 codes;
    } rows[] = {
        {{2, 0, 0}, CLIP_RIGHT},  {{-5, 0, 0}, CLIP_LEFT},
        {{0, 3, 0}, CLIP_TOP},    {{0, -2, 0}, CLIP_BOTTOM},
        {{0, 0, 1.5f}, CLIP_FAR}, {{0, 0, -3}, CLIP_NEAR},
        {{0, 0, 0}, 0},           {{1, 0, 0}, 0}, // equality is inside
        {{-1, -1, -1}, 0},        {{2, 2, 2}, CLIP_RIGHT | CLIP_TOP | CLIP_FAR},
    };
    PRTClipVolume volume;
    EXPECT_EQ(volume.GetFlags(), 0u);
    for (const auto& row : rows)
    {
        const f32 p[3] = {row.p.x, row.p.y, row.p.z};
        EXPECT_EQ(volume.ClassifyPoint(p), row.codes)
            << row.p.x << " " << row.p.y << " " << row.p.z;
        EXPECT_EQ(volume.GetOutcodes(), row.codes);
    }
}

TEST(ClipVolume, CombinedMatrixAppliesTheGivenOneFirst)
{
    PRTClipVolume volume;
    PMatrix shift;
    shift.SetTranslation(-1.5f, 0, 0);
    volume.SetMatrix(shift);
    PMatrix twice;
    twice.SetScaling(2, 2, 2);
    volume.SetCombined(twice);
    EXPECT_EQ(volume.GetFlags(), 3u);
    // Scaled first: 0.5 -> 1 -> -0.5, inside. Shifted first it would reach -2.
    EXPECT_EQ(volume.ClassifyXYZ(0.5f, 0, 0), 0u);
    EXPECT_EQ(volume.ClassifyXYZ(2.0f, 0, 0), CLIP_RIGHT); // 4 - 1.5

    // A negative w' is taken by its size: the box stays -1..1.
    PMatrix flipped;
    flipped.m[15] = -1.0f;
    PRTClipVolume negative;
    negative.SetMatrix(flipped);
    negative.SetCombined(PMatrix{});
    EXPECT_EQ(negative.ClassifyXYZ(0.5f, 0.5f, 0.5f), 0u);
    EXPECT_EQ(negative.ClassifyXYZ(0, -1.5f, 0), CLIP_BOTTOM);
}

// A 6 x 6 square in the plane z = 0, facing +z, seen from the eye (0, 0, 4). Each edge plane
// passes through the eye and its edge; for edge 0 the normal is (0, -0.8, 0.6) and d = -2.4,
// so on the axis a point at height z has the value 0.6 z - 2.4 on every edge plane.
class Quad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const PVec3 corners[4] = {{-3, -3, 0}, {3, -3, 0}, {3, 3, 0}, {-3, 3, 0}};
        quad.Set({0, 0, 1, 0}, corners);
        ASSERT_EQ(quad.BuildFromEye({0, 0, 4}, {0, 0, -1}), 1u);
    }
    PRTQuadVolume quad;
};

TEST(QuadVolume, SetGivesTheCentreAndTheEdgesWithoutBuilding)
{
    const PVec3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    PRTQuadVolume quad;
    quad.Set({0, 0, 1, 0}, corners);
    EXPECT_FLOAT_EQ(quad.Centre().x, 0.5f);
    EXPECT_FLOAT_EQ(quad.Centre().y, 0.5f);
    EXPECT_FLOAT_EQ(quad.Centre().z, 0.0f);
    const PRTQuadVolume::Edge& last = quad.GetEdge(3);
    EXPECT_EQ(last.start.y, 1.0f);
    EXPECT_EQ(last.end.y, 0.0f);
    EXPECT_EQ(last.direction.y, -1.0f);
    EXPECT_FALSE(quad.IsActive());
    EXPECT_EQ(quad.GetEdge(0).plane.nx, 0.0f);
    EXPECT_EQ(quad.GetEdge(0).plane.ny, 0.0f);
}

TEST_F(Quad, EdgePlanesPassThroughTheEye)
{
    const PPlane& p = quad.GetEdge(0).plane;
    EXPECT_NEAR(p.nx, 0.0f, 1e-6f);
    EXPECT_NEAR(p.ny, -0.8f, 1e-6f);
    EXPECT_NEAR(p.nz, 0.6f, 1e-6f);
    EXPECT_NEAR(p.d, -2.4f, 1e-5f);
    for (u32 i = 0; i < 4; ++i)
        EXPECT_NEAR(quad.GetEdge(i).plane.Distance({0, 0, 4}), 0.0f, 1e-5f) << i;
}

TEST_F(Quad, BuildingNeedsTheEyeInFrontAndAViewAwayFromTheNormal)
{
    const PPlane before = quad.GetEdge(1).plane;
    const struct
    {
        PVec3 eye, view;
        u8 active;
    } rows[] = {
        {{0, 0, -4}, {0, 0, 1}, 0},                  // behind the face
        {{0, 0, 4}, {0, 0, 1}, 0},                   // along the normal
        {{0, 0, 4}, {0.7071068f, 0, 0.7071068f}, 0}, // 45 degrees
        {{0, 0, 0}, {0, 0, -1}, 0},                  // on the face plane
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(quad.BuildFromEye(row.eye, row.view), row.active);
        EXPECT_FALSE(quad.IsActive());
        EXPECT_EQ(quad.GetEdge(1).plane.nx, before.nx) << "edge planes unchanged";
        EXPECT_EQ(quad.GetEdge(1).plane.d, before.d);
    }
    // 46 degrees off the normal (cos 46 = 0.6947) is far enough.
    EXPECT_EQ(quad.BuildFromEye({0, 0, 8}, {0.7193398f, 0, 0.6946584f}), 1u);
}

TEST_F(Quad, SphereTestAgainstTheFivePlanes)
{
    const struct
    {
        PVec3 centre;
        f32 radius;
        i32 result;
    } rows[] = {
        {{0, 0, -2}, 2.0f, 1},   // face value -2 = -r counts as inside; edges -3.6
        {{0, 0, -2}, 2.5f, -1},  // straddles the face
        {{0, 0, 7}, 5.0f, 0},    // in front of the face, whatever the edges say
        {{0, 0, -10}, 8.0f, 1},  // edges -8.4: wholly inside every plane
        {{0, 0, -10}, 9.0f, -1}, // inside the face, straddling the edges
        {{20, 0, -2}, 1.0f, 0},  // beside the quad's shadow: edge 1 gives 12.4
    };
    for (const auto& row : rows)
        EXPECT_EQ(quad.SphereTest(row.centre, row.radius), row.result)
            << row.centre.x << " " << row.centre.z << " r " << row.radius;
}

TEST_F(Quad, BoxTestAndBoxInFront)
{
    const struct
    {
        PVec3 min, max;
        bool hidden, inFront;
    } rows[] = {
        {{-1, -1, -2}, {1, 1, 0}, true, false},    // touching the face from behind
        {{-1, -1, -2}, {1, 1, 0.5f}, false, true}, // through the face
        {{2, -1, -2}, {4, 1, -1}, false, false},   // past edge 1: 3.2 - 0.6 - 2.4 = 0.2
        {{1, -1, -2}, {2, 1, -1}, true, false},    // 1.6 - 0.6 - 2.4 < 0
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(quad.BoxTest(row.min, row.max), row.hidden) << row.min.x << " " << row.max.z;
        EXPECT_EQ(quad.BoxInFront(row.min, row.max), row.inFront) << row.min.x;
    }
}

TEST_F(Quad, PointsOutlineAndTouchingSpheres)
{
    EXPECT_TRUE(quad.PointInside({0, 0, 0}, 0.0f));
    EXPECT_TRUE(quad.PointInside({3, 0, 0}, 0.0001f)) << "on an edge, within the tolerance";
    EXPECT_FALSE(quad.PointInside({3, 0, 0}, 0.0f));
    EXPECT_FALSE(quad.PointInside({4, 0, 0}, 0.0001f));

    PVec3 out;
    EXPECT_FLOAT_EQ(quad.ClosestOutlinePoint({0, 0, 0}, out), 3.0f);
    EXPECT_EQ(out.y, -3.0f) << "equal distances: the first edge wins";
    EXPECT_FLOAT_EQ(quad.ClosestOutlinePoint({5, 1, 0}, out), 2.0f);
    EXPECT_EQ(out.x, 3.0f);
    EXPECT_FLOAT_EQ(out.y, 1.0f);

    const struct
    {
        PVec3 centre;
        f32 radius;
        bool touches;
    } rows[] = {
        {{0, 0, 2}, 2.0f, true},                            // above the inside: the plane distance
        {{0, 0, 2}, 1.9f, false}, {{0, 0, -2}, 2.0f, true}, // either side of the face
        {{5, 0, 1}, 2.3f, true}, // beside: to (3, 0, 0) is sqrt 5 = 2.236
        {{5, 0, 1}, 2.2f, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(quad.SphereTouches(row.centre, row.radius), row.touches)
            << row.centre.x << " " << row.centre.z << " r " << row.radius;
}

TEST_F(Quad, WeightGrowsWithTheCoveredAngle)
{
    // From the centre of the face each edge spans 90 degrees: 1 - cos 90 = 1 per edge.
    EXPECT_NEAR(quad.Weight({0, 0, 0}), 100.0f, 1e-4f);
    // From (0, 0, 1): each corner pair has cos = 1 / 19.
    const f32 f = 18.0f / 19.0f;
    EXPECT_NEAR(quad.Weight({0, 0, 1}), 100.0f * f * f * f * f, 1e-3f);
    EXPECT_LT(quad.Weight({0, 0, 100}), quad.Weight({0, 0, 10}));
}

TEST_F(Quad, DebugDrawQueuesARedFanLiftedByTheNormal)
{
    g_immediateQueue.Clear();
    quad.DebugDraw();
    ASSERT_EQ(g_immediateQueue.Count(), 1u);
    const PRTImmediatePrimitive* fan = g_immediateQueue.Head();
    EXPECT_EQ(fan->type, 5u);
    EXPECT_EQ(fan->primitiveCount, 2u);
    ASSERT_EQ(fan->vertexCount, 4u);
    const f32 expected[4][2] = {{-3, -3}, {3, -3}, {3, 3}, {-3, 3}};
    for (u32 i = 0; i < 4; ++i)
    {
        EXPECT_EQ(fan->vertices[i].colour, 0xFFFF0000u);
        EXPECT_EQ(fan->vertices[i].position[0], expected[i][0]);
        EXPECT_EQ(fan->vertices[i].position[1], expected[i][1]);
        EXPECT_EQ(fan->vertices[i].position[2], 1.0f);
    }
    g_immediateQueue.Clear();
}

TEST_F(Quad, EntitiesBehindTheQuadLoseTheirVisibleBit)
{
    Entity hidden(0, 0), beside(1, 0);
    hidden.SetLocalBounds({-1, -1, -3}, {1, 1, -1});
    beside.SetLocalBounds({2, -1, -3}, {4, 1, -1});
    const PRTQuadVolume* volumes[2] = {nullptr, &quad};
    for (Entity* e : {&hidden, &beside})
    {
        e->Update(0.0f);
        e->SetStateBits(ENTITY_STATE_VISIBLE);
        e->TestOccluders(volumes, 2);
    }
    EXPECT_FALSE(hidden.IsVisible());
    EXPECT_TRUE(beside.IsVisible());
}
} // namespace
