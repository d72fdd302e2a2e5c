#include "pnibheap.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
constexpr uintptr_t kBase = 0x40000;
constexpr u32 kShift = 6; // 64-byte units

uintptr_t At(void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

// Address of a unit of the range.
uintptr_t Unit(u32 index)
{
    return kBase + (uintptr_t(index) << kShift);
}

void* Ptr(uintptr_t address)
{
    return reinterpret_cast<void*>(address);
}

class NibHeapTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(heap.Init(kBase, 16, kShift)); }
    // A run of units whole units.
    uintptr_t Take(u32 units) { return At(heap.Alloc(units << kShift, 4)); }

    PNibHeap heap;
};

TEST_F(NibHeapTest, RunsAreHandedOutFirstFitInWholeUnits)
{
    EXPECT_EQ(heap.FreeUnits(), 16u);
    EXPECT_EQ(Take(2), Unit(0));
    EXPECT_EQ(Take(3), Unit(2));
    // A part of a unit takes the whole unit.
    EXPECT_EQ(At(heap.Alloc(65, 4)), Unit(5));
    EXPECT_EQ(At(heap.Alloc(1, 64)), Unit(7));
    EXPECT_EQ(heap.UsedUnits(), 8u);
    EXPECT_EQ(heap.FreeUnits(), 8u);
    EXPECT_EQ(At(heap.Alloc(0, 4)), PNibHeap::NO_RUN);
    EXPECT_EQ(Take(9), PNibHeap::NO_RUN);
    EXPECT_EQ(Take(8), Unit(8));
    EXPECT_EQ(heap.FreeUnits(), 0u);
}

TEST_F(NibHeapTest, FreedRunsReturnInAddressOrder)
{
    const uintptr_t a = Take(2), b = Take(3), c = Take(1), d = Take(2);
    ASSERT_EQ(d, Unit(6));
    heap.Free(Ptr(a));
    heap.Free(Ptr(d));
    EXPECT_EQ(heap.FreeUnits(), 12u);
    // The lowest free run that fits comes first, not the last one freed.
    EXPECT_EQ(Take(2), Unit(0));
    EXPECT_EQ(Take(2), Unit(6));
    EXPECT_EQ(Take(1), Unit(8));
    EXPECT_EQ(heap.UsedUnits(), 9u);

    // Inside a used run, outside the range, no run at all: ignored.
    for (uintptr_t p : {Unit(3), kBase - 64, Unit(16), PNibHeap::NO_RUN, Unit(7)})
        heap.Free(Ptr(p));
    EXPECT_EQ(heap.UsedUnits(), 9u);
    heap.Free(Ptr(b));
    heap.Free(Ptr(c));
    heap.Free(Ptr(c));
    EXPECT_EQ(heap.UsedUnits(), 5u);
    EXPECT_EQ(heap.FreeUnits(), 11u);
}

TEST_F(NibHeapTest, FreeNeighboursAreAbsorbedWhenARequestNeedsThem)
{
    const uintptr_t a = Take(2), b = Take(2), c = Take(2);
    ASSERT_EQ(Take(10), Unit(6));
    heap.Free(Ptr(a));
    heap.Free(Ptr(c));
    // Units 0-1 and 4-5 are free but b lies between: four units fit nowhere.
    EXPECT_EQ(Take(4), PNibHeap::NO_RUN);
    heap.Free(Ptr(b));
    EXPECT_EQ(Take(5), Unit(0)) << "0-1 takes 2-3 and 4-5";
    // The rest of the joined run stays free.
    EXPECT_EQ(heap.FreeUnits(), 1u);
    EXPECT_EQ(Take(1), Unit(5));
    // An absorbed run's start is no run of its own any more.
    heap.Free(Ptr(Unit(2)));
    EXPECT_EQ(heap.UsedUnits(), 16u);
}

TEST_F(NibHeapTest, FillingEveryUnitThenRewinding)
{
    for (u32 i = 0; i < 16; ++i)
        ASSERT_EQ(Take(1), Unit(i));
    EXPECT_EQ(Take(1), PNibHeap::NO_RUN);
    heap.Free(Ptr(Unit(9)));
    EXPECT_EQ(Take(2), PNibHeap::NO_RUN);
    EXPECT_EQ(Take(1), Unit(9));

    heap.FreeAll();
    EXPECT_EQ(heap.UsedUnits(), 16u) << "FreeAll leaves the units alone";
    heap.Rewind();
    EXPECT_EQ(heap.FreeUnits(), 16u);
    EXPECT_EQ(heap.UsedUnits(), 0u);
    heap.Free(Ptr(Unit(3))); // a run from before the Rewind
    EXPECT_EQ(Take(16), Unit(0));
}

TEST(NibHeap, RangesItCannotCount)
{
    PNibHeap heap;
    EXPECT_EQ(At(heap.Alloc(64, 4)), PNibHeap::NO_RUN) << "before Init";
    EXPECT_FALSE(heap.Init(kBase, 0, kShift));
    EXPECT_FALSE(heap.Init(kBase, PNibHeap::MAX_UNITS + 1, kShift));
    EXPECT_FALSE(heap.Init(kBase, 16, 32));
    EXPECT_FALSE(heap.Init(UINTPTR_MAX - 100, 16, kShift));
    // A range may start at 0: the first run is address 0, not a failure.
    ASSERT_TRUE(heap.Init(0, PNibHeap::MAX_UNITS, 4));
    EXPECT_EQ(At(heap.Alloc(16, 4)), 0u);
    EXPECT_EQ(At(heap.Alloc((PNibHeap::MAX_UNITS - 1) << 4, 4)), 16u);
    EXPECT_EQ(heap.FreeUnits(), 0u);
}
} // namespace
