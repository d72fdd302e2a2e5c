// The camera entity: its defaults, view matrices in both modes worked out by hand, and a
// frustum and local axes that follow the view.
#include "prtentitycamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
constexpr f32 kHalfPi = 1.5707963f;

// Elements are compared in the flat order of m, and a mismatch does not stop the loop, so one
// failing run lists each wrong element with its index.
void ExpectMatrix(const PMatrix& got, const f32 (&want)[16], const std::string& what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got.m[i], want[i], 1e-4) << what << ", element " << i;
}

void ExpectPoint(const PVec3& got, const PVec3& want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3) << what;
}

// Places the camera through the physics step, as an owner does.
void Place(entityCamera& camera, const PVec3& position, const PVec3& rotation)
{
    // Rotation and next position are only inputs; the Update that follows takes them over and
    // rebuilds the matrix the tests read. Neither UpdateVelocity nor Integrate runs here, so no
    // velocity adds to the given position.
    camera.SetRotation(rotation.x, rotation.y, rotation.z);
    camera.SetNextPosition(position);
    camera.Update(0.0f);
}

// Carries a world point through the camera's matrix. In the result, ahead of the eye is negative
// z, right is positive x and up is positive y, which is how the expected points below are to be
// read.
PVec3 ToView(const entityCamera& camera, const PVec3& p)
{
    PVec3 out;
    camera.GetMatrix().TransformPoint(out, p);
    return out;
}

TEST(CameraEntity, StartsWithItsDefaults)
{
    entityCamera camera(3, 0);
    EXPECT_EQ(camera.GetId(), 3u);
    EXPECT_EQ(camera.GetFieldOfView(), 90.0f);
    EXPECT_EQ(camera.GetNear(), 1.0f);
    EXPECT_EQ(camera.GetFar(), 10000.0f);
    EXPECT_FLOAT_EQ(camera.GetDrag(), 0.9f);
    EXPECT_EQ(camera.GetEllipsoid().y, 10.0f);
    EXPECT_FLOAT_EQ(camera.GetPitchPreset(), -kHalfPi);
    EXPECT_EQ(camera.GetMode(), static_cast<u32>(CAMERA_MODE_EULER));

    camera.SetUpAxis(2);
    EXPECT_FLOAT_EQ(camera.GetPitchPreset(), kHalfPi);
    // The unknown kind comes after 2 rather than first, so the check tells keeping the current
    // preset apart from falling back to the default, which has the opposite sign.
    camera.SetUpAxis(7);
    EXPECT_FLOAT_EQ(camera.GetPitchPreset(), kHalfPi) << "unknown kinds change nothing";
    camera.SetUpAxis(1);
    EXPECT_FLOAT_EQ(camera.GetPitchPreset(), -kHalfPi);
}

TEST(CameraEntity, EulerViewLooksAlongYWithZUp)
{
    entityCamera camera(0, 0);
    Place(camera, {0, -500, 100}, {0, 0, 0});
    // Translation by -position, then the quarter turn about x that puts world z up on screen.
    const f32 view[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, -100, -500, 1};
    ExpectMatrix(camera.GetMatrix(), view, "at rest");
    // With this matrix the result is (x, z - 100, -y - 500). The point (0, 0, 100) therefore gives
    // (0, 0, -500), and (0, -500, 150) below gives (0, 50, 0).
    ExpectPoint(ToView(camera, {0, 0, 100}), {0, 0, -500}, "500 ahead");
    ExpectPoint(ToView(camera, {0, -500, 150}), {0, 50, 0}, "above the eye");

    // Turned a quarter about z the camera looks along -x; world +y is then on its right.
    Place(camera, {0, 0, 0}, {0, 0, kHalfPi});
    // Here x feeds view z, y feeds view x and z feeds view y: (-10, 0, 0) becomes (0, 0, -10) and
    // (0, 10, 0) becomes (10, 0, 0).
    const f32 turned[16] = {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    ExpectMatrix(camera.GetMatrix(), turned, "turned");
    ExpectPoint(ToView(camera, {-10, 0, 0}), {0, 0, -10}, "ahead when turned");
    ExpectPoint(ToView(camera, {0, 10, 0}), {10, 0, 0}, "right when turned");

    // A positive x angle raises the view: (0, cos 0.5, sin 0.5) is straight ahead.
    Place(camera, {0, 0, 0}, {0.5f, 0, 0});
    // The point lies at distance 1 from the eye, since the squares of cos and sin add up to 1, so
    // all of it must end up in view z as -1.
    ExpectPoint(ToView(camera, {0, std::cos(0.5f), std::sin(0.5f)}), {0, 0, -1}, "raised");
}

TEST(CameraEntity, LookAtViewPutsTheTargetAheadAtItsDistance)
{
    entityCamera camera(0, 0);
    // Mode and target are set before Place, whose Update builds the view from them. The rotation
    // passed there is zero, which in Euler mode would look along +y; a view along -x thus proves
    // that the target decides.
    camera.SetMode(CAMERA_MODE_LOOK_AT);
    camera.SetTarget({0, 0, 0});
    Place(camera, {500, 0, 0}, {0, 0, 0});
    const f32 view[16] = {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -500, 1};
    ExpectMatrix(camera.GetMatrix(), view, "from +x");
    ExpectPoint(ToView(camera, {0, 0, 0}), {0, 0, -500}, "the target");
    ExpectPoint(ToView(camera, {0, 100, 0}), {100, 0, -500}, "right of the target");
    // The axes agree with the columns of the matrix above: right is the x column (0, 1, 0), up is
    // the y column (0, 0, 1), and forward is the z column (1, 0, 0) negated.
    ExpectPoint(camera.GetAxisA(), {-1, 0, 0}, "forward");
    ExpectPoint(camera.GetAxisB(), {0, 1, 0}, "right");
    ExpectPoint(camera.GetAxisC(), {0, 0, 1}, "up");
}

TEST(CameraEntity, FrustumAndLocalMovesFollowTheView)
{
    const struct
    {
        const char* what;
        PVec3 rotation;
        u32 upAxis;
        // Centre of a box two units wide that the frustum must accept. It is at least 10 from the
        // eye, well past the near distance of 1.
        PVec3 ahead;
        // Centre of a box that must be rejected: at a right angle to the view, or straight behind
        // it in the last case. A field of view of 90 degrees reaches only 45 to each side.
        PVec3 aside;
    } cases[] = {
        {"at rest", {0, 0, 0}, 1, {0, 10, 0}, {-10, 0, 0}},
        {"turned a quarter about z", {0, 0, kHalfPi}, 1, {-10, 0, 0}, {0, 10, 0}},
        {"turned half about z", {0, 0, 2 * kHalfPi}, 1, {0, -10, 0}, {10, 0, 0}},
        {"raised half a quarter", {kHalfPi / 2, 0, 0}, 1, {0, 10, 10}, {0, 10, -10}},
        {"other up axis", {0, 0, 0}, 2, {0, -10, 0}, {0, 10, 0}},
    };
    for (const auto& c : cases)
    {
        entityCamera camera(0, 0);
        camera.SetUpAxis(c.upAxis);
        Place(camera, {0, 0, 0}, c.rotation);
        EXPECT_LT(ToView(camera, c.ahead).z, 0.0f) << c.what << ": the view sees it";
        std::unique_ptr<Entity> ahead = std::make_unique<Entity>(0, 0);
        // The entity keeps its default position at the origin and its scale of 1, so these local
        // bounds are also its place in the world.
        ahead->SetLocalBounds({c.ahead.x - 1, c.ahead.y - 1, c.ahead.z - 1},
                              {c.ahead.x + 1, c.ahead.y + 1, c.ahead.z + 1});
        ahead->Update(0.0f);
        EXPECT_TRUE(ahead->TestPlanes(camera.GetFrustum(), true)) << c.what;

        std::unique_ptr<Entity> aside = std::make_unique<Entity>(0, 0);
        aside->SetLocalBounds({c.aside.x - 1, c.aside.y - 1, c.aside.z - 1},
                              {c.aside.x + 1, c.aside.y + 1, c.aside.z + 1});
        aside->Update(0.0f);
        EXPECT_FALSE(aside->TestPlanes(camera.GetFrustum(), true)) << c.what;

        // The move comes after the frustum checks because it shifts the camera at once, with no
        // Update before the position is read. One unit forward from the origin must equal the unit
        // vector towards ahead: for (0, 10, 10) that is about (0, 0.707, 0.707).
        camera.MoveLocal(1, 0, 0);
        PVec3 expected = c.ahead;
        expected.Vec3Normalize();
        ExpectPoint(camera.GetPosition(), expected, std::string(c.what) + ": forward move");
    }
}
} // namespace
