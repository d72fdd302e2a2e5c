// Frame allocator of the command lists: a chain of 8 KB pages carved by a moving cursor and
// rewound, not freed, between frames.
#pragma once

#include "pallocator.h"
#include "ptypes.h"

class PFendMemory : public PAllocator
{
public:
    static constexpr u32 PAGE_SIZE = 8192;
    static constexpr u32 PAGE_TRAILER_SIZE = 16;
    static constexpr u32 PAGE_USABLE = PAGE_SIZE - PAGE_TRAILER_SIZE;

    PFendMemory() = default;
    ~PFendMemory() override;
    PFendMemory(const PFendMemory&) = delete;
    PFendMemory& operator=(const PFendMemory&) = delete;

    // Null when size >= 8,176 - alignment.
    void* Alloc(u32 size, u32 alignment) override;
    // Blocks are given back only by Rewind or FreeAll.
    void Free(void* p) override;
    void FreeAll() override;
    // The first page becomes current again; no page is freed or filled.
    void Rewind() override;
    void SetFill(u8 fillFlag, u8 fillByte) override;
    virtual u32 PageCount() const;
    virtual u32 AllocCount() const { return m_allocCount; }

private:
    struct Page;

    void NextPage();

    u32 m_allocCount = 0;
    u8 m_fillFlag = 0;
    Page* m_current = nullptr;
    Page* m_first = nullptr;
    u8 m_fillByte = 0;
};
