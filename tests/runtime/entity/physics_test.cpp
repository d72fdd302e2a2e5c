// Physics entities stepped with fixed time steps: velocities and positions after N steps
// worked out by hand, local axes, contacts and the matrix they are built from.
#include "prtphysicsentity.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr f32 kHalfPi = 1.5707963f;

void ExpectVec(const PVec3& got, const PVec3& want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4) << what;
}

// Sets a field through the text parameters, so the numbers travel as decimal text with six places,
// 0.9 as "0.900000". All three values are always passed; a row such as drag uses the first and
// ignores the rest. The strings live in a local array so that the token pointers stay valid during
// the call.
void Param(PRTPhysicsEntity& e, const char* name, f32 x, f32 y = 0, f32 z = 0)
{
    const std::string values[3] = {std::to_string(x), std::to_string(y), std::to_string(z)};
    const char* tokens[4] = {name, values[0].c_str(), values[1].c_str(), values[2].c_str()};
    e.SetParam(0, nullptr, 4, tokens);
}

// One step as an owner runs it.
void Step(PRTPhysicsEntity& e, f32 dt)
{
    // The order matters: Integrate proposes a position from the velocity just updated, and Update
    // then moves there. With the first two calls swapped, the "falling" case would still be at 0
    // after its first step instead of at -2.5.
    e.UpdateVelocity(dt);
    e.Integrate(dt);
    e.Update(dt);
}

TEST(PhysicsEntity, StepsUnderGravityAndDrag)
{
    const struct
    {
        const char* what;
        PVec3 gravity;
        f32 drag;
        PVec3 velocity;
        f32 dt;
        // After steps 1, 2 and 3.
        f32 speed[3];
        // Each entry adds speed x dt to the one before. For "falling with drag" the speeds are -10
        // x 0.5 = -5, -15 x 0.5 = -7.5 and -17.5 x 0.5 = -8.75, which sum to -5, -12.5 and -21.25.
        f32 position[3];
    } cases[] = {
        // v gains 5 a step; the position takes each new velocity: 2.5, 7.5, 15 down.
        {"falling", {0, 0, -10}, 0, {0, 0, 0}, 0.5f, {-5, -10, -15}, {-2.5f, -7.5f, -15}},
        // 10 - 0.9 x 10 = 1, then 0.1 and 0.01.
        {"drag only", {0, 0, 0}, 0.9f, {0, 0, 10}, 1.0f, {1, 0.1f, 0.01f}, {1, 1.1f, 1.11f}},
        // Gravity is added before drag takes its part: (v - 10) x 0.5.
        {"falling with drag",
         {0, 0, -10},
         0.5f,
         {0, 0, 0},
         1.0f,
         {-5, -7.5f, -8.75f},
         {-5, -12.5f, -21.25f}},
    };
    for (const auto& c : cases)
    {
        PRTPhysicsEntity e(0, 0);
        Param(e, "gravity", c.gravity.x, c.gravity.y, c.gravity.z);
        Param(e, "drag", c.drag);
        Param(e, "velocity", c.velocity.x, c.velocity.y, c.velocity.z);
        for (int n = 0; n < 3; ++n)
        {
            Step(e, c.dt);
            const std::string what = std::string(c.what) + ", step " + std::to_string(n + 1);
            ExpectVec(e.GetVelocity(), {0, 0, c.speed[n]}, what);
            ExpectVec(e.GetPosition(), {0, 0, c.position[n]}, what);
            // Element 14 is the z translation, so this checks that Update rebuilt the matrix from
            // the new position and not from the one before the step.
            EXPECT_NEAR(e.GetMatrix().m[14], c.position[n], 1e-4) << what;
        }
    }
}

TEST(PhysicsEntity, AccelerationsAndTurning)
{
    PRTPhysicsEntity e(0, 0);
    e.SetRotation(0, 0, kHalfPi);
    e.Update(0.0f); // the axes come from the matrix: A = (-1, 0, 0), B = (0, 1, 0)
    ExpectVec(e.GetAxisA(), {-1, 0, 0}, "axis A");
    ExpectVec(e.GetAxisB(), {0, 1, 0}, "axis B");
    ExpectVec(e.GetRotationCopy(), {kHalfPi, 0, 0}, "copy in z, x, y order");

    Param(e, "intAccel", 2, 0, 4); // along A and C
    Param(e, "extAccel", 0, 6, 0); // world space
    Param(e, "rotAccel", 0, 0, 1);
    // Along the axes, 2 x A + 4 x C is (-2, 0, 4); the world part makes it (-2, 6, 4), and half a
    // second of that is (-1, 3, 2). Drag is 0 by default and takes nothing.
    e.UpdateVelocity(0.5f);
    ExpectVec(e.GetVelocity(), {-1, 3, 2}, "velocity after one update");
    ExpectVec(e.GetRotationalVelocity(), {0, 0, 0.5f}, "turning speed");
    e.Integrate(0.5f);
    ExpectVec(e.GetDisplacement(), {-0.5f, 1.5f, 1}, "displacement");
    // Unlike the position, the rotation has already advanced here, by the new turning speed: 0.5 x
    // 0.5 = 0.25.
    EXPECT_NEAR(e.GetRotation().z, kHalfPi + 0.25f, 1e-5);
    EXPECT_EQ(e.GetPosition().x, 0) << "Integrate only proposes the next position";
    e.Update(0.5f);
    ExpectVec(e.GetPosition(), {-0.5f, 1.5f, 1}, "moved");

    // The last Update turned the axes by the extra 0.25, so from here on the expected values are
    // built from the current axes instead of round numbers.
    e.MoveLocal(0, 2, 0);
    e.Move(1, 0, 0);
    e.AddLocalVelocity(1, 0, 0);
    e.AddVelocity(0, 0, -2);
    const PVec3 a = e.GetAxisA();
    ExpectVec(e.GetVelocity(), {-1 + a.x, 3 + a.y, 0}, "added velocities");
    // The x position was -0.5; Move added 1 in world space and MoveLocal added 2 along B.
    EXPECT_NEAR(e.GetPosition().x, 0.5f + 2 * e.GetAxisB().x, 1e-5);
}

TEST(PhysicsEntity, ContactsStopMotionIntoTheSurface)
{
    // The plane y = 3, on which the second case's contact point (1, 3, 0) lies.
    const PPlane wall{0, 1, 0, -3};
    const struct
    {
        const char* what;
        PRTContact contact;
        PVec3 velocity;
    } cases[] = {
        {"floor normal", {0, {1, 2, 0}, {0, 0, 1}, nullptr}, {3, 4, 0}},
        {"plane record", {1, {1, 3, 0}, {0, 0, 1}, &wall}, {3, 0, -5}},
    };
    // Each contact removes the part of (3, 4, -5) that lies along a normal. The first case loses z
    // to the contact's own normal. The second loses y and keeps z = -5, so there the wall's normal
    // is used and not the contact's.
    for (const auto& c : cases)
    {
        PRTPhysicsEntity e(0, 0);
        e.SetVelocity(3, 4, -5);
        // Proposes (3, 4, -5) as the next position. Collide has to come after this to replace the
        // proposal with the contact point, which Update then adopts.
        e.Integrate(1.0f);
        e.Collide(c.contact);
        ExpectVec(e.GetVelocity(), c.velocity, c.what);
        e.Update(1.0f);
        ExpectVec(e.GetPosition(), c.contact.point, c.what);
    }
}

TEST(PhysicsEntity, MatrixUsesScaleXAndZButNotY)
{
    PRTPhysicsEntity e(0, 0);
    e.SetScale(2, 2, 2);
    // The turn of 1 about y must leave no trace: the wanted rows below hold only the scale of 2
    // and the quarter turn about z, with the position as the last row.
    e.SetRotation(0, 1.0f, kHalfPi);
    e.SetNextPosition(5, 6, 7);
    e.Update(0.0f);
    const f32 want[16] = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(e.GetMatrix().m[i], want[i], 1e-5) << i;
    // The axes are taken from the matrix as they stand, so they carry the scale and have length 2
    // instead of 1.
    ExpectVec(e.GetAxisA(), {-2, 0, 0}, "A is row 1");
    ExpectVec(e.GetAxisB(), {0, 2, 0}, "B is row 0");
    ExpectVec(e.GetAxisC(), {0, 0, 2}, "C is row 2");

    // The frustum looks along A with B to the right: (-10, 0, 0) is ahead.
    PFrustum f;
    e.BuildFrustum(90.0f, 1.0f, 100.0f, f);
    EXPECT_EQ(f.planeCount, 6u);
    // The eye is at (5, 6, 7) looking along -x, and a negative distance means the inner side. This
    // point is 20 ahead, the next is 10 behind, and the last is 205 ahead, past the far distance
    // of 100.
    EXPECT_LT(f.planes[0].Distance({-15, 6, 7}), 0.0f);
    EXPECT_GT(f.planes[0].Distance({15, 6, 7}), 0.0f);
    EXPECT_GT(f.planes[1].Distance({-200, 6, 7}), 0.0f) << "beyond the far plane";
}
} // namespace
