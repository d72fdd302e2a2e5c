#include "ppagedallocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
uintptr_t Addr(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

TEST(PagedAllocator, CarvesBlocksWithHeaderAndPadding)
{
    PPagedAllocator pool(PPagedAllocator::PAGE_8K);
    EXPECT_EQ(pool.PageCount(), 0u);
    EXPECT_EQ(pool.BytesFree(), 0u);

    u8* a = static_cast<u8*>(pool.Alloc(10, 4));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(pool.PageCount(), 1u);
    EXPECT_EQ(pool.BytesFree(), 8168u - 18u);

    // 18 bytes used, so the next header goes to +20 after 2 bytes of padding.
    u8* b = static_cast<u8*>(pool.Alloc(1, 4));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b - a, 20);
    EXPECT_EQ(pool.BytesFree(), 8168u - 18u - 11u);
    EXPECT_EQ(pool.AllocCount(), 2u);
}

TEST(PagedAllocator, SizeLimitPerPageSize)
{
    struct Case
    {
        u32 pageSize;
        u32 usable;
    };
    for (const Case& c :
         {Case{PPagedAllocator::PAGE_8K, 8168}, Case{PPagedAllocator::PAGE_32K, 32744},
          Case{PPagedAllocator::PAGE_128K, 131048}})
    {
        SCOPED_TRACE(c.pageSize);
        PPagedAllocator pool(c.pageSize);
        EXPECT_EQ(pool.UsableSize(), c.usable);
        EXPECT_EQ(pool.Alloc(c.usable - 16, 4), nullptr);
        void* p = pool.Alloc(c.usable - 17, 4);
        ASSERT_NE(p, nullptr);
        std::memset(p, 0xAB, c.usable - 17);
        pool.Free(p);
    }
}

TEST(PagedAllocator, AlignmentPadsTheBlock)
{
    PPagedAllocator pool;
    for (u32 alignment : {4u, 8u, 16u, 64u, 256u})
    {
        SCOPED_TRACE(alignment);
        pool.Alloc(3, 4); // leave the cursor unaligned
        void* p = pool.Alloc(24, alignment);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Addr(p) % alignment, 0u);
    }
}

// A request that fits the size limit but not with its alignment padding must be refused or
// placed inside the page, never over the page's bookkeeping.
TEST(PagedAllocator, AlignmentNearTheLimitStaysInsideThePage)
{
    for (u32 alignment : {16u, 64u, 256u})
    {
        for (u32 size : {8151u, 8151u - alignment + 8u, 8000u})
        {
            SCOPED_TRACE(testing::Message() << "alignment " << alignment << " size " << size);
            PPagedAllocator pool;
            void* p = pool.Alloc(size, alignment);
            if (p != nullptr)
            {
                EXPECT_EQ(Addr(p) % alignment, 0u);
                EXPECT_LE(pool.BytesFree(), pool.UsableSize());
                // Fill the block; a block over the trailer would break the next calls.
                std::memset(p, 0xFF, size);
                EXPECT_EQ(pool.PageCount(), 1u);
                void* q = pool.Alloc(100, 4);
                ASSERT_NE(q, nullptr);
                pool.Free(q);
                pool.Free(p);
            }
            pool.FreeAll();
            EXPECT_EQ(pool.PageCount(), 0u);
        }
    }
}

TEST(PagedAllocator, RetiredPageIsReleasedWithItsLastBlock)
{
    PPagedAllocator pool;
    void* big = pool.Alloc(5000, 4);
    void* kept = pool.Alloc(100, 4);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(kept, nullptr);
    // Does not fit the rest of the first page: a second page is chained.
    void* second = pool.Alloc(5000, 4);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(pool.PageCount(), 2u);
    pool.Free(big);
    EXPECT_EQ(pool.PageCount(), 2u);
    pool.Free(kept);
    EXPECT_EQ(pool.PageCount(), 1u);

    // A retired page without live blocks goes at once.
    pool.Free(second);
    EXPECT_EQ(pool.PageCount(), 1u);
    void* third = pool.Alloc(5000, 4);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(pool.PageCount(), 1u);
}

TEST(PagedAllocator, RewindReusesChainedPagesInOrder)
{
    PPagedAllocator pool;
    std::vector<void*> first;
    for (int i = 0; i < 3; i++)
        first.push_back(pool.Alloc(5000, 4));
    // Keep every page live so that none is released on retirement.
    EXPECT_EQ(pool.PageCount(), 3u);

    pool.Rewind();
    EXPECT_EQ(pool.AllocCount(), 0u);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(pool.Alloc(5000, 4), first[i]) << i;
    EXPECT_EQ(pool.PageCount(), 3u);
}

TEST(PagedAllocator, FillFlagClearsFreshPages)
{
    PPagedAllocator pool;
    pool.SetFill(1, 0x5A);
    u8* p = static_cast<u8*>(pool.Alloc(64, 4));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64; i++)
        ASSERT_EQ(p[i], 0x5A) << i;
}

TEST(PagedAllocator, FreeAllDropsEveryPage)
{
    PPagedAllocator pool;
    for (int i = 0; i < 10; i++)
        pool.Alloc(3000, 16);
    EXPECT_GT(pool.PageCount(), 1u);
    pool.FreeAll();
    EXPECT_EQ(pool.PageCount(), 0u);
    EXPECT_EQ(pool.AllocCount(), 0u);
    EXPECT_NE(pool.Alloc(10, 4), nullptr);
    pool.Free(nullptr);
}
} // namespace
