// The immediate primitive queue.
#include "prtimmediatequeue.h"

#include <new>

// Holds primitives and their vertex arrays in submission order, in a doubly linked list. A caller
// gets an array from AllocVertices, fills it and passes it to Append, which takes ownership;
// Remove and Clear later free each record together with its vertices.
PRTImmediateQueue g_immediateQueue;

PRTImmediateVertex* PRTImmediateQueue::AllocVertices(u32 count)
{
    // A count of zero still gets one vertex, so a null result means only that memory ran out.
    return new (std::nothrow) PRTImmediateVertex[count == 0 ? 1 : count];
}

void PRTImmediateQueue::FreeVertices(PRTImmediateVertex* vertices)
{
    delete[] vertices;
}

PRTImmediatePrimitive* PRTImmediateQueue::Append(u32 depthWrite, u32 sourceBlend,
                                                 u32 destinationBlend, u32 type, u32 primitiveCount,
                                                 PRTImmediateVertex* vertices, u32 vertexCount)
{
    if (vertices == nullptr)
        return nullptr;
    auto* record = new (std::nothrow)
        PRTImmediatePrimitive{depthWrite, sourceBlend, destinationBlend, type,  primitiveCount,
                              vertices,   vertexCount, nullptr,          m_tail};
    if (record == nullptr)
    {
        // Ownership passes even on failure, so the caller must not free the array after a null
        // return.
        FreeVertices(vertices);
        return nullptr;
    }
    if (m_tail != nullptr)
        m_tail->next = record;
    else
        m_head = record;
    m_tail = record;
    ++m_count;
    return record;
}

// The record must belong to this queue, since its links are used to patch m_head and m_tail. Its
// pointer and its vertices are invalid afterwards.
void PRTImmediateQueue::Remove(PRTImmediatePrimitive* record)
{
    if (record == nullptr)
        return;
    if (record->prev != nullptr)
        record->prev->next = record->next;
    else
        m_head = record->next;
    if (record->next != nullptr)
        record->next->prev = record->prev;
    else
        m_tail = record->prev;
    --m_count;
    FreeVertices(record->vertices);
    delete record;
}

void PRTImmediateQueue::Clear()
{
    while (m_head != nullptr)
        Remove(m_head);
}
