// Page pool implementation.
#include "ppagedallocator.h"

#include <cstring>
#include <new>

namespace
{
struct BlockHeader
{
    u32 used;       // bytes of this block including its header and alignment padding
    u32 pageOffset; // distance from the page start to this header
};
static_assert(sizeof(BlockHeader) == PPagedAllocator::BLOCK_HEADER_SIZE);

uintptr_t AlignUp(uintptr_t v, u32 alignment)
{
    return (v + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1);
}
} // namespace

// The trailer lives in the last bytes of the page; on 64-bit it is larger than the 24 bytes
// reserved for it, so it is placed at the page end and the usable part stays P - 24.
struct PPagedAllocator::Page
{
    u32 usable;
    u32 bytesLeft;
    i32 live;
    u8* cursor; // null once retired
    Page* next;
    Page* prev;
};

PPagedAllocator::PPagedAllocator(u32 pageSize) : m_pageSize(pageSize) {}

PPagedAllocator::~PPagedAllocator()
{
    FreeAll();
}

// The page header struct sits at the end of the raw page, after the usable bytes and padding.
static u32 PageRawSize(u32 pageSize)
{
    return pageSize - PPagedAllocator::PAGE_TRAILER_SIZE + 64;
}

static u8* PageStart(const void* page, u32 pageSize)
{
    return const_cast<u8*>(static_cast<const u8*>(page)) -
           (pageSize - PPagedAllocator::PAGE_TRAILER_SIZE);
}

PPagedAllocator::Page* PPagedAllocator::NewPage()
{
    // Page memory comes from the global operator, 16-byte aligned; the trailer record follows
    // the usable bytes at an aligned offset.
    const u32 usable = UsableSize();
    u8* raw = static_cast<u8*>(::operator new(PageRawSize(m_pageSize), std::nothrow));
    if (raw == nullptr)
        return nullptr;
    Page* page = reinterpret_cast<Page*>(raw + usable);
    // usable is a multiple of 8 for every page size used, which keeps the record aligned.
    page->usable = usable;
    page->bytesLeft = usable;
    page->live = 0;
    page->cursor = raw;
    page->next = nullptr;
    page->prev = nullptr;
    return page;
}

void PPagedAllocator::NextPage()
{
    Page* page = nullptr;
    if (m_first == nullptr)
    {
        page = NewPage();
        if (page == nullptr)
            return;
        m_first = page;
    }
    else if (m_current->next != nullptr)
    {
        page = m_current->next;
    }
    else
    {
        page = NewPage();
        if (page == nullptr)
            return;
        Page* old = m_current;
        old->next = page;
        page->prev = old;
        old->cursor = nullptr;
        m_current = page;
        ReleasePage(old);
    }
    m_current = page;
    u8* start = PageStart(page, m_pageSize);
    if (m_fillFlag)
        std::memset(start, m_fillByte, page->usable);
    page->cursor = start;
    page->bytesLeft = page->usable;
    page->live = 0;
}

void PPagedAllocator::ReleasePage(Page* page)
{
    if (page->live >= 1)
        return;
    if (page->prev != nullptr)
        page->prev->next = page->next;
    if (page->next != nullptr)
        page->next->prev = page->prev;
    if (m_first == page)
        m_first = page->next;
    if (m_current == page)
        m_current = page->next != nullptr ? page->next : page->prev;
    u8* start = PageStart(page, m_pageSize);
    if (m_fillFlag)
        std::memset(start, 0, PageRawSize(m_pageSize));
    ::operator delete(start);
}

void* PPagedAllocator::Alloc(u32 size, u32 alignment)
{
    if (alignment < 4)
        alignment = 4;
    if ((alignment & (alignment - 1)) != 0)
        return nullptr;
    const u32 usable = UsableSize();
    if (size >= usable - 16)
        return nullptr;
    // Worst-case padding on a fresh page: the header always takes 8 bytes, and a page start
    // that is already a multiple of the alignment pushes the block a whole alignment step on.
    const u64 worst = static_cast<u64>(size) + (alignment > BLOCK_HEADER_SIZE ? alignment : 8);
    if (worst > usable)
        return nullptr;
    if (m_first == nullptr)
    {
        NextPage();
        if (m_first == nullptr)
            return nullptr;
    }

    auto place = [&](Page* page, uintptr_t& p) -> u64
    {
        const uintptr_t cursor = reinterpret_cast<uintptr_t>(page->cursor);
        p = AlignUp(cursor + BLOCK_HEADER_SIZE, alignment);
        return static_cast<u64>(p - cursor) + size;
    };

    uintptr_t p = 0;
    u64 used = m_current->cursor != nullptr ? place(m_current, p) : ~u64(0);
    if (used > m_current->bytesLeft)
    {
        Page* before = m_current;
        NextPage();
        if (m_current == before || m_current->cursor == nullptr)
            return nullptr;
        used = place(m_current, p);
        if (used > m_current->bytesLeft)
            return nullptr;
    }

    Page* page = m_current;
    BlockHeader* header = reinterpret_cast<BlockHeader*>(p - BLOCK_HEADER_SIZE);
    header->used = static_cast<u32>(used);
    header->pageOffset =
        static_cast<u32>(reinterpret_cast<u8*>(header) - PageStart(page, m_pageSize));
    page->live++;
    page->bytesLeft -= static_cast<u32>(used);
    page->cursor += used;
    m_allocCount++;
    return reinterpret_cast<void*>(p);
}

PPagedAllocator::Page* PPagedAllocator::PageOf(void* p) const
{
    const BlockHeader* header =
        reinterpret_cast<const BlockHeader*>(static_cast<u8*>(p) - BLOCK_HEADER_SIZE);
    u8* start = reinterpret_cast<u8*>(const_cast<BlockHeader*>(header)) - header->pageOffset;
    return reinterpret_cast<Page*>(start + UsableSize());
}

void PPagedAllocator::Free(void* p)
{
    if (p == nullptr)
        return;
    Page* page = PageOf(p);
    page->live--;
    if (page->cursor == nullptr)
        ReleasePage(page);
}

void PPagedAllocator::FreeAll()
{
    Page* page = m_first;
    while (page != nullptr)
    {
        Page* next = page->next;
        u8* start = PageStart(page, m_pageSize);
        if (m_fillFlag)
            std::memset(start, 0, PageRawSize(m_pageSize));
        ::operator delete(start);
        page = next;
    }
    m_first = nullptr;
    m_current = nullptr;
    m_allocCount = 0;
}

void PPagedAllocator::Rewind()
{
    if (m_first != nullptr)
    {
        m_current = m_first;
        m_first->cursor = PageStart(m_first, m_pageSize);
        m_first->bytesLeft = m_first->usable;
    }
    m_allocCount = 0;
}

void PPagedAllocator::SetFill(u8 fillFlag, u8 fillByte)
{
    m_fillFlag = fillFlag;
    m_fillByte = fillByte;
}

u32 PPagedAllocator::PageCount() const
{
    u32 n = 0;
    for (const Page* page = m_first; page != nullptr; page = page->next)
        n++;
    return n;
}

u32 PPagedAllocator::BytesFree() const
{
    if (m_current == nullptr || m_current->cursor == nullptr)
        return 0;
    return m_current->bytesLeft;
}
