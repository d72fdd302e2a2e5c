// The entity class registry: registration rules, creation by name and the engine's classes.
#include "prtentity.h"
#include "prtentitycamera.h"
#include "prtentityregistry.h"
#include "prtentitystatic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The counters show which factory Create ran, and the ids 1 and 2 given by MakeA and MakeB confirm
// it on the entity itself.
int g_madeA = 0;
int g_madeB = 0;
Entity* MakeA()
{
    ++g_madeA;
    return new Entity(1, 0);
}
Entity* MakeB()
{
    ++g_madeB;
    return new Entity(2, 0);
}

TEST(EntityRegistry, FirstOfferOfANameWinsIgnoringCase)
{
    PRTEntityRegistry r;
    EXPECT_FALSE(r.Register("entityCamera", MakeA)) << "the answer is always false";
    // A repeated name, the same name in other case, a null name and a null factory are all dropped
    // without a sign, so only the count can show it.
    r.Register("entityCamera", MakeB);
    r.Register("ENTITYCAMERA", MakeB);
    r.Register(nullptr, MakeB);
    r.Register("noFactory", nullptr);
    EXPECT_EQ(r.Count(), 1u);

    // The counters are shared by the whole file and other tests run MakeA too, so they are cleared
    // just before the one call being measured.
    g_madeA = g_madeB = 0;
    std::unique_ptr<Entity> e(r.Create("entityCamera"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetId(), 1u);
    EXPECT_EQ(g_madeA, 1);
    EXPECT_EQ(g_madeB, 0);
}

TEST(EntityRegistry, CreateNeedsTheExactName)
{
    PRTEntityRegistry r;
    r.Register("entityStatic", MakeA);
    // Registration treats names that differ only in case as duplicates, but creation does not
    // accept the other spelling.
    EXPECT_EQ(r.Create("entitystatic"), nullptr);
    EXPECT_EQ(r.Create("entityStatic2"), nullptr);
    EXPECT_EQ(r.Create("unknown"), nullptr);
    EXPECT_EQ(r.Create(nullptr), nullptr);
    std::unique_ptr<Entity> e(r.Create("entityStatic"));
    EXPECT_NE(e, nullptr);
}

TEST(EntityRegistry, HoldsAtMost128NamesOf31Characters)
{
    PRTEntityRegistry r;
    // Offers class0 to class128, one more than fits. The last offer is dropped and the earlier
    // ones stay usable.
    for (int i = 0; i < 129; ++i)
        r.Register(("class" + std::to_string(i)).c_str(), MakeA);
    EXPECT_EQ(r.Count(), 128u);
    EXPECT_EQ(r.Create("class128"), nullptr);
    std::unique_ptr<Entity> last(r.Create("class127"));
    EXPECT_NE(last, nullptr);

    // A long name is kept cut to 31 characters; offering it again is a duplicate.
    PRTEntityRegistry cut;
    const std::string name(40, 'n');
    cut.Register(name.c_str(), MakeA);
    cut.Register(name.c_str(), MakeB);
    EXPECT_EQ(cut.Count(), 1u);
    // Create compares the full 40 characters with the 31 that were kept and finds nothing; only
    // the cut name below works.
    EXPECT_EQ(cut.Create(name.c_str()), nullptr);
    std::unique_ptr<Entity> e(cut.Create(std::string(31, 'n').c_str()));
    EXPECT_NE(e, nullptr);
}

TEST(EntityRegistry, EngineClassesAreRegisteredBeforeMain)
{
    PRTEntityRegistry& r = PRTEntityRegistry::Global();
    std::unique_ptr<Entity> c1(r.Create("entityCamera"));
    std::unique_ptr<Entity> c2(r.Create("entityCamera"));
    std::unique_ptr<Entity> s1(r.Create("entityStatic"));
    ASSERT_NE(dynamic_cast<entityCamera*>(c1.get()), nullptr);
    ASSERT_NE(dynamic_cast<entityStatic*>(s1.get()), nullptr);
    // Compared with each other rather than with fixed numbers, since cameras created earlier in
    // the same run also advance the count.
    EXPECT_EQ(c2->GetId(), c1->GetId() + 1) << "each class counts its own ids";
    EXPECT_EQ(c1->GetFlags(),
              static_cast<u32>(ENTITY_FLAG_MODEL | ENTITY_FLAG_PHYSICS | ENTITY_FLAG_CAMERA));
    EXPECT_EQ(s1->GetFlags(),
              static_cast<u32>(ENTITY_FLAG_MODEL | ENTITY_FLAG_PHYSICS | ENTITY_FLAG_STATIC));
    EXPECT_STREQ(c1->GetTypeName(), "entityCamera");

    // The global registry outlives this test, so the check compares with the count found here
    // instead of assuming a number of classes.
    const u32 before = r.Count();
    r.Register("entityCamera", MakeA);
    EXPECT_EQ(r.Count(), before) << "a class offered again by another file is ignored";
}
} // namespace
