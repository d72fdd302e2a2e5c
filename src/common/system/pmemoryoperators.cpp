// The global allocation operators, all forms, routed through the memory tracker. Built as an
// object library whose objects are linked straight into every program, so the replacement
// never depends on archive member selection.
#include "pmemorytracker.h"

#include <cstddef>
#include <new>

#if !defined(QX_SANITIZE)

namespace
{
// Failure comes back as a null pointer, so the nothrow forms can use this directly and the
// throwing forms go through TrackedAllocOrThrow. A size of 0 passes through and still asks the
// tracker for a block.
void* TrackedAlloc(std::size_t size, std::size_t alignment)
{
    // The tracker takes u32 values, so this limit keeps both casts below from losing bits. Without
    // it a 64-bit request for 0x100000010 bytes would narrow to 0x10 and get a 16-byte block.
    if (size > 0xFFFF0000u || alignment > 0x10000000u)
        return nullptr;
    return PMemoryTracker::Global().Alloc(static_cast<u32>(size), static_cast<u32>(alignment), 0,
                                          nullptr);
}

void* TrackedAllocOrThrow(std::size_t size, std::size_t alignment)
{
    void* p = TrackedAlloc(size, alignment);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

// GlobalAlive is tested before Global because Global would construct the tracker on demand. A
// delete that runs after the exit shutdown does nothing, and the block is left to the end of the
// process.
void TrackedFree(void* p) noexcept
{
    if (p != nullptr && PMemoryTracker::GlobalAlive())
        PMemoryTracker::Global().Free(p);
}
} // namespace

void* operator new(std::size_t size)
{
    // The 4 is only a lower request: Alloc raises it to MIN_ALIGNMENT when that is larger.
    return TrackedAllocOrThrow(size, 4);
}
void* operator new[](std::size_t size)
{
    return TrackedAllocOrThrow(size, 4);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The throwing helper must not be used here, since an exception leaving a noexcept function
    // ends the program.
    return TrackedAlloc(size, 4);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return TrackedAlloc(size, 4);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return TrackedAllocOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return TrackedAllocOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return TrackedAlloc(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return TrackedAlloc(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* p) noexcept
{
    TrackedFree(p);
}
void operator delete[](void* p) noexcept
{
    TrackedFree(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    // The size is not needed: the tracker finds a block by its address alone, so every form of
    // delete ends in the same call.
    TrackedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    TrackedFree(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    TrackedFree(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    TrackedFree(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    TrackedFree(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    TrackedFree(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    TrackedFree(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    TrackedFree(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    TrackedFree(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    TrackedFree(p);
}

#endif
