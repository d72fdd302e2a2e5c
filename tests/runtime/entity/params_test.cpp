// Named parameters from text: each class's rows, the lookup through the base classes, and
// rows given too few values.
#include "entity_fakes.h"
#include "prtentity.h"
#include "prtphysicsentity.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Splits a parameter line at blanks, as the entity script hands it over.
struct Tokens
{
    // The pointers are collected in a second loop, once words is complete: adding to words can
    // move the strings and leave earlier c_str results dangling. A copy of this object would still
    // point into the original's strings.
    explicit Tokens(const std::string& text)
    {
        std::istringstream in(text);
        for (std::string t; in >> t;)
            words.push_back(t);
        for (const std::string& w : words)
            pointers.push_back(w.c_str());
    }
    bool Apply(Entity& e, u32 flags = 0)
    {
        // The count includes the parameter's name as the first token, so "position 1 2 3" is
        // passed as 4. The result tells whether a row matched, not whether its values were taken.
        return e.SetParam(flags, nullptr, static_cast<u32>(pointers.size()), pointers.data());
    }
    std::vector<std::string> words;
    std::vector<const char*> pointers;
};

using Field = std::function<PVec3(const PRTPhysicsEntity&)>;

void ExpectVec(const PVec3& got, const PVec3& want, const std::string& what)
{
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
    EXPECT_FLOAT_EQ(got.z, want.z) << what;
}

TEST(EntityParams, TextsSetTheirFieldsThroughEveryClassTable)
{
    const Field position = [](const PRTPhysicsEntity& e) { return e.Position(); };
    // A single number is wrapped as the x of a vector, so that scalar and vector parameters share
    // one table and one comparison.
    const Field drag = [](const PRTPhysicsEntity& e) { return PVec3{e.GetDrag(), 0, 0}; };
    const struct
    {
        const char* text;
        Field field;
        PVec3 expected;
    } cases[] = {
        {"position 1 2 3", position, {1, 2, 3}},
        {"Position -1.5 2.25 1e2", position, {-1.5f, 2.25f, 100}},
        {"position 1", position, {0, 0, 0}}, // matched, but too few values
        {"position 1 2", position, {0, 0, 0}},
        {"ROTATION 0.5 -1 2",
         [](const PRTPhysicsEntity& e) { return e.Rotation(); },
         {0.5f, -1, 2}},
        {"scale 2 3 4", [](const PRTPhysicsEntity& e) { return e.Scale(); }, {2, 3, 4}},
        {"scale", [](const PRTPhysicsEntity& e) { return e.Scale(); }, {1, 1, 1}},
        {"boundsMin -1 -2 -3",
         [](const PRTPhysicsEntity& e) { return e.LocalMin(); },
         {-1, -2, -3}},
        {"boundsmax 1 2 3", [](const PRTPhysicsEntity& e) { return e.LocalMax(); }, {1, 2, 3}},
        {"velocity 1 2 3", [](const PRTPhysicsEntity& e) { return e.GetVelocity(); }, {1, 2, 3}},
        {"intAccel 4 5 6",
         [](const PRTPhysicsEntity& e) { return e.GetInternalAcceleration(); },
         {4, 5, 6}},
        {"extaccel 7 8 9",
         [](const PRTPhysicsEntity& e) { return e.GetExternalAcceleration(); },
         {7, 8, 9}},
        {"rotVelocity 0.1 0.2 0.3",
         [](const PRTPhysicsEntity& e) { return e.GetRotationalVelocity(); },
         {0.1f, 0.2f, 0.3f}},
        {"rotAccel 1 0 -1",
         [](const PRTPhysicsEntity& e) { return e.GetRotationalAcceleration(); },
         {1, 0, -1}},
        {"ellipsoid 10 20 30",
         [](const PRTPhysicsEntity& e) { return e.GetEllipsoid(); },
         {10, 20, 30}},
        {"ellipsoid 10 20", [](const PRTPhysicsEntity& e) { return e.GetEllipsoid(); }, {1, 1, 1}},
        {"posOffset 0 0 5",
         [](const PRTPhysicsEntity& e) { return e.GetPositionOffset(); },
         {0, 0, 5}},
        {"gravity 0 0 -10", [](const PRTPhysicsEntity& e) { return e.GetGravity(); }, {0, 0, -10}},
        {"drag 0.25", drag, {0.25f, 0, 0}},
        {"DRAG", drag, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        // Each row gets a fresh entity, because rows with too few values are checked against the
        // defaults: 0 for position and drag, 1 for each part of scale and ellipsoid. Values left
        // from an earlier row would hide a partial write.
        PRTPhysicsEntity e(0, 0);
        Tokens t(c.text);
        // Rows with too few values must return true as well. The mixed spellings, such as
        // "ROTATION" and "boundsmax", show that names match regardless of case.
        EXPECT_TRUE(t.Apply(e)) << c.text;
        ExpectVec(c.field(e), c.expected, c.text);
    }
}

TEST(EntityParams, UnknownNamesAndForeignRowsAreNotMatched)
{
    PRTPhysicsEntity physics(0, 0);
    // One letter too many here and a mere beginning below: a row matches on its whole name only.
    EXPECT_FALSE(Tokens("positions 1 2 3").Apply(physics));
    EXPECT_FALSE(Tokens("pos 1 2 3").Apply(physics));
    // With no tokens there is not even a name to look at, so the call has to answer false without
    // reading the null array.
    EXPECT_FALSE(physics.SetParam(0, nullptr, 0, nullptr));
    ExpectVec(physics.Position(), {0, 0, 0}, "untouched");

    // The base class knows only its own six rows.
    Entity base(0, 0);
    // The physics entity accepts this same name, so the refusal shows that lookup goes from a
    // class to its bases and not the other way.
    EXPECT_FALSE(Tokens("drag 0.5").Apply(base));
    EXPECT_FALSE(Tokens("model box.rtm").Apply(base));
    // This row needs no value: the name alone matches and sets the state checked below.
    EXPECT_TRUE(Tokens("skybox").Apply(base));
    EXPECT_EQ(base.GetState(), static_cast<u32>(ENTITY_STATE_SKYBOX));
}

TEST(EntityParams, ModelRowsLoadOrRefreshTheBounds)
{
    // Declared before the entity so that it is destroyed after it; the manager's destructor
    // deletes models that are still loaded.
    enttest::FakeModelManager models;
    enttest::FakeModel& box = models.Offer("box.rtm");
    const f32 min[3] = {-1, -2, -3};
    const f32 max[3] = {4, 5, 6};
    // The bounds must be set before the load below, since LoadByName copies them from the offer at
    // that moment.
    box.SetBounds(min, max);

    PRTPhysicsEntity e(0, 0);
    EXPECT_TRUE(Tokens("model").Apply(e)) << "too few values still matches";
    EXPECT_EQ(e.GetModel(), nullptr);
    // The capital letter is in the row's name only. The model's name has to match the offer
    // exactly, because the fake manager compares it with case.
    EXPECT_TRUE(Tokens("Model box.rtm").Apply(e));
    ASSERT_NE(e.GetModel(), nullptr);
    ExpectVec(e.LocalMin(), {-1, -2, -3}, "bounds from the model");

    // With flags bit 0 the row only takes the model's bounds again.
    EXPECT_TRUE(Tokens("boundsMin 0 0 0").Apply(e));
    // The minimum was just overwritten with zeros, so only a real refresh can bring back (-1, -2,
    // -3).
    const u32 handle = e.GetModelHandle();
    // No model of this name was offered, so a load would fail and leave the handle alone too. The
    // restored minimum is what proves that bit 0 took the other path; the maximum was never
    // changed and has to stay as it is.
    EXPECT_TRUE(Tokens("model other.rtm").Apply(e, 1));
    EXPECT_EQ(e.GetModelHandle(), handle);
    ExpectVec(e.LocalMin(), {-1, -2, -3}, "refreshed");
    ExpectVec(e.LocalMax(), {4, 5, 6}, "refreshed");

    // The same kind of row without the flag does try to load. The manager answers 0, and the
    // entity must keep its old handle instead of storing that.
    EXPECT_TRUE(Tokens("model missing.rtm").Apply(e)) << "a failed load still matched";
    EXPECT_EQ(e.GetModelHandle(), handle) << "the loaded model stays";
}
} // namespace
