// Light entities: parameters and their limits, sphere culling against planes and occluder
// quads, cull shapes by type, the spot rotation and the spot frustum's axes.
#include "pfrustum.h"
#include "prtlight.h"
#include "prtquadvolume.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace
{
// The values are compared exactly, which works because the callers use small whole numbers that
// floats hold without rounding.
void ExpectData(const PRTCullShape& shape, const f32 (&expected)[6])
{
    for (u32 i = 0; i < 6; ++i)
        EXPECT_EQ(shape.data[i], expected[i]) << "kind " << shape.kind << " data " << i;
}

// Builds one parameter row, the name first and its values after it, and passes the count with the
// name included. The pointer array is gone once this returns, so the tokens can only be relied on
// during the SetParam call.
bool Param(PRTLight& light, std::initializer_list<const char*> tokens)
{
    const std::vector<const char*> t(tokens);
    return light.SetParam(0, nullptr, static_cast<u32>(t.size()), t.data());
}

TEST(Light, ResetValues)
{
    PRTLight light(3, 0);
    EXPECT_EQ(light.GetFlags(), static_cast<u32>(ENTITY_FLAG_LIGHT));
    // These rows move fields away from their defaults, so that the checks after Reset show it
    // restoring them. The shadow row changes two things at once, the shadow itself and its range,
    // and both have to come back.
    Param(light, {"radius", "5"});
    Param(light, {"shadow", "20"});
    Param(light, {"lightType", "spot"});
    Param(light, {"color", "0", "0", "0"});
    light.SetFlag(7);
    light.Reset();
    EXPECT_EQ(light.GetLightType(), static_cast<u32>(LIGHT_POINT));
    EXPECT_FALSE(light.HasShadow());
    EXPECT_EQ(light.GetShadowRange(), 1000.0f);
    EXPECT_EQ(light.GetRadius(), 0.0f);
    EXPECT_EQ(light.GetSpotAngle(), 90.0f);
    EXPECT_EQ(light.GetSpotRotation(), 0.0f);
    EXPECT_EQ(light.GetColour().x, 1.0f);
    EXPECT_EQ(light.GetColour().z, 1.0f);
    EXPECT_EQ(light.GetDirection().z, 1.0f);
    EXPECT_EQ(light.GetFlag(), 0u);
}

TEST(Light, SpotAngleAndRotationLimits)
{
    // Angles are clamped to 0..180 degrees. Rotations are in radians and shifted by one turn: -1 +
    // 6.283185 = 5.283185 and 7 - 6.283185 = 0.716815, while 20 becomes 13.716815 and is still
    // more than a turn. The upper-case row shows that names match without regard to case.
    const struct
    {
        const char* name;
        const char* value;
        f32 expected;
    } rows[] = {
        {"spotAngle", "-5", 0.0f},        {"spotAngle", "200", 180.0f},
        {"SPOTANGLE", "45", 45.0f},       {"spotRotation", "-1", 5.283185f},
        {"spotRotation", "7", 0.716815f}, {"spotRotation", "20", 13.716815f}, // one wrap only
        {"spotRotation", "3", 3.0f},
    };
    for (const auto& row : rows)
    {
        PRTLight light(0, 0);
        EXPECT_TRUE(Param(light, {row.name, row.value}));
        // The fifth letter tells the two names apart, A in the angle rows and R in the rotation
        // rows. Only one case of A would send the SPOTANGLE row or the spotAngle rows to the wrong
        // getter.
        const bool angle = row.name[4] == 'A' || row.name[4] == 'a';
        EXPECT_NEAR(angle ? light.GetSpotAngle() : light.GetSpotRotation(), row.expected, 1e-5f)
            << row.name << " " << row.value;
    }
}

TEST(Light, TypeShadowAndValues)
{
    PRTLight light(0, 0);
    EXPECT_TRUE(Param(light, {"lightType", "SPOT"}));
    EXPECT_EQ(light.GetLightType(), static_cast<u32>(LIGHT_SPOT));
    // The result says that the name was recognised, not that the value was usable, so an unknown
    // type still returns true and leaves the light as it was.
    EXPECT_TRUE(Param(light, {"lighttype", "laser"}));
    EXPECT_EQ(light.GetLightType(), static_cast<u32>(LIGHT_SPOT)) << "not a keyword: unchanged";
    EXPECT_TRUE(Param(light, {"lightType", "Mapped"}));
    EXPECT_EQ(light.GetLightType(), static_cast<u32>(LIGHT_MAPPED));

    // Without a number the row turns the shadow on and the range stays at 1000; a number replaces
    // the range.
    EXPECT_TRUE(Param(light, {"shadow"}));
    EXPECT_TRUE(light.HasShadow());
    EXPECT_EQ(light.GetShadowRange(), 1000.0f);
    EXPECT_TRUE(Param(light, {"shadow", "250"}));
    EXPECT_EQ(light.GetShadowRange(), 250.0f);

    EXPECT_TRUE(Param(light, {"color", "0.5", "0.25", "1"}));
    EXPECT_EQ(light.GetColour().y, 0.25f);
    EXPECT_TRUE(Param(light, {"direction", "1", "0", "0"}));
    EXPECT_EQ(light.GetDirection().x, 1.0f);
    EXPECT_TRUE(Param(light, {"spotRotVel", "0.5"}));
    EXPECT_EQ(light.GetSpotRotationSpeed(), 0.5f);
    EXPECT_TRUE(Param(light, {"radius", "12"}));
    EXPECT_TRUE(Param(light, {"radius"})) << "a row without its value still matches";
    EXPECT_EQ(light.GetRadius(), 12.0f);
    EXPECT_TRUE(Param(light, {"position", "1", "2", "3"})) << "the entity's rows follow";
    EXPECT_EQ(light.Position().y, 2.0f);
    // A name that neither the light nor the entity knows is the one case here that returns false.
    EXPECT_FALSE(Param(light, {"intensity", "2"}));
}

TEST(Light, SphereAgainstPlanes)
{
    PFrustum planes;
    planes.planeCount = 1;
    // The positive side of the plane is outside, so a sphere is hidden once its s is greater than
    // its radius: 10 against 10 still touches and is visible, 10.5 against 10 is not.
    planes.planes[0] = {0, 0, 1, 0}; // s = z
    const struct
    {
        const char* type;
        const char* z;
        const char* radius;
        bool visible;
    } rows[] = {
        {"point", "10", "10", true}, // s = radius
        {"point", "10.5", "10", false},       {"spot", "10.5", "20", true},
        {"directional", "10.5", "20", false}, // the box test ignores the radius
        {"directional", "-1", "0", true},
    };
    for (const auto& row : rows)
    {
        PRTLight light(0, 0);
        Param(light, {"lightType", row.type});
        Param(light, {"position", "0", "0", row.z});
        Param(light, {"radius", row.radius});
        light.Update(0.0f);
        // Rows expected to be hidden start with the visible bit set, so TestPlanes has to clear it
        // for the row to pass. Otherwise a light that began hidden would pass without being
        // tested.
        if (!row.visible)
            light.SetStateBits(ENTITY_STATE_VISIBLE);
        EXPECT_EQ(light.TestPlanes(planes, true), row.visible) << row.type << " z " << row.z;
        EXPECT_EQ(light.IsVisible(), row.visible);
    }

    // At z = 100 with no radius given, the sphere test would hide this light; the never-culled bit
    // overrides that.
    PRTLight never(0, 0);
    Param(never, {"position", "0", "0", "100"});
    never.SetStateBits(ENTITY_STATE_NEVER_CULLED);
    EXPECT_TRUE(never.TestPlanes(planes, true));
    EXPECT_TRUE(never.IsVisible());
}

TEST(Light, OccludersHideOnlyWholeSpheres)
{
    // The square of side 6 at z = 0 seen from (0, 0, 4): on the axis the edge planes give
    // 0.6 z - 2.4.
    const PVec3 corners[4] = {{-3, -3, 0}, {3, -3, 0}, {3, 3, 0}, {-3, 3, 0}};
    PRTQuadVolume quad;
    quad.Set({0, 0, 1, 0}, corners);
    // The eye is on the side the quad's normal points to, looking at it. The rows below mean
    // nothing without a built volume, so a failure stops the test.
    ASSERT_EQ(quad.BuildFromEye({0, 0, 4}, {0, 0, -1}), 1u);
    // The null slot is counted in the 2 passed below, so TestOccluders has to step over empty
    // entries.
    const PRTQuadVolume* volumes[2] = {&quad, nullptr};
    // At z = -2 the edge planes give 0.6 x -2 - 2.4 = -3.6, deep enough for both radii, so the
    // quad's own plane decides: the centre is 2 behind it, radius 2 just fits and 2.5 sticks out
    // in front. At z = 5 the edge value is +0.6, outside the volume.
    const struct
    {
        const char* z;
        const char* radius;
        bool visible;
    } rows[] = {{"-2", "2", false}, {"-2", "2.5", true}, {"5", "1", true}};
    for (const auto& row : rows)
    {
        PRTLight light(0, 0);
        Param(light, {"position", "0", "0", row.z});
        Param(light, {"radius", row.radius});
        // The light must start visible, otherwise the hidden row would pass even if the occluder
        // test did nothing.
        light.SetStateBits(ENTITY_STATE_VISIBLE);
        light.TestOccluders(volumes, 2);
        EXPECT_EQ(light.IsVisible(), row.visible) << row.z << " r " << row.radius;
    }
}

TEST(Light, CullShapeByType)
{
    PRTLight light(0, 0);
    Param(light, {"position", "1", "2", "3"});
    Param(light, {"radius", "7"});
    Param(light, {"spotAngle", "30"});
    Param(light, {"direction", "0", "1", "0"});
    Param(light, {"boundsMin", "-1", "-1", "-1"});
    Param(light, {"boundsMax", "1", "1", "1"});
    light.Update(0.0f);

    PRTCullShape shape;
    light.GetCullShape(shape);
    EXPECT_EQ(shape.kind, static_cast<u32>(CULL_SHAPE_SPHERE));
    EXPECT_EQ(shape.position.z, 3.0f);
    // A sphere repeats its radius in the first three slots and leaves the rest 0.
    ExpectData(shape, {7, 7, 7, 0, 0, 0});

    // The type changes without another Update, so GetCullShape has to choose the shape from the
    // type at the time of the call.
    Param(light, {"lightType", "spot"});
    light.GetCullShape(shape);
    EXPECT_EQ(shape.kind, static_cast<u32>(CULL_SHAPE_CONE));
    // A cone holds the direction, then the radius 7, then the spot angle in degrees.
    ExpectData(shape, {0, 1, 0, 7, 30, 0});

    Param(light, {"lightType", "directional"});
    light.GetCullShape(shape);
    EXPECT_EQ(shape.kind, static_cast<u32>(CULL_SHAPE_BOX));
    // A box holds its minimum corner, then its maximum, both moved by the position: (1, 2, 3) - 1
    // = (0, 1, 2) and (1, 2, 3) + 1 = (2, 3, 4).
    ExpectData(shape, {0, 1, 2, 2, 3, 4});
}

TEST(Light, OnlySpotLightsTurn)
{
    PRTLight spot(0, 0), point(1, 0);
    Param(spot, {"lightType", "spot"});
    for (PRTLight* light : {&spot, &point})
    {
        Param(*light, {"spotRotVel", "1"});
        // At a speed of 1 the steps add up to 10 radians, more than one turn, so a wrap in Update
        // would show. The point light accepts the speed too but stays at 0.
        for (f32 step : {2.5f, 4.0f, 3.5f})
            light->Update(step);
    }
    EXPECT_FLOAT_EQ(spot.GetSpotRotation(), 10.0f) << "not wrapped";
    EXPECT_EQ(point.GetSpotRotation(), 0.0f);
}

TEST(Light, SpotFrustumAxesFromTheXAndZRotations)
{
    const f32 half = 1.5707964f;
    // Unrotated, the light looks along -z. A quarter turn about x takes -z to +y and +y to +z; a
    // quarter turn about z leaves forward alone and takes +y to -x and +x to +y.
    const struct
    {
        PVec3 rotation;
        PVec3 forward, right, up;
    } rows[] = {
        {{0, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        {{half, 0.7f, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, // y is not used
        {{0, 0, half}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& row : rows)
    {
        PRTLight light(0, 0);
        Param(light, {"position", "5", "6", "7"});
        Param(light, {"radius", "2"});
        Param(light, {"spotAngle", "60"});
        // The strings need names because Param receives pointers into them. to_string keeps six
        // decimals, so 1.5707964 arrives as 1.570796, an error well inside the tolerances below.
        const std::string x = std::to_string(row.rotation.x), y = std::to_string(row.rotation.y),
                          z = std::to_string(row.rotation.z);
        Param(light, {"rotation", x.c_str(), y.c_str(), z.c_str()});
        PFrustum got, want;
        light.GetSpotFrustum(got);
        // The expected frustum uses the angle, radius and position given to the light above, so
        // only the axes differ from row to row.
        PFrustum::Build(60.0f, 2.0f, 1.0f, row.forward, row.right, row.up, {5, 6, 7}, want);
        ASSERT_EQ(got.planeCount, want.planeCount);
        for (u32 i = 0; i < want.planeCount; ++i)
        {
            EXPECT_NEAR(got.planes[i].nx, want.planes[i].nx, 1e-5f) << i;
            EXPECT_NEAR(got.planes[i].ny, want.planes[i].ny, 1e-5f) << i;
            EXPECT_NEAR(got.planes[i].nz, want.planes[i].nz, 1e-5f) << i;
            // The distance gets a looser tolerance than the normal, because a small error in the
            // normal is multiplied by the position (5, 6, 7).
            EXPECT_NEAR(got.planes[i].d, want.planes[i].d, 1e-4f) << i;
        }
    }
}
} // namespace
