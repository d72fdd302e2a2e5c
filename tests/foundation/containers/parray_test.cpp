/*
 * Checks how PArray grows, resizes and owns its elements. Append adds room in steps of 256, while
 * Resize sets the capacity directly and may drop elements. PString elements show whether values
 * survive a move to new storage, and Counted shows that DeleteAll destroys the objects behind
 * stored pointers.
 */
#include "parray.h"
#include "pstring.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(PArray, GrowsByTheStepAndKeepsTheElements)
{
    PArray<u32> words;
    EXPECT_EQ(words.Capacity(), 0u);
    EXPECT_EQ(words.Count(), 0u);
    EXPECT_EQ(words.GrowStep(), 256u);
    for (u32 i = 0; i < 256; i++)
        words.Append(i * 3);
    EXPECT_EQ(words.Capacity(), 256u);
    words.Append(999);
    EXPECT_EQ(words.Capacity(), 512u);
    EXPECT_EQ(words.Count(), 257u);
    for (u32 i = 0; i < 256; i++)
        ASSERT_EQ(words[i], i * 3) << i;
    EXPECT_EQ(words[256], 999u);
}

TEST(PArray, StringsAreCopiedDeep)
{
    PArray<PString> lines;
    for (int i = 0; i < 300; i++)
    {
        PString s;
        s.Format("line %d", i);
        lines.Append(s);
    }
    ASSERT_EQ(lines.Count(), 300u);
    EXPECT_STREQ(lines[0].CStr(), "line 0");
    EXPECT_STREQ(lines[299].CStr(), "line 299");
    // Appending an element of the array itself while it grows.
    PArray<PString> self;
    self.Append(PString("first"));
    // Capacity now equals the count, so the next Append must grow while its argument still refers
    // to an element in the old storage.
    self.Resize(1, true);
    self.Append(self[0]);
    EXPECT_STREQ(self[1].CStr(), "first");
}

TEST(PArray, ResizeTable)
{
    PArray<PString> a;
    a.Append(PString("x"));
    a.Append(PString("y"));
    a.Resize(256, true); // unchanged
    EXPECT_EQ(a.Count(), 2u);
    a.Resize(600, true);
    EXPECT_EQ(a.Capacity(), 600u);
    EXPECT_STREQ(a[1].CStr(), "y");
    a.Resize(1, true);
    EXPECT_EQ(a.Capacity(), 1u);
    EXPECT_EQ(a.Count(), 1u); // never more elements than room
    EXPECT_STREQ(a[0].CStr(), "x");
    // Passing false discards the old contents, so element 0 is a fresh empty string.
    a.Resize(4, false);
    EXPECT_TRUE(a[0].IsEmpty());
    a.Resize(0, true);
    EXPECT_EQ(a.Capacity(), 0u);
    EXPECT_EQ(a.Count(), 0u);
    EXPECT_EQ(a.Items(), nullptr);
}

// The destructor is virtual because DeleteAll deletes a Derived through a Counted pointer.
struct Counted
{
    static inline int alive = 0;
    Counted() { alive++; }
    virtual ~Counted() { alive--; }
};
struct Derived : Counted
{
    std::string payload = std::string(100, 'p');
};

TEST(PArray, DeleteAllDeletesThePointedObjects)
{
    PArray<Counted*> objects;
    for (int i = 0; i < 5; i++)
        objects.Append(i % 2 ? new Derived : new Counted);
    EXPECT_EQ(Counted::alive, 5);
    objects.DeleteAll();
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(objects.Count(), 0u);
    EXPECT_EQ(objects.Capacity(), 0u);
}
} // namespace
