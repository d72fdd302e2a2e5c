// A byte-budgeted pool of named heap buffers.
#pragma once

#include "pstring.h"
#include "ptypes.h"

struct PRTBuffer
{
    u32 size = 0;
    PString name;
    u8* data = nullptr;
    PRTBuffer* next = nullptr;
    PRTBuffer* prev = nullptr;
};

class PRTBufferPool
{
public:
    PRTBufferPool() = default;
    PRTBufferPool(const PRTBufferPool&) = delete;
    PRTBufferPool& operator=(const PRTBufferPool&) = delete;
    ~PRTBufferPool();

    void SetBudget(u32 bytes) { m_budget = bytes; }
    u32 Remaining() const { return m_budget > m_inUse ? m_budget - m_inUse : 0; }
    bool CanAlloc(u32 size) const { return Remaining() >= size; }
    bool HasBuffers() const { return m_head != nullptr; }
    // The first buffer; the iteration cursor starts there.
    PRTBuffer* First();
    PRTBuffer* Next();
    // Null when the budget cannot take size more bytes.
    PRTBuffer* Alloc(u32 size);
    // Unlinks a buffer of this pool and frees it; anything else (another pool's buffer, one
    // already released, null) is left alone.
    void Release(PRTBuffer* buffer);

private:
    u32 m_budget = 0;
    u32 m_inUse = 0;
    PRTBuffer* m_head = nullptr;
    PRTBuffer* m_tail = nullptr;
    u32 m_count = 0;
    PRTBuffer* m_cursor = nullptr;
};
