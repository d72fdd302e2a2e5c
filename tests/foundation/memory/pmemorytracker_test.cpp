/*
 * Checks PMemoryTracker through trackers private to a test and, unless QX_SANITIZE is defined,
 * through the global new and delete operators that feed the global tracker. Requests of up to 256
 * bytes go to a pool; larger ones get a LargeHeader right below the block and join a doubly linked
 * list, which CountBlocks counts. The tests compare headers, links and counters before and after a
 * release, then try repeated and foreign releases, threads and shutdown. Shutdown takes the pool
 * away, and from then on small requests use the large path too.
 */
#include "pmemorytracker.h"
#include "support/base_tempdir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using Header = PMemoryTracker::LargeHeader;
constexpr u32 H = PMemoryTracker::LARGE_HEADER_SIZE;

uintptr_t Addr(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

// A tracker of its own for each test, so that the global one is left alone.
class TrackerTest : public testing::Test
{
protected:
    // googletest builds a new fixture for each test, so counters and peak start at zero and no
    // block carries over.
    std::unique_ptr<PMemoryTracker> m_tracker = std::make_unique<PMemoryTracker>();
    PMemoryTracker& T() { return *m_tracker; }
};

TEST_F(TrackerTest, SmallAndLargePathsSplitAt256)
{
    // 256 is the last size on the small path. Such a block raises only the allocation count: it
    // has no header, and neither the block list nor the byte count changes.
    void* small = T().Alloc(256, 4, 0, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(T().CountBlocks(), 0u);
    EXPECT_EQ(T().BytesInUse(), 0);
    EXPECT_EQ(T().AllocationCount(), 1u);
    EXPECT_EQ(T().FindLargeHeader(small), nullptr);

    void* large = T().AllocAt(257, 77, "ppackage");
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(T().CountBlocks(), 1u);
    EXPECT_EQ(T().AllocationCount(), 2u);
    const Header* h = T().FindLargeHeader(large);
    ASSERT_NE(h, nullptr);
    // raw size = size + alignment + header, the alignment raised to the 16-byte minimum.
    EXPECT_EQ(h->rawSize, 257u + 16u + H);
    // The byte count follows the raw size, so header and alignment slack are included and not just
    // the 257 bytes asked for.
    EXPECT_EQ(T().BytesInUse(), static_cast<i32>(h->rawSize));
    EXPECT_EQ(h->size, 257u);
    EXPECT_EQ(h->line, 77u);
    EXPECT_STREQ(h->file, "ppackage");
    EXPECT_EQ(h->tag, 1u);

    std::memset(small, 0xCD, 256);
    std::memset(large, 0xCD, 257);
    T().Free(small);
    T().Free(large);
    EXPECT_EQ(T().AllocationCount(), 0u);
    EXPECT_EQ(T().BytesInUse(), 0);
    EXPECT_EQ(T().Peak(), static_cast<i32>(257u + 16u + H));
    T().Free(nullptr);
}

TEST_F(TrackerTest, AlignmentOnBothPaths)
{
    // 2 and 4 lie below the minimum of 16 and are raised to it, which is why both remainders are
    // checked.
    for (u32 alignment : {2u, 4u, 16u, 64u, 256u})
    {
        for (u32 size : {1u, 200u, 256u, 257u, 5000u})
        {
            SCOPED_TRACE(testing::Message() << "alignment " << alignment << " size " << size);
            void* p = T().Alloc(size, alignment, 0, nullptr);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(Addr(p) % alignment, 0u);
            EXPECT_EQ(Addr(p) % PMemoryTracker::MIN_ALIGNMENT, 0u);
            if (size > PMemoryTracker::SMALL_BLOCK_LIMIT)
            {
                const Header* h = T().FindLargeHeader(p);
                ASSERT_NE(h, nullptr);
                // The header lies right below the block, inside the raw allocation.
                EXPECT_EQ(Addr(h), Addr(p) - H);
                EXPECT_GE(Addr(h), Addr(h->raw));
                // The raw size includes the alignment and the header, so the block can be moved up
                // to its boundary and still end inside the raw allocation.
                EXPECT_LE(Addr(p) + size, Addr(h->raw) + h->rawSize);
            }
            std::memset(p, 0x11, size);
            T().Free(p);
        }
    }
    EXPECT_EQ(T().AllocationCount(), 0u);
    // 3 is not a power of two, so the request is refused.
    EXPECT_EQ(T().Alloc(16, 3, 0, nullptr), nullptr);
}

TEST_F(TrackerTest, UnlinkingHeadMiddleAndTailKeepsTheListLinked)
{
    struct Case
    {
        const char* name;
        int released; // 0 oldest (tail), 1 middle, 2 newest (head)
    };
    for (const Case& c : {Case{"tail", 0}, Case{"middle", 1}, Case{"head", 2}})
    {
        SCOPED_TRACE(c.name);
        // A tracker per case, so its list holds exactly the three blocks made here.
        PMemoryTracker t;
        void* blocks[3];
        for (int i = 0; i < 3; i++)
        {
            // The tag in force at an allocation is kept with the block, so the three blocks carry
            // the separate bits 1, 2 and 4 and can be counted apart.
            t.SetTag(1u << i);
            blocks[i] = t.AllocAligned(1000, 16);
        }
        t.Free(blocks[c.released]);
        EXPECT_EQ(t.CountBlocks(), 2u);
        EXPECT_EQ(t.CountTagged(1u << c.released), 0u);
        EXPECT_EQ(t.CountTagged(7u), 2u);

        // New blocks are put at the head, so the expected order runs from newest to oldest. With
        // the middle one released it is block 2, then block 0.
        std::vector<const Header*> live;
        for (int i = 2; i >= 0; i--)
            if (i != c.released)
                live.push_back(t.FindLargeHeader(blocks[i]));
        ASSERT_NE(live[0], nullptr);
        ASSERT_NE(live[1], nullptr);
        // Both directions are followed, since an unlink that mends only next or only prev would
        // still give the right count.
        EXPECT_EQ(live[0]->prev, nullptr);
        EXPECT_EQ(live[0]->next, live[1]);
        EXPECT_EQ(live[1]->prev, live[0]);
        EXPECT_EQ(live[1]->next, nullptr);

        for (int i = 0; i < 3; i++)
            if (i != c.released)
                t.Free(blocks[i]);
        EXPECT_EQ(t.CountBlocks(), 0u);
        EXPECT_EQ(t.BytesInUse(), 0);
    }
}

// Memory the C library maps by itself for a block of a few MB.
constexpr size_t kMappedSize = 4u << 20;

// Two pages, the first inaccessible: a pointer to the second has nothing readable below it.
class GuardedPage
{
public:
    GuardedPage()
    {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void* p =
            mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return;
        m_base = static_cast<u8*>(p);
        m_page = page;
        // Reading a supposed header below Block() faults here, so the tracker has to settle
        // ownership before it touches memory under the pointer.
        mprotect(m_base, page, PROT_NONE);
    }
    ~GuardedPage()
    {
        if (m_base != nullptr)
            munmap(m_base, 2 * m_page);
    }
    void* Block() const { return m_base != nullptr ? m_base + m_page : nullptr; }

private:
    u8* m_base = nullptr;
    size_t m_page = 0;
};

TEST_F(TrackerTest, SecondReleasesAndForeignPointersAreLeftAlone)
{
    struct Case
    {
        const char* name;
        u32 trackedSize;    // a block of this tracker released once before the release under test
        size_t foreignSize; // else a block of the C library of this size
        bool guarded;       // else a pointer with an inaccessible page right below it
    };
    // A mapped block leaves the address space at its first release, so looking at its old header
    // in the second would fault. The smaller blocks may leave readable but stale bytes instead.
    const Case cases[] = {
        {"small block released twice", 40, 0, false},
        {"large block released twice", 1000, 0, false},
        {"mapped large block released twice", static_cast<u32>(kMappedSize), 0, false},
        {"block of the C library", 0, 512, false},
        {"block the C library mapped", 0, kMappedSize, false},
        {"block below an inaccessible page", 0, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PMemoryTracker t;
        // These two stay live during the release under test, so damage to the list, the pool or
        // their contents would be noticed.
        void* kept = t.AllocAligned(1000, 16);
        void* keptSmall = t.Alloc(24, 4, 0, nullptr);
        std::memset(kept, 0x5A, 1000);

        GuardedPage guard;
        void* foreign = nullptr;
        void* released = nullptr;
        if (c.trackedSize > 0)
        {
            released = t.Alloc(c.trackedSize, 16, 0, nullptr);
            ASSERT_NE(released, nullptr);
            t.Free(released);
        }
        else if (c.guarded)
        {
            foreign = guard.Block();
            ASSERT_NE(foreign, nullptr);
        }
        else
        {
            foreign = std::malloc(c.foreignSize);
            ASSERT_NE(foreign, nullptr);
            std::memset(foreign, 0x33, c.foreignSize);
        }

        const u32 count = t.AllocationCount();
        const i32 bytes = t.BytesInUse();
        t.Free(released != nullptr ? released : foreign);
        EXPECT_EQ(t.AllocationCount(), count);
        EXPECT_EQ(t.BytesInUse(), bytes);
        EXPECT_EQ(t.CountBlocks(), 1u);
        EXPECT_EQ(static_cast<u8*>(kept)[999], 0x5A);

        // The tracker left the C library's block alone: it is still ours to release.
        if (foreign != nullptr && !c.guarded)
            std::free(foreign);
        t.Free(keptSmall);
        t.Free(kept);
        EXPECT_EQ(t.AllocationCount(), 0u);
        EXPECT_EQ(t.CountBlocks(), 0u);
    }
}

TEST_F(TrackerTest, AfterShutdownReleasesAreIgnoredAndAllocationsUseTheHeap)
{
    void* small = T().Alloc(32, 4, 0, nullptr);
    ASSERT_TRUE(T().HasPool());
    T().Shutdown();
    EXPECT_FALSE(T().HasPool());
    T().Free(small); // its pool is gone: nothing happens
    void* p = T().Alloc(32, 4, 0, nullptr);
    ASSERT_NE(p, nullptr);
    // Without a pool even 32 bytes get a large header and count as a block.
    EXPECT_NE(T().FindLargeHeader(p), nullptr);
    EXPECT_EQ(T().CountBlocks(), 1u);
    T().Free(p);
    EXPECT_EQ(T().CountBlocks(), 0u);
}

TEST_F(TrackerTest, ThreadsShareOneTracker)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 3000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
    {
        threads.emplace_back(
            [this, t]
            {
                std::mt19937 rng(1234u + t);
                std::vector<std::pair<u8*, u32>> held;
                for (int i = 0; i < kRounds; i++)
                {
                    // About half the draws range over 0 to 299 and cross the 256-byte split, the
                    // others stay at 1 to 40. Size 0 can occur and must still give a pointer.
                    const u32 size = rng() % 2 ? rng() % 300 : 1 + rng() % 40;
                    u8* p = static_cast<u8*>(T().Alloc(size, 16, 0, nullptr));
                    ASSERT_NE(p, nullptr);
                    // The fill value is the low byte of the size, so a block shared with another
                    // allocation shows up when its content is checked before release.
                    std::memset(p, static_cast<int>(size & 0xFF), size);
                    held.emplace_back(p, size);
                    if (held.size() > 32 || rng() % 3 == 0)
                    {
                        const size_t k = rng() % held.size();
                        for (u32 j = 0; j < held[k].second; j++)
                            ASSERT_EQ(held[k].first[j], static_cast<u8>(held[k].second & 0xFF));
                        T().Free(held[k].first);
                        held.erase(held.begin() + static_cast<long>(k));
                    }
                }
                for (auto& [p, size] : held)
                    T().Free(p);
            });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(T().AllocationCount(), 0u);
    EXPECT_EQ(T().BytesInUse(), 0);
    EXPECT_EQ(T().CountBlocks(), 0u);
}

TEST_F(TrackerTest, LeakReportHeadingAndRows)
{
    qxtest::TempDir dir;
    const std::string path = dir / "leaks.log";
    auto read = [&] { return dir.Read("leaks.log"); };
    const std::string rule(99, '=');
    const std::string heading = rule + "\r\nMemory Log -- REMAINING ALLOCATIONS\r\n" + rule +
                                "\r\n\r\nMemory allocated      : 0 bytes\r\n"
                                "Number of allocations : 0 \r\n"
                                "Peak memory allocation: 0 bytes \r\n" +
                                rule + "\r\n";
    ASSERT_TRUE(T().WriteLeakReport(path.c_str()));
    std::string text = read();
    // The fixed heading is compared first; what follows it must then be the column heads and a
    // rule, with nothing after them for an empty tracker.
    EXPECT_EQ(text.substr(0, heading.size()), heading);
    // Heading, counts, column heads: no rows.
    EXPECT_EQ(text.substr(heading.size()),
              "        addr addr(actual)  cummulative         size size(actual)         line    "
              "file\r\n" +
                  rule + "\r\n");

    char* block = static_cast<char*>(T().AllocAt(300, 12, "ptexturegif"));
    // The row expected below shows these four bytes in hex. 0xFF appears as ffffffff, the value of
    // a signed char widened to 32 bits.
    std::memcpy(block, "\x41\xFF\x00\x7F", 4);
    ASSERT_TRUE(T().WriteLeakReport(path.c_str()));
    text = read();
    EXPECT_NE(text.find("ptexturegif"), std::string::npos);
    EXPECT_NE(text.find("        41   ffffffff          0         7f\r\n"), std::string::npos);
    T().Free(block);

    EXPECT_FALSE(T().WriteLeakReport((dir / "absent/leaks.log").c_str()));
}

#if !defined(QX_SANITIZE)
// These run against the real global operators, linked in without any reference from here.
TEST(GlobalOperators, NewGoesThroughTheTracker)
{
    PMemoryTracker& g = PMemoryTracker::Global();
    ASSERT_TRUE(PMemoryTracker::GlobalAlive());
    // Other code holds blocks in the global tracker too, so the checks are relative to a starting
    // count.
    const u32 before = g.AllocationCount();
    int* small = new int(7);
    EXPECT_EQ(g.AllocationCount(), before + 1);
    delete small;
    EXPECT_EQ(g.AllocationCount(), before);

    char* large = new char[1000];
    const Header* h = g.FindLargeHeader(large);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->size, 1000u);
    const u32 blocks = g.CountBlocks();
    delete[] large;
    EXPECT_EQ(g.CountBlocks(), blocks - 1);
}

// Types aligned beyond the default of new make it call the operators that take an align_val_t.
// sizeof rounds up to the alignment, so Wide256 occupies 256 bytes and an array of three 768.
struct alignas(64) Wide64
{
    u8 bytes[64];
};
struct alignas(256) Wide256
{
    u8 bytes[40];
};
struct alignas(4096) WidePage
{
    u8 bytes[16];
};

TEST(GlobalOperators, EveryFormIsAligned)
{
    for (int i = 0; i < 64; i++)
    {
        std::unique_ptr<char> a(new char);
        std::unique_ptr<char[]> b(new char[i + 1]);
        std::unique_ptr<char> c(new (std::nothrow) char);
        EXPECT_EQ(Addr(a.get()) % 16, 0u);
        EXPECT_EQ(Addr(b.get()) % 16, 0u);
        EXPECT_EQ(Addr(c.get()) % 16, 0u);
    }
    std::unique_ptr<Wide64> w64(new Wide64);
    std::unique_ptr<Wide256[]> w256(new Wide256[3]);
    std::unique_ptr<WidePage> page(new (std::nothrow) WidePage);
    EXPECT_EQ(Addr(w64.get()) % 64, 0u);
    EXPECT_EQ(Addr(w256.get()) % 256, 0u);
    EXPECT_EQ(Addr(page.get()) % 4096, 0u);
    EXPECT_NE(new (std::nothrow) char[1], nullptr);
    ::operator delete(::operator new(100), 100);
    ::operator delete[](::operator new[](300, std::align_val_t(64)), 300, std::align_val_t(64));
}

TEST(GlobalOperators, HugeRequestsFailCleanly)
{
    // The low 32 bits of 2^40 are zero, so a size cut to 32 bits would look like a request for 0
    // bytes and succeed.
    EXPECT_EQ(::operator new(static_cast<size_t>(1) << 40, std::nothrow), nullptr);
    EXPECT_THROW(::operator delete(::operator new(static_cast<size_t>(1) << 40)), std::bad_alloc);
}

TEST(GlobalOperators, ThreadsAllocateAndReleaseTogether)
{
    // The run time keeps a few blocks for its first thread; take them before counting.
    std::thread([] {}).join();
    PMemoryTracker& g = PMemoryTracker::Global();
    // Pool pages are large blocks themselves and may stay, pinned by older blocks; count the
    // small blocks and the large blocks that are not pages.
    auto liveSmall = [&g] { return g.AllocationCount() - g.CountBlocks(); };
    const u32 before = liveSmall();
    std::atomic<int> failures{0};
    std::thread threads[4];
    for (int t = 0; t < 4; t++)
    {
        threads[t] = std::thread(
            [&failures, t]
            {
                std::vector<std::unique_ptr<std::string>> held;
                for (int i = 0; i < 4000; i++)
                {
                    // Lengths cover 0 to 599, so the text buffers fall on both sides of the
                    // 256-byte split, and a letter per thread exposes text from another thread.
                    held.push_back(std::make_unique<std::string>(
                        static_cast<size_t>((i * 7 + t) % 600), 'a' + t));
                    if (held.size() > 20)
                    {
                        // The oldest string is checked just before it goes, after twenty newer
                        // ones were allocated.
                        if (held.front()->find_first_not_of(static_cast<char>('a' + t)) !=
                            std::string::npos)
                            failures++;
                        held.erase(held.begin());
                    }
                }
            });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(liveSmall(), before);
}

TEST(GlobalOperatorsDeathTest, AfterShutdownDeleteDoesNothingAndNewStillWorks)
{
    // This style starts the binary afresh for the child; a plain fork would copy only the calling
    // thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The shutdown runs in a child process and leaves the tracker of this one alone. Exit codes 2,
    // 3 and 4 tell which check failed, and _Exit skips static destructors and exit handlers, which
    // could otherwise use a tracker that is shut down.
    EXPECT_EXIT(
        {
            PMemoryTracker& g = PMemoryTracker::Global();
            int* small = new int(1);
            char* large = new char[600];
            PMemoryTracker::ShutdownGlobal();
            if (PMemoryTracker::GlobalAlive() || g.HasPool())
                std::_Exit(2);
            const u32 count = g.AllocationCount();
            delete small;
            delete[] large;
            if (g.AllocationCount() != count)
                std::_Exit(3);
            char* after = new char[8];
            if (g.FindLargeHeader(after) == nullptr)
                std::_Exit(4);
            after[7] = 1;
            delete[] after;
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}
#endif
} // namespace
