// Frame allocator pages: usable bytes, then the page's bookkeeping.
#include "pfendmemory.h"

#include <cstdint>
#include <cstring>
#include <new>

// Hands out memory by moving a cursor through a chain of fixed-size pages. Alloc takes from the
// current page and calls NextPage when it runs out. Single blocks are never given back: Rewind
// starts over on the same pages, and FreeAll deletes them.
struct PFendMemory::Page
{
    alignas(16) u8 data[PAGE_USABLE];
    u32 bytesLeft;
    u8* cursor;
    Page* next;
    Page* prev;
};

PFendMemory::~PFendMemory()
{
    FreeAll();
}

void* PFendMemory::Alloc(u32 size, u32 alignment)
{
    // The pad is always smaller than the alignment, so a request passing this test fits an empty
    // page. The sum is 64-bit so that a huge size cannot wrap.
    if (static_cast<u64>(size) + alignment >= PAGE_USABLE)
        return nullptr;
    if (alignment < 4)
        alignment = 4;
    if (m_first == nullptr)
        NextPage();
    auto padFor = [alignment](const u8* cursor)
    {
        const auto address = reinterpret_cast<std::uintptr_t>(cursor);
        // With alignment 16, address 20 gives a pad of 12 and address 32 gives 0; the outer
        // remainder turns 16 into 0.
        return static_cast<u32>((alignment - address % alignment) % alignment);
    };
    u32 pad = padFor(m_current->cursor);
    if (pad + size > m_current->bytesLeft)
    {
        // What is left of the old page stays unused until a rewind.
        NextPage();
        pad = padFor(m_current->cursor);
    }
    u8* result = m_current->cursor + pad;
    m_current->bytesLeft -= pad + size;
    m_current->cursor += pad + size;
    ++m_allocCount;
    return result;
}

void PFendMemory::Free(void* /*p*/) {}

void PFendMemory::NextPage()
{
    Page* page;
    if (m_first == nullptr)
    {
        page = new Page;
        page->next = nullptr;
        page->prev = nullptr;
        m_first = page;
    }
    else if (m_current->next != nullptr)
    {
        // A page kept by an earlier Rewind is used again before a new one is allocated.
        page = m_current->next;
    }
    else
    {
        page = new Page;
        page->next = nullptr;
        page->prev = m_current;
        m_current->next = page;
    }
    m_current = page;
    if (m_fillFlag)
        std::memset(page->data, m_fillByte, PAGE_USABLE);
    // Resets reused pages too, which is why Rewind only has to reset the first one.
    page->cursor = page->data;
    page->bytesLeft = PAGE_USABLE;
}

void PFendMemory::FreeAll()
{
    Page* page = m_first;
    while (page != nullptr)
    {
        // Read before the page that holds it is deleted.
        Page* next = page->next;
        delete page;
        page = next;
    }
    m_first = nullptr;
    m_current = nullptr;
    m_allocCount = 0;
}

// Earlier pointers must no longer be used, as later allocations overwrite their memory. The first
// page is not refilled here.
void PFendMemory::Rewind()
{
    if (m_first != nullptr)
    {
        m_current = m_first;
        m_first->cursor = m_first->data;
        m_first->bytesLeft = PAGE_USABLE;
    }
    m_allocCount = 0;
}

// Takes effect from the next page entered; the current page stays as it is.
void PFendMemory::SetFill(u8 fillFlag, u8 fillByte)
{
    m_fillFlag = fillFlag;
    m_fillByte = fillByte;
}

u32 PFendMemory::PageCount() const
{
    u32 count = 0;
    for (const Page* page = m_first; page != nullptr; page = page->next)
        ++count;
    return count;
}
