// The byte-budgeted buffer pool.
#include "prtbufferpool.h"

#include "pmemorytracker.h"

#include <new>

PRTBufferPool::~PRTBufferPool()
{
    while (m_head)
    {
        Release(m_head);
    }
}

PRTBuffer* PRTBufferPool::First()
{
    m_cursor = m_head;
    return m_cursor;
}

PRTBuffer* PRTBufferPool::Next()
{
    if (m_cursor)
    {
        m_cursor = m_cursor->next;
    }
    return m_cursor;
}

PRTBuffer* PRTBufferPool::Alloc(u32 size)
{
    if (!CanAlloc(size))
    {
        return nullptr;
    }
    auto* buffer = new (std::nothrow) PRTBuffer;
    if (!buffer)
    {
        return nullptr;
    }
    buffer->data = static_cast<u8*>(
        PMemoryTracker::Global().AllocAt(size == 0 ? 1 : size, __LINE__, "prtbufferpool"));
    if (!buffer->data)
    {
        delete buffer;
        return nullptr;
    }
    buffer->size = size;
    buffer->prev = m_tail;
    if (m_tail)
    {
        m_tail->next = buffer;
    }
    else
    {
        m_head = buffer;
    }
    m_tail = buffer;
    ++m_count;
    m_inUse += size;
    return buffer;
}

void PRTBufferPool::Release(PRTBuffer* buffer)
{
    // Only a buffer of this list is freed: another pool's, or one released already, would be
    // freed twice or leave a dangling node in its own list.
    PRTBuffer* held = m_head;
    while (held && held != buffer)
    {
        held = held->next;
    }
    if (!held)
    {
        return;
    }
    if (m_cursor == buffer)
    {
        m_cursor = buffer->next;
    }
    (buffer->prev ? buffer->prev->next : m_head) = buffer->next;
    (buffer->next ? buffer->next->prev : m_tail) = buffer->prev;
    --m_count;
    m_inUse -= buffer->size;
    PMemoryTracker::Global().Free(buffer->data);
    delete buffer;
}
