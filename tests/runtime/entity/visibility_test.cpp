// Entity bounds and visibility: world boxes from the transform, boxes against a camera's
// frustum, box and sphere overlap, and plane-set bookkeeping.
#include "prtentity.h"
#include "prtentitycamera.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr f32 kHalfPi = 1.5707963f;

// A camera at the origin looking along +y with z up (90 degrees, far plane at 10,000).
const PFrustum& ForwardFrustum()
{
    // Static because a reference into the camera is returned. The tests share this one camera, and
    // each call places and updates it again.
    static entityCamera camera(0, 0);
    camera.SetNextPosition(0, 0, 0);
    camera.Update(0.0f);
    return camera.GetFrustum();
}

// The bounds go in before Update, as the tests read the world box that the update leaves. The
// entity keeps its default position, so world and local boxes are equal.
std::unique_ptr<Entity> BoxEntity(const PVec3& min, const PVec3& max)
{
    auto e = std::make_unique<Entity>(0, 0);
    e->SetLocalBounds(min, max);
    e->Update(0.0f);
    return e;
}

TEST(EntityVisibility, BoxesAgainstTheViewFrustum)
{
    // At 90 degrees the right side runs along x = y. Between y 9 and 11, a box from x 5 to 15
    // crosses it and counts as visible, while one from 20 to 22 lies wholly outside. The far plane
    // at 10,000 cuts 9990 to 10010 but leaves 10001 to 10002 out.
    const struct
    {
        const char* what;
        PVec3 min, max;
        bool visible;
    } cases[] = {
        {"ahead", {-1, 9, -1}, {1, 11, 1}, true},
        {"around the eye", {-1, -1, -1}, {1, 1, 1}, true},
        {"straddling the right side", {5, 9, -1}, {15, 11, 1}, true},
        {"straddling the far plane", {-1, 9990, -1}, {1, 10010, 1}, true},
        {"behind", {-1, -11, -1}, {1, -9, 1}, false},
        {"right of the view", {20, 9, -1}, {22, 11, 1}, false},
        {"left of the view", {-22, 9, -1}, {-20, 11, 1}, false},
        {"above the view", {-1, 9, 20}, {1, 11, 22}, false},
        {"below the view", {-1, 9, -22}, {1, 11, -20}, false},
        {"beyond the far plane", {-1, 10001, -1}, {1, 10002, 1}, false},
    };
    const PFrustum& frustum = ForwardFrustum();
    ASSERT_EQ(frustum.planeCount, 6u);
    for (const auto& c : cases)
    {
        // A new entity for each row keeps the visible bit of one row from deciding the next.
        auto e = BoxEntity(c.min, c.max);
        // The second argument asks TestPlanes to store its answer in the visible bit, which the
        // following line reads.
        EXPECT_EQ(e->TestPlanes(frustum, true), c.visible) << c.what;
        EXPECT_EQ(e->IsVisible(), c.visible) << c.what;
    }
}

TEST(EntityVisibility, FlagsDecideWhatTheTestMayChange)
{
    const PFrustum& frustum = ForwardFrustum();
    auto behind = BoxEntity({-1, -11, -1}, {1, -9, 1});
    // Set by hand so that a wrongly cleared bit would show up below.
    behind->SetStateBits(ENTITY_STATE_VISIBLE);
    EXPECT_FALSE(behind->TestPlanes(frustum, false));
    EXPECT_TRUE(behind->IsVisible()) << "without the set flag the bit stays";

    behind->SetStateBits(ENTITY_STATE_NEVER_CULLED);
    // Cleared first, so that the bit found afterwards can come only from TestPlanes.
    behind->ClearStateBits(ENTITY_STATE_VISIBLE);
    EXPECT_TRUE(behind->TestPlanes(frustum, true));
    EXPECT_TRUE(behind->IsVisible());

    entityCamera camera(0, 0);
    EXPECT_TRUE(camera.TestPlanes(frustum, true)) << "a camera is never culled";
    EXPECT_TRUE(camera.IsVisible());
}

TEST(EntityBounds, WorldBoxFollowsRotationAndPosition)
{
    Entity e(0, 0);
    // The name is the first token, so the count passed to SetParam is 4 for three values. Rotation
    // is in radians: a quarter turn about z.
    const char* position[] = {"position", "10", "20", "30"};
    const char* rotation[] = {"rotation", "0", "0", "1.5707963"};
    e.SetParam(0, nullptr, 4, position);
    e.SetParam(0, nullptr, 4, rotation);
    e.SetLocalBounds({-1, -2, 0}, {1, 2, 0});
    e.Update(0.0f);
    // The quarter turn swaps the half sizes 1 and 2: x becomes 10 ± 2 and y becomes 20 ± 1. The
    // box is flat in z and stays at 30.
    EXPECT_NEAR(e.WorldMin().x, 8, 1e-5);
    EXPECT_NEAR(e.WorldMax().x, 12, 1e-5);
    EXPECT_NEAR(e.WorldMin().y, 19, 1e-5);
    EXPECT_NEAR(e.WorldMax().y, 21, 1e-5);
    EXPECT_NEAR(e.WorldMin().z, 30, 1e-5);
    EXPECT_NEAR(e.WorldMax().z, 30, 1e-5);

    PRTCullShape shape;
    e.GetCullShape(shape);
    EXPECT_EQ(shape.kind, 0u);
    EXPECT_EQ(shape.position.y, 20);
    // The world minimum comes first in data: index 0 is min x, 8, and index 4 is max y, 21.
    EXPECT_NEAR(shape.data[0], 8, 1e-5);
    EXPECT_NEAR(shape.data[4], 21, 1e-5);

    // World to local undoes the transform: (10, 22, 30) lies 2 along local x.
    PVec3 local;
    // Less the position, the point is (0, 2, 0). Turning back a quarter turn brings +y onto +x,
    // giving (2, 0, 0).
    e.WorldToLocal(local, {10, 22, 30});
    EXPECT_NEAR(local.x, 2, 1e-5);
    EXPECT_NEAR(local.y, 0, 1e-5);
    EXPECT_NEAR(local.z, 0, 1e-5);
}

TEST(EntityBounds, SetTransformLeavesTheFieldsAlone)
{
    Entity e(0, 0);
    e.SetTransform(2, 2, 2, 0, 0, kHalfPi, 5, 6, 7);
    // The quaternion form turns the other way round from BuildMatrix: x goes to -y.
    PVec3 p;
    e.GetMatrix().TransformPoint(p, {1, 0, 0});
    // (1, 0, 0) is scaled to (2, 0, 0), turned to (0, -2, 0) and moved by (5, 6, 7) to (5, 4, 7).
    EXPECT_NEAR(p.x, 5, 1e-5);
    EXPECT_NEAR(p.y, 4, 1e-5);
    EXPECT_NEAR(p.z, 7, 1e-5);
    // Only the matrix was written. Position and scale keep their defaults and the world box is
    // still empty, as no Update ran.
    EXPECT_EQ(e.Position().x, 0);
    EXPECT_EQ(e.Scale().x, 1);
    EXPECT_EQ(e.WorldMax().x, 0);
}

TEST(EntityBounds, BoxAndSphereOverlapCountTouching)
{
    const auto box = BoxEntity({0, 0, 0}, {2, 2, 2});
    const Entity& e = *box;
    // The second box shares just the corner (2, 2, 2) and still overlaps. The last two miss on a
    // single axis, x by 0.1 and z by 0.1.
    const struct
    {
        PVec3 min, max;
        bool overlap;
    } boxes[] = {
        {{1, 1, 1}, {3, 3, 3}, true},       {{2, 2, 2}, {3, 3, 3}, true},
        {{-5, -5, -5}, {5, 5, 5}, true},    {{2.1f, 0, 0}, {3, 1, 1}, false},
        {{0, 0, -3}, {2, 2, -0.1f}, false},
    };
    for (const auto& b : boxes)
        EXPECT_EQ(e.BoundsOverlap(b.min, b.max), b.overlap) << b.min.x << " " << b.min.z;

    // Around x = 3, radius 1 reaches down to 2, the face of the box, while 0.9 stops at 2.1. In
    // the third row the corner is about 1.73 away, more than the radius, so a true distance test
    // would answer false.
    const struct
    {
        f32 radius;
        PVec3 centre;
        bool touches;
    } spheres[] = {
        {1.0f, {3, 1, 1}, true},
        {0.9f, {3, 1, 1}, false},
        {1.0f, {3, 3, 3}, true}, // the sphere's box touches the corner
        {0.5f, {1, 1, 1}, true},
    };
    for (const auto& s : spheres)
        EXPECT_EQ(e.SphereTouchesBounds(s.radius, s.centre), s.touches) << s.radius;
}

TEST(EntityBounds, PlaneSetsAreKeptUpToFour)
{
    PFrustum a, b;
    Entity e(0, 0);
    // The state bit goes along with a count above zero, and an index at or past the count gives
    // null.
    e.SetPlaneSets({2, {&a, &b}});
    EXPECT_EQ(e.GetState() & ENTITY_STATE_PLANE_SETS, static_cast<u32>(ENTITY_STATE_PLANE_SETS));
    EXPECT_EQ(e.GetPlaneSet(1), &b);
    EXPECT_EQ(e.GetPlaneSet(2), nullptr);

    // 9 is cut to 4, so index 3 is the last one that answers.
    e.SetPlaneSets({9, {&a, &b, &a, &b}});
    EXPECT_EQ(e.GetPlaneSet(3), &b);
    EXPECT_EQ(e.GetPlaneSet(4), nullptr) << "a count above four is cut";

    e.SetPlaneSets({});
    EXPECT_EQ(e.GetState() & ENTITY_STATE_PLANE_SETS, 0u);
    EXPECT_EQ(e.GetPlaneSet(0), nullptr);
}
} // namespace
