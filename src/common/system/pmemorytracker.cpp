// Memory tracker implementation.
#include "pmemorytracker.h"

#include "pfile.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
// Raw bytes instead of a tracker object, so no static constructor or destructor is tied to it.
// Global builds the tracker here on first use, and its destructor is not run at exit, which leaves
// the members readable for late callers.
alignas(PMemoryTracker) unsigned char g_trackerStorage[sizeof(PMemoryTracker)];
// 0: not yet constructed, 1: alive, 2: shut down at exit.
std::atomic<u8> g_trackerState{0};
std::mutex g_trackerInitMutex;

PMemoryTracker* GlobalPointer()
{
    // The tracker is created by placement new inside a byte array, so std::launder is needed to
    // get a valid object pointer from the array's address.
    return std::launder(reinterpret_cast<PMemoryTracker*>(g_trackerStorage));
}

void ShutdownGlobalTracker()
{
    PMemoryTracker::ShutdownGlobal();
}

constexpr u32 TRAILER_RESERVE = 24; // up to 7 bytes of padding and the 16-byte trailer

// Adds in unsigned arithmetic, where overflow wraps, because signed overflow would be undefined.
// With a = 100 and b = -40, b becomes 0xFFFFFFD8 and the sum wraps round to 60.
i32 AddWrapped(i32 a, i64 b)
{
    return static_cast<i32>(static_cast<u32>(a) + static_cast<u32>(b));
}
} // namespace

// The first caller constructs the tracker under the mutex; later callers take only the atomic
// load. State 2 also returns the tracker, whose pool is then gone, so an allocation made after
// shutdown is served by AllocLarge.
PMemoryTracker& PMemoryTracker::Global()
{
    // The acquire pairs with the release store below, so a thread that sees a non-zero state also
    // sees the finished tracker.
    if (g_trackerState.load(std::memory_order_acquire) != 0)
        return *GlobalPointer();
    std::lock_guard<std::mutex> lock(g_trackerInitMutex);
    if (g_trackerState.load(std::memory_order_relaxed) == 0)
    {
        PMemoryTracker* tracker = new (g_trackerStorage) PMemoryTracker();
        tracker->m_keepPagesAtShutdown = true;
        // Exit handlers run in reverse order of registration, so static objects completed after
        // this point are destroyed while the tracker is still alive. Those completed earlier are
        // destroyed later, when TrackedFree skips the call.
        std::atexit(ShutdownGlobalTracker);
        g_trackerState.store(1, std::memory_order_release);
    }
    return *GlobalPointer();
}

void PMemoryTracker::ShutdownGlobal()
{
    if (g_trackerState.load(std::memory_order_acquire) != 1)
        return;
    GlobalPointer()->Shutdown();
    // Set only after Shutdown returns, so that deletes made during it, such as that of the log,
    // still reach the tracker. The recursive mutex lets the same thread enter Free again.
    g_trackerState.store(2, std::memory_order_release);
}

bool PMemoryTracker::GlobalAlive()
{
    return g_trackerState.load(std::memory_order_acquire) == 1;
}

PMemoryTracker::PMemoryTracker()
{
    // Built in member storage because a plain new would go through the global operators back into
    // the tracker being constructed.
    m_pool = new (m_poolStorage) PPagedAllocator(PPagedAllocator::PAGE_128K);
    m_pool->SetFill(1, 0);
}

PMemoryTracker::~PMemoryTracker()
{
    Shutdown();
}

// The log goes first, while the pool that may hold its memory still works. m_log is cleared before
// the delete so nothing is logged to a closing file. The null checks let the log and pool steps be
// reached a second time, as from the destructor.
void PMemoryTracker::Shutdown()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_log != nullptr)
    {
        m_log->Close();
        PFile* log = m_log;
        m_log = nullptr;
        delete log;
    }
    // From here on Free no longer looks for small blocks. Their addresses are not in the large
    // table either, so freeing one has no effect.
    m_hashing = 0;
    if (m_pool != nullptr)
    {
        PPagedAllocator* pool = m_pool;
        m_pool = nullptr;
        // With the flag set, as for the global tracker, the pages stay in place and code that runs
        // later in the exit can still use its small blocks.
        if (!m_keepPagesAtShutdown)
            pool->~PPagedAllocator();
        // The chains run through trailers that lie inside the pool's blocks, so they must not
        // outlive the pool.
        std::memset(m_buckets, 0, sizeof(m_buckets));
    }
    if (m_reportOn)
        WriteLeakReport(m_reportName);
}

// Mixes the low 32 bits of the address; the multiplications may wrap. Both the small and the large
// table use it, and a block can be found only if insertion and lookup compute the same bucket.
u32 PMemoryTracker::Bucket(const void* p)
{
    u32 a = static_cast<u32>(reinterpret_cast<uintptr_t>(p));
    a = a * 4097u;
    a = (a ^ (a >> 22)) * 17u;
    a = (a ^ (a >> 9)) * 1025u;
    a = (a ^ (a >> 2)) * 129u;
    return a % BUCKET_COUNT;
}

// Small requests go to the pool and get only a trailer; line, file and tag are not kept for them.
// Larger ones, and small ones the pool can't serve, go to AllocLarge, which records everything.
void* PMemoryTracker::Alloc(u32 size, u32 alignment, u32 line, const char* file)
{
    // Zero needs its own test, as 0 & (0 - 1) is 0 and would pass for a power of two. For 12 the
    // mask test gives 12 & 11 = 8 and refuses it; for 16 it gives 0.
    if (alignment == 0 || (alignment & (alignment - 1)) != 0)
        return nullptr;
    if (alignment < MIN_ALIGNMENT)
        alignment = MIN_ALIGNMENT;

    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_pool != nullptr && size <= SMALL_BLOCK_LIMIT && alignment <= SMALL_BLOCK_LIMIT)
    {
        u8* block = static_cast<u8*>(m_pool->Alloc(size + TRAILER_RESERVE, alignment));
        if (block != nullptr)
        {
            // The trailer starts at the first multiple of 8 at or after the user's bytes. For a
            // block at 0x1000 of size 10 that is 0x1010; a 16-byte trailer then ends at 0x1020,
            // inside the 34 bytes asked of the pool.
            const uintptr_t at = (reinterpret_cast<uintptr_t>(block) + size + 7) & ~uintptr_t(7);
            Trailer* trailer = reinterpret_cast<Trailer*>(at);
            const u32 bucket = Bucket(block);
            trailer->block = block;
            trailer->next = m_buckets[bucket];
            m_buckets[bucket] = trailer;
            m_allocCount++;
            return block;
        }
    }
    return AllocLarge(size, alignment, line, file);
}

// The caller must hold m_mutex and pass a power of two as alignment, because the rounding below is
// done with a mask.
void* PMemoryTracker::AllocLarge(u32 size, u32 alignment, u32 line, const char* file)
{
    // Summed in 64 bits so that a size near 4 GiB is refused instead of wrapping to a small
    // malloc.
    const u64 rawSize64 = static_cast<u64>(size) + alignment + LARGE_HEADER_SIZE;
    if (rawSize64 > 0xFFFFFFFFull)
        return nullptr;
    const u32 rawSize = static_cast<u32>(rawSize64);
    u8* raw = static_cast<u8*>(std::malloc(rawSize));
    if (raw == nullptr)
        return nullptr;
    // Rounding down loses at most alignment - 1 bytes, so the header in front of the user address
    // always starts past raw. If the header took 64 bytes, raw 0x1008 with alignment 16 would give
    // 0x1058, rounded to 0x1050, with the header at 0x1010.
    const uintptr_t user = (reinterpret_cast<uintptr_t>(raw) + alignment + LARGE_HEADER_SIZE) &
                           (uintptr_t(0) - alignment);
    LargeHeader* header = reinterpret_cast<LargeHeader*>(user - LARGE_HEADER_SIZE);
    header->marker = MARKER_LIVE;
    header->raw = raw;
    header->user = reinterpret_cast<void*>(user);
    header->size = size;
    header->rawSize = rawSize;
    header->prev = nullptr;
    // New blocks go to the head of the list, so the leak report shows the newest first.
    header->next = m_head;
    header->tag = m_tag;
    header->line = line;
    header->file = file;
    LargeHeader** bucket = &m_largeBuckets[Bucket(header->user)];
    header->bucketNext = *bucket;
    *bucket = header;
    if (m_head != nullptr)
        m_head->prev = header;
    m_head = header;
    // Counts the raw size with header and padding; FreeLarge subtracts the same value. Small
    // blocks add to m_allocCount but not to this sum or the peak.
    m_bytesInUse = AddWrapped(m_bytesInUse, rawSize);
    m_allocCount++;
    if (m_bytesInUse > m_peak)
        m_peak = m_bytesInUse;

    if (m_log != nullptr)
    {
        const int n =
            std::snprintf(m_lineBuffer, sizeof(m_lineBuffer), "%12p %12p %12d %12d %12d    %s\r\n",
                          header->user, raw, static_cast<int>(size), static_cast<int>(rawSize),
                          static_cast<int>(line), file != nullptr ? file : "");
        // snprintf returns the length the full line would have had, so a long file name can give
        // more than the buffer holds. The write is then cut to the buffer without its terminator.
        if (n > 0)
            m_log->Write(m_lineBuffer, static_cast<u32>(n) < sizeof(m_lineBuffer)
                                           ? static_cast<u32>(n)
                                           : sizeof(m_lineBuffer) - 1);
    }
    return header->user;
}

// Needs m_mutex held and a live pool. False means the address has no trailer, which sends Free on
// to the large table.
bool PMemoryTracker::FreeSmall(void* p)
{
    Trailer** link = &m_buckets[Bucket(p)];
    for (Trailer* t = *link; t != nullptr; link = &t->next, t = t->next)
    {
        if (t->block == p)
        {
            *link = t->next;
            // Must follow the unlinking: the trailer lies inside the block, and its next field
            // can't be relied on once the pool has it back.
            m_pool->Free(p);
            m_allocCount--;
            return true;
        }
    }
    return false;
}

// Compares addresses and does not read memory through p, so an unknown pointer simply gives null.
PMemoryTracker::LargeHeader* PMemoryTracker::FindLarge(const void* p) const
{
    for (LargeHeader* h = m_largeBuckets[Bucket(p)]; h != nullptr; h = h->bucketNext)
        if (h->user == p)
            return h;
    return nullptr;
}

// The lock ends with the call, so the returned header may be used only as long as the block is not
// freed.
const PMemoryTracker::LargeHeader* PMemoryTracker::FindLargeHeader(const void* p)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return p != nullptr ? FindLarge(p) : nullptr;
}

void PMemoryTracker::FreeLarge(LargeHeader* header)
{
    LargeHeader** link = &m_largeBuckets[Bucket(header->user)];
    // There is no check for the end of the chain: the header must be one that FindLarge has just
    // returned under the same lock.
    while (*link != header)
        link = &(*link)->bucketNext;
    *link = header->bucketNext;
    if (header->prev != nullptr)
        header->prev->next = header->next;
    else
        m_head = header->next;
    if (header->next != nullptr)
        header->next->prev = header->prev;
    header->marker = MARKER_RELEASED;
    m_bytesInUse = AddWrapped(m_bytesInUse, -static_cast<i64>(header->rawSize));
    m_allocCount--;
    // The header is part of this memory, so every read of it has to come before.
    std::free(header->raw);
}

// An address found in neither table is ignored.
void PMemoryTracker::Free(void* p)
{
    if (p == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_hashing && m_pool != nullptr && FreeSmall(p))
        return;
    if (LargeHeader* header = FindLarge(p))
        FreeLarge(header);
}

// Affects only large blocks allocated from now on; each copies the current tag into its header.
void PMemoryTracker::SetTag(u32 tag)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_tag = tag;
}

// A block counts if it shares at least one bit with the mask: tag 6 matches mask 2 but not mask 1,
// and tag 0 matches nothing. Small blocks carry no tag and are not seen.
u32 PMemoryTracker::CountTagged(u32 mask)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    u32 n = 0;
    for (const LargeHeader* h = m_head; h != nullptr; h = h->next)
        if ((h->tag & mask) != 0)
            n++;
    return n;
}

u32 PMemoryTracker::CountBlocks()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    u32 n = 0;
    for (const LargeHeader* h = m_head; h != nullptr; h = h->next)
        n++;
    return n;
}

// Lists large blocks only, while the printed number of allocations includes small ones. A null or
// empty name selects memLeaks.log, and false means the file could not be opened.
bool PMemoryTracker::WriteLeakReport(const char* name)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    PFile file;
    if (!file.Open(name != nullptr && name[0] != '\0' ? name : "memLeaks.log", PFile::MODE_WB))
        return false;

    char rule[102];
    std::memset(rule, '=', 99);
    rule[99] = '\r';
    rule[100] = '\n';
    rule[101] = '\0';
    auto put = [&](const char* text) { file.Write(text, static_cast<u32>(std::strlen(text))); };
    auto putf = [&](int n)
    {
        if (n > 0)
            file.Write(m_lineBuffer, static_cast<u32>(n) < sizeof(m_lineBuffer)
                                         ? static_cast<u32>(n)
                                         : sizeof(m_lineBuffer) - 1);
    };

    put(rule);
    put("Memory Log -- REMAINING ALLOCATIONS\r\n");
    put(rule);
    putf(std::snprintf(m_lineBuffer, sizeof(m_lineBuffer),
                       "\r\nMemory allocated      : %d bytes\r\n", m_bytesInUse));
    putf(std::snprintf(m_lineBuffer, sizeof(m_lineBuffer), "Number of allocations : %d \r\n",
                       static_cast<int>(m_allocCount)));
    putf(std::snprintf(m_lineBuffer, sizeof(m_lineBuffer), "Peak memory allocation: %d bytes \r\n",
                       m_peak));
    put(rule);
    putf(std::snprintf(m_lineBuffer, sizeof(m_lineBuffer),
                       "%12s %12s %12s %12s %12s %12s    %s\r\n", "addr", "addr(actual)",
                       "cummulative", "size", "size(actual)", "line", "file"));
    put(rule);
    u32 cumulative = 0;
    for (const LargeHeader* h = m_head; h != nullptr; h = h->next)
    {
        // Adds user sizes, not raw sizes: blocks of 5000 and 3000 bytes show 5000 and then 8000.
        // The last row can therefore be below the total at the top of the report.
        cumulative += h->size;
        // The bytes are signed and widen to int with their sign, so a byte 0xFF is printed as
        // ffffffff.
        const signed char* bytes = static_cast<const signed char*>(h->user);
        // The size tests keep short blocks from being read past their end; bytes that don't exist
        // print as 0.
        const int b0 = h->size > 0 ? bytes[0] : 0;
        const int b1 = h->size > 1 ? bytes[1] : 0;
        const int b2 = h->size > 2 ? bytes[2] : 0;
        const int b3 = h->size > 3 ? bytes[3] : 0;
        putf(std::snprintf(m_lineBuffer, sizeof(m_lineBuffer),
                           "%12p %12p %12d %12d %12d %12d    %-80s  %10x %10x %10x %10x\r\n",
                           h->user, h->raw, static_cast<int>(cumulative), static_cast<int>(h->size),
                           static_cast<int>(h->rawSize), static_cast<int>(h->line),
                           h->file != nullptr ? h->file : "no file", static_cast<unsigned>(b0),
                           static_cast<unsigned>(b1), static_cast<unsigned>(b2),
                           static_cast<unsigned>(b3)));
    }
    file.Close();
    return true;
}
