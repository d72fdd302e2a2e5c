// The process-wide memory tracker behind the global allocation operators: small blocks from a
// page pool and large blocks from the C heap, each found again through an address hash.
#pragma once

#include "ppagedallocator.h"
#include "ptypes.h"

#include <mutex>

class PFile;

class PMemoryTracker
{
public:
    static constexpr u32 SMALL_BLOCK_LIMIT = 256;
    static constexpr u32 BUCKET_COUNT = 7179;
    static constexpr u32 MARKER_LIVE = 0xFADDAF21u;
    static constexpr u32 MARKER_RELEASED = 0xBADBADAFu;
    // Every block is aligned at least this much, whatever the caller asks for.
    static constexpr u32 MIN_ALIGNMENT = 16;

    struct LargeHeader
    {
        u32 marker;
        u32 size;    // requested size
        u32 rawSize; // size + alignment + LARGE_HEADER_SIZE
        u32 tag;
        void* raw;
        void* user;
        LargeHeader* prev; // towards the list head
        LargeHeader* next; // older block
        u32 line;
        const char* file;
        LargeHeader* bucketNext; // next large block of the same address bucket
    };
    static constexpr u32 LARGE_HEADER_SIZE = (sizeof(LargeHeader) + 15) & ~15u;

    PMemoryTracker();
    ~PMemoryTracker();
    PMemoryTracker(const PMemoryTracker&) = delete;
    PMemoryTracker& operator=(const PMemoryTracker&) = delete;

    // The tracker behind the global operators; constructed on first use in static storage and
    // never destroyed by the C++ run time (its shutdown runs at exit, see Shutdown).
    static PMemoryTracker& Global();
    // False before the global tracker exists and after its shutdown.
    static bool GlobalAlive();
    // What runs at exit: shuts the global tracker down; from then on the global release
    // operators do nothing and allocations take the large-block path.
    static void ShutdownGlobal();

    // Null only when the C heap is exhausted or the alignment is not a power of two.
    void* Alloc(u32 size, u32 alignment, u32 line, const char* file);
    void* AllocAt(u32 size, u32 line, const char* file) { return Alloc(size, 4, line, file); }
    void* AllocAligned(u32 size, u32 alignment) { return Alloc(size, alignment, 0, nullptr); }
    // Releases a live block of this tracker. Anything else (a block released already, memory
    // the tracker did not hand out) is left alone, and nothing outside its own blocks is read.
    void Free(void* p);

    void SetTag(u32 tag);
    u32 CountTagged(u32 mask);
    u32 CountBlocks();

    bool WriteLeakReport(const char* name);

    // Closes the log, stops small-block hashing and drops the pool. After it every block comes
    // from the C heap. Run by the destructor and, for the global tracker, at exit.
    void Shutdown();

    i32 BytesInUse() const { return m_bytesInUse; }
    i32 Peak() const { return m_peak; }
    u32 AllocationCount() const { return m_allocCount; }
    bool HasPool() const { return m_pool != nullptr; }
    // The large-block header of p, or null when p is not a live large block of this tracker.
    const LargeHeader* FindLargeHeader(const void* p);

private:
    struct Trailer
    {
        void* block;
        Trailer* next;
    };

    static u32 Bucket(const void* p);
    void* AllocLarge(u32 size, u32 alignment, u32 line, const char* file);
    bool FreeSmall(void* p);
    LargeHeader* FindLarge(const void* p) const;
    void FreeLarge(LargeHeader* header);

    std::recursive_mutex m_mutex;
    LargeHeader* m_head = nullptr;
    u32 m_tag = 1;
    i32 m_bytesInUse = 0;
    i32 m_peak = 0;
    u32 m_allocCount = 0;
    u8 m_hashing = 1;
    PFile* m_log = nullptr;
    char m_lineBuffer[256] = {};
    char m_reportName[256] = {};
    u8 m_reportOn = 0;
    Trailer* m_buckets[BUCKET_COUNT] = {};
    LargeHeader* m_largeBuckets[BUCKET_COUNT] = {};
    PPagedAllocator* m_pool = nullptr;
    // The pool object lives inside the tracker so that constructing it allocates nothing.
    alignas(PPagedAllocator) unsigned char m_poolStorage[sizeof(PPagedAllocator)];
    // Own pages are released with the pool unless the process is exiting (the global tracker),
    // where static objects destroyed later may still read their blocks.
    bool m_keepPagesAtShutdown = false;
};
