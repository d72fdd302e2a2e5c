// Page pool: carves small blocks from a chain of fixed-size pages and gives a page back as soon
// as it is retired and none of its blocks is live.
#pragma once

#include "pallocator.h"

class PPagedAllocator : public PAllocator
{
public:
    static constexpr u32 PAGE_8K = 8192;
    static constexpr u32 PAGE_32K = 32768;
    static constexpr u32 PAGE_128K = 131072;
    // Bytes at the end of each page that hold its bookkeeping.
    static constexpr u32 PAGE_TRAILER_SIZE = 24;
    // Bytes below each block that name its size and its page.
    static constexpr u32 BLOCK_HEADER_SIZE = 8;

    explicit PPagedAllocator(u32 pageSize = PAGE_8K);
    ~PPagedAllocator() override;
    PPagedAllocator(const PPagedAllocator&) = delete;
    PPagedAllocator& operator=(const PPagedAllocator&) = delete;

    void* Alloc(u32 size, u32 alignment) override;
    void Free(void* p) override;
    void FreeAll() override;
    void Rewind() override;
    void SetFill(u8 fillFlag, u8 fillByte) override;

    u32 PageCount() const;
    u32 AllocCount() const { return m_allocCount; }
    // Bytes left in the current page; 0 without pages.
    u32 BytesFree() const;

    u32 PageSize() const { return m_pageSize; }
    u32 UsableSize() const { return m_pageSize - PAGE_TRAILER_SIZE; }

private:
    struct Page;

    void NextPage();
    Page* NewPage();
    void ReleasePage(Page* page);
    Page* PageOf(void* p) const;

    u32 m_allocCount = 0;
    u8 m_fillFlag = 1;
    Page* m_current = nullptr;
    Page* m_first = nullptr;
    u8 m_fillByte = 0;
    u32 m_pageSize;
};
