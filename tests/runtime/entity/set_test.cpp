// Named entity sets: membership by name, message passing in list order, and removal, also
// from inside a broadcast.
#include "prtentity.h"
#include "prtentityset.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Writes its name into the log on every message and then runs the reaction, if any.
class Listener : public Entity
{
public:
    // SetName gives the listener the name that the set files it under. The log is held by
    // reference, so the tests declare it before the listeners and it outlives them.
    Listener(const char* name, std::vector<std::string>& log) : Entity(0, 0), m_log(log)
    {
        SetName(name);
    }
    void HandleMessage(const void* message) override
    {
        // The set passes an untyped pointer, so each message sent in these tests has to be a C
        // string. Logging comes before the reaction, which is why a member that removes itself
        // still leaves its entry.
        m_log.push_back(std::string(GetName().CStr()) + ":" + static_cast<const char*>(message));
        if (reaction)
            reaction();
    }
    std::function<void()> reaction;

private:
    std::vector<std::string>& m_log;
};

using Log = std::vector<std::string>;

TEST(EntitySet, MembersByNameAndMessagesInListOrder)
{
    Log log;
    // twin is a different object with b's name, so its refusal shows that Add compares names and
    // not addresses.
    Listener a("alpha", log), b("beta", log), c("gamma", log), twin("beta", log);
    Entity unnamed(0, 0);
    PRTEntitySet set;
    set.SetName("lights");
    EXPECT_STREQ(set.GetName().CStr(), "lights");
    // Added as c, a, b so that the expected order gamma, alpha, beta matches neither the alphabet
    // nor the declarations.
    EXPECT_TRUE(set.Add(&c));
    EXPECT_TRUE(set.Add(&a));
    EXPECT_TRUE(set.Add(&b));
    EXPECT_FALSE(set.Add(&twin)) << "a name is held once";
    EXPECT_FALSE(set.Add(&unnamed));
    EXPECT_FALSE(set.Add(nullptr));
    EXPECT_EQ(set.Count(), 3u);
    EXPECT_TRUE(set.Contains("beta"));
    EXPECT_FALSE(set.Contains("Beta")) << "names are compared exactly";
    EXPECT_FALSE(set.Contains(""));
    EXPECT_FALSE(set.Contains(nullptr));

    set.Broadcast("on");
    EXPECT_EQ(log, (Log{"gamma:on", "alpha:on", "beta:on"}));
    log.clear();
    set.Send("off", "alpha");
    set.Send("off", "delta");
    set.Send("off", nullptr);
    EXPECT_EQ(log, (Log{"alpha:off"}));
}

TEST(EntitySet, RemoveUnlinksHeadMiddleAndTail)
{
    // Rows a, b and c unlink the head, the middle and the tail. Row z names no member: nothing is
    // removed, the loop further down finds nobody to add again, and both broadcasts keep the order
    // a, b, c.
    const struct
    {
        const char* removed;
        Log left;
        Log readded; // the removed member added again goes last
    } cases[] = {
        {"a", {"b:x", "c:x"}, {"b:y", "c:y", "a:y"}},
        {"b", {"a:x", "c:x"}, {"a:y", "c:y", "b:y"}},
        {"c", {"a:x", "b:x"}, {"a:y", "b:y", "c:y"}},
        {"z", {"a:x", "b:x", "c:x"}, {"a:y", "b:y", "c:y"}},
    };
    for (const auto& c : cases)
    {
        Log log;
        Listener a("a", log), b("b", log), cc("c", log);
        Listener* const byName[] = {&a, &b, &cc};
        PRTEntitySet set;
        for (Listener* member : byName)
            set.Add(member);
        set.Remove(c.removed);
        EXPECT_FALSE(set.Contains(c.removed)) << c.removed;
        set.Broadcast("x");
        EXPECT_EQ(log, c.left) << c.removed;
        log.clear();
        for (Listener* member : byName)
        {
            if (member->GetName() == PString(c.removed))
            {
                EXPECT_TRUE(set.Add(member)) << c.removed;
            }
        }
        set.Broadcast("y");
        EXPECT_EQ(log, c.readded) << c.removed;
    }
}

TEST(EntitySet, MembersRemovedDuringABroadcast)
{
    Log log;
    Listener a("a", log), b("b", log), c("c", log);
    PRTEntitySet set;
    set.Add(&a);
    set.Add(&b);
    set.Add(&c);
    // a removes the member that would be visited next, b removes itself.
    a.reaction = [&] { set.Remove("b"); };
    set.Broadcast("1");
    EXPECT_EQ(log, (Log{"a:1", "c:1"}));
    log.clear();
    // Left in place, this reaction would take b out again before the second broadcast reached it.
    a.reaction = nullptr;
    // Add succeeds because the name was freed by the removal. b now sits at the tail, so the next
    // order is a, c, b.
    ASSERT_TRUE(set.Add(&b));
    b.reaction = [&] { set.Remove("b"); };
    set.Broadcast("2");
    EXPECT_EQ(log, (Log{"a:2", "c:2", "b:2"}));
    EXPECT_EQ(set.Count(), 2u);
    log.clear();
    // A third round shows that b is really unlinked and that a and c are still joined.
    set.Broadcast("3");
    EXPECT_EQ(log, (Log{"a:3", "c:3"}));
}
} // namespace
